/*
 * Keeps a process-wide count of live WorkInProgress objects, so nested or overlapping work counts
 * until the last ends.
 */
#include "framework/core/WorkInProgress.h"

#include <atomic>

namespace fw {

namespace {

std::atomic<int> g_running{0};

} // namespace

WorkInProgress::WorkInProgress()
{
    ++g_running;
}

WorkInProgress::~WorkInProgress()
{
    --g_running;
}

bool WorkIsInProgress()
{
    return g_running.load() > 0;
}

} // namespace fw
