#include "instrument/ReplyPace.h"

#include <algorithm>

namespace {

// A new time weighs an eighth: a few replies move the mean, one late
// wake-up does not.
constexpr double kWeightOfNew = 1.0 / 8.0;

} // namespace

bool CReplyPace::NextAsleepAtOnce()
{
    ++m_waits;
    // A way never tried is tried on the second wait, so that a prompt
    // unit on an idle machine is read awake from its first poll on.
    const unsigned awake = WayOf(false).samples;
    const unsigned asleep = WayOf(true).samples;
    if (awake == 0 && asleep > 0)
        return false;
    if (asleep == 0 && awake > 0)
        return true;
    const bool prefersAsleep = PrefersAsleep();
    return m_waits % kOtherWayEvery == 0 ? !prefersAsleep : prefersAsleep;
}

bool CReplyPace::PrefersAsleep() const
{
    const Way& awake = WayOf(false);
    const Way& asleep = WayOf(true);
    return awake.samples == 0 || asleep.samples == 0 ||
           awake.meanUs + kAwakeMarginUs >= asleep.meanUs * (1.0 - kAwakeMarginShare);
}

void CReplyPace::Note(bool asleepAtOnce, std::chrono::nanoseconds took)
{
    const double us = std::clamp(static_cast<double>(took.count()) / 1000.0, 0.0, kLongestUs);
    Way& way = WayOf(asleepAtOnce);
    way.meanUs = way.samples == 0 ? us : way.meanUs + kWeightOfNew * (us - way.meanUs);
    ++way.samples;
}

void CReplyPace::Reset()
{
    m_ways = {};
    m_waits = 0;
}
