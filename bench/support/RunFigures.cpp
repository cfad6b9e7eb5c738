/*
 * Hands peak memory and a time stamp from a measured process to its reader through one line of
 * text, so both formats must keep the same order.
 */
#include "bench/support/RunFigures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace benchmain {

double PeakResidentMiB()
{
    double kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf", &kib) == 1)
                break;
        std::fclose(f);
    }
    return kib / 1024.0;
}

double SteadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WriteFiguresToNamedFile()
{
    // Taken first, so that reading the memory figure and opening the file do not count in it.
    const double paintedAt = SteadyMs();
    const char* file = std::getenv(kFiguresFileVariable);
    if (!file)
        return;
    if (FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%.1f %.3f\n", PeakResidentMiB(), paintedAt);
        std::fclose(f);
    }
}

RunFigures ReadWrittenFigures(const char* file)
{
    RunFigures figures;
    if (FILE* f = std::fopen(file, "r")) {
        // A half-read line counts as none: both figures return to zero.
        if (std::fscanf(f, "%lf %lf", &figures.peakMiB, &figures.paintedAtMs) != 2)
            figures = {};
        std::fclose(f);
    }
    return figures;
}

} // namespace benchmain
