#pragma once

class QWidget;

namespace fw {

// Before a top-level window paints into a backing store of a new size,
// sizes the store now and asks the kernel for all of its pages in one call.
// Painting a fresh store otherwise takes a page fault for every page it
// first touches (some 1,500 for a maximized window), and on a virtual
// machine each fault is a trip to the hypervisor costing tens of
// microseconds. The whole window is marked for painting, as a new size
// needs anyway. Call it when `window` receives its update request.
void PrefaultBackingStore(QWidget& window);

} // namespace fw
