#pragma once

class QWidget;

namespace fw {

// Before a top-level window paints into a backing store of a new size,
// sizes the store now and prefaults its pages (PrefaultPages): painting a
// fresh store would otherwise fault in some 1,500 pages one by one for a
// maximized window. The whole window is marked for painting, as a new size
// needs anyway. Call it when `window` is resized or receives its update
// request.
void PrefaultBackingStore(QWidget& window);

} // namespace fw
