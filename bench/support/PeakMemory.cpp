/*
 * Passes a peak memory figure between two processes through a text file: the measured one writes
 * it, the other reads it back.
 */
#include "bench/support/PeakMemory.h"

#include <cstdio>
#include <cstdlib>

namespace benchmain {

double PeakResidentMiB()
{
    double kib = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        // The value stays 0 when no line matches; the kernel gives it in kB, hence the division by
        // 1024 below.
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf", &kib) == 1)
                break;
        std::fclose(f);
    }
    return kib / 1024.0;
}

void WritePeakToNamedFile()
{
    const char* file = std::getenv(kPeakFileVariable);
    if (!file)
        return;
    if (FILE* f = std::fopen(file, "w")) {
        std::fprintf(f, "%.1f\n", PeakResidentMiB());
        std::fclose(f);
    }
}

double ReadWrittenPeakMiB(const char* file)
{
    double mib = 0;
    if (FILE* f = std::fopen(file, "r")) {
        if (std::fscanf(f, "%lf", &mib) != 1)
            mib = 0;
        std::fclose(f);
    }
    return mib;
}

} // namespace benchmain
