/*
 * Hands the work to the IBesideWait that Optional yields, else calls it directly, where `cancel`
 * goes unused and whatever the work throws propagates unchanged.
 */
#include "framework/core/BesideWait.h"

#include "framework/core/OptionalSlot.h"

template <>
constexpr const char* fw::kOptionalSlot<fw::IBesideWait> =
    "without windows nothing has to keep painting: the work runs in place, as the caller's own step";

namespace fw {

void RunBeside(const CString& what, const std::function<void()>& work, const std::function<void()>& cancel)
{
    if (IBesideWait* wait = Optional<IBesideWait>()) {
        wait->Run(what, work, cancel);
        return;
    }
    work();
}

} // namespace fw
