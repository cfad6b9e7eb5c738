#pragma once

// A menu item's shortcut fires only while its action is enabled, and the
// update pass of the items otherwise runs only when their menu opens: a key
// pressed after a command or a question that changed what can be done would
// meet the state of the last menu opened (Ctrl+Z swallowed after an edit).
// As the platform the program replaces asks the update handlers before it
// translates an accelerator key, the items of a frame's menu bar bound to
// the pressed key are updated before Qt looks the key up.

namespace fw {

class CFrameWnd;

// Updates, on every key that reaches `frame`'s window unclaimed, the items
// of the menu the frame shows that the key is the shortcut of.
void UpdateMenuItemsOnTheirKeys(CFrameWnd& frame);

} // namespace fw
