#include "tests/emulator/UnitClock.h"

namespace kivemu {

UnitClock::Duration SteadyUnitClock::Now() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace kivemu
