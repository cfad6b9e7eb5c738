#pragma once

// The calling process's own peak resident size in MiB, as its memory map
// has it (VmHWM). The kernel's account of a child (ru_maxrss) also charges
// it what its parent held when it started, so a large benchmark measures a
// program it starts by the program's own word: the program writes its peak
// to the file the variable below names, and the benchmark reads it there.

namespace benchmain {

inline constexpr const char* kPeakFileVariable = "KIV_OPEN_RUN_PEAK_FILE";

double PeakResidentMiB();
// Writes PeakResidentMiB() to the file kPeakFileVariable names, if set.
void WritePeakToNamedFile();
// The peak a program wrote to `file`; 0 when it wrote none.
double ReadWrittenPeakMiB(const char* file);

} // namespace benchmain
