#pragma once

// The calling process's own peak resident size in MiB, as its memory map
// has it (VmHWM). The kernel's account of a child (ru_maxrss) also charges
// it what its parent held when it started, so a large benchmark measures a
// program it starts by the program's own word.

namespace benchmain {

double PeakResidentMiB();

} // namespace benchmain
