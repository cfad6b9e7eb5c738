#pragma once

// The application's style with the bars' overflow arrows drawn in code, and
// they and the sub-windows' title-bar icons made when first shown. Qt's own style
// reads such pictures from image files, and the first image file loads
// every image-format plug-in: a tool bar, menu bar or document window would
// pay for that in every start although the arrows show only on a narrow
// window and the title-bar icons only in a window's system menu.

namespace fw {

// Wraps the style the application would use (a -style option or
// QT_STYLE_OVERRIDE included); call once the QApplication exists and
// before the first bar is made.
void InstallBarArrowStyle();

} // namespace fw
