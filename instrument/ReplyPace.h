#pragma once

#include <array>
#include <chrono>

// How the replies of one unit are best waited for: asleep from the start,
// or looking awake for the first moments before sleeping. Which is faster
// depends on the machine more than on the unit: on a busy machine a reader
// that looks awake can keep a local peer from running, on one with idle
// processors a sleeping reader is woken tens of microseconds late. So each
// way's time from a command to the first bytes of its reply is kept as a
// running mean, the faster way is used, and the other is tried now and then
// because the load and the unit's pace change.
class CReplyPace {
public:
    // One wait in this many goes the other way, to keep its mean current.
    static constexpr unsigned kOtherWayEvery = 32;
    // Looking awake must win by this much and this share of the time
    // asleep: it spends the processor.
    static constexpr double kAwakeMarginUs = 2.0;
    static constexpr double kAwakeMarginShare = 0.1;

    // How long a wait that looks first looks before it sleeps. Beyond a few
    // of those both ways sleep alike, so longer times count as kLongestUs.
    static constexpr std::chrono::microseconds kAwakeWait{50};
    static constexpr double kLongestUs = 4.0 * static_cast<double>(kAwakeWait.count());

    // The way of the next reply's wait: true to sleep at once.
    bool NextAsleepAtOnce();
    // The way now thought faster, without counting a wait.
    bool PrefersAsleep() const;
    // The first bytes of a reply came `took` after its command, by a wait
    // that slept at once or looked first.
    void Note(bool asleepAtOnce, std::chrono::nanoseconds took);
    // Forgets what was learnt (a new unit on the slot).
    void Reset();

private:
    struct Way {
        double meanUs = 0;
        unsigned samples = 0;
    };
    Way& WayOf(bool asleepAtOnce) { return m_ways[asleepAtOnce ? 1 : 0]; }
    const Way& WayOf(bool asleepAtOnce) const { return m_ways[asleepAtOnce ? 1 : 0]; }

    std::array<Way, 2> m_ways{};
    unsigned m_waits = 0;
};
