/*
 * Reads the host's steady clock in whole milliseconds, plain or scaled.
 */
#include "tests/emulator/UnitClock.h"

namespace kivemu {

UnitClock::Duration SteadyUnitClock::Now() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

UnitClock::Duration ScaledUnitClock::Now() const
{
    const auto steady = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch());
    // Scaled before the fraction is cut: 1.5 ms at scale 1000 gives 1500, not 1000.
    return Duration(static_cast<Duration::rep>(steady.count() * m_scale));
}

} // namespace kivemu
