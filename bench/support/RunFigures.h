#pragma once

// What a program started by a benchmark tells of itself as it ends: its own
// peak resident size and the moment its window was painted. The kernel's
// account of a child (ru_maxrss) also charges it what its parent held when
// it started, and the end of a process comes after its window, by the time
// the kernel takes to take it down; so the program writes both figures to
// the file the variable below names, and the benchmark reads them there.

namespace benchmain {

inline constexpr const char* kFiguresFileVariable = "KIV_OPEN_RUN_FIGURES_FILE";

// The calling process's peak resident size in MiB (VmHWM).
double PeakResidentMiB();
// The steady clock now, in ms: one clock for every process of the machine,
// so that a time one writes is set against a time another took.
double SteadyMs();

struct RunFigures {
    double peakMiB = 0;
    double paintedAtMs = 0; // SteadyMs() when the window had been painted
};

// Writes the peak and SteadyMs() now to the file kFiguresFileVariable
// names, if set.
void WriteFiguresToNamedFile();
// What a program wrote to `file`; zeros when it wrote nothing.
RunFigures ReadWrittenFigures(const char* file);

} // namespace benchmain
