#include "bench/support/PeakMemory.h"

#include <cstdio>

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

} // namespace benchmain
