#pragma once

namespace fw {

// Qt's raster engine hands every fill and line of more than some ninety
// spans (a scroll bar's groove, a tall cell border, a window's background)
// in pieces of 64 lines to the threads of Qt's global pool and waits for
// all of them, idle; a window's first paint also starts those threads, one
// for each core. A window's fills are a few thousand pixels each, less
// work than the hand-over: on a busy machine the paint waits for each of
// the pool's threads to be given a core in turn, and a record's first page
// painted beside a machine's worth of other work took twice as long. One
// helper thread keeps a fill's pieces together, one wake-up each, and
// starts no thread the paint does not need. Called before a view is made;
// the first call sets it, later calls leave whatever a caller chose since.
void KeepPaintFillsOnOneHelper();

} // namespace fw
