/*
 * Reads the process's soft limit of open descriptors and raises it to the hard limit, both through
 * one conversion to a signed count. Either call answers -1 when the limit cannot be read.
 */
#include "framework/core/DescriptorLimit.h"

#include "framework/core/StartUpCode.h"

#include <sys/resource.h>

namespace fw {

namespace {

int64_t AsLimit(rlim_t value) { return value == RLIM_INFINITY ? INT64_MAX : static_cast<int64_t>(value); }

} // namespace

int64_t GetDescriptorLimit()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return -1;
    return AsLimit(lim.rlim_cur);
}

FW_START_UP_CODE int64_t RaiseDescriptorLimit()
{
    rlimit lim{};
    if (::getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return -1;
    if (lim.rlim_cur != lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = lim.rlim_max;
        // The local copy changes only after success, so a refused raise still answers the old
        // limit.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            lim = raised;
    }
    return AsLimit(lim.rlim_cur);
}

} // namespace fw
