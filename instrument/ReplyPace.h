#pragma once

#include <array>
#include <chrono>

// How the replies of one unit are best waited for: asleep from the start,
// or looking awake for the first moments before sleeping. Which is faster
// depends on the machine more than on the unit: on a busy machine a reader
// that looks awake can keep a local peer from running, on one with idle
// processors a sleeping reader is woken tens of microseconds late.
//
// The two ways are compared in contests: blocks of replies waited one way
// and the other in turns over the same stretch of time, each way's total
// time against the other's. Looking awake is prompt most of the time but
// now and then woken late (a reply of 200 µs among ones of 12 µs); a mean
// over a few replies, or one that a single reply moves, takes such a
// wake-up for a slower way, so a contest weighs whole blocks, and the way
// that ran before it also brings its last replies. The winner runs until
// the next contest, for longer each time it wins again; the other way gets
// at most one wait in kOtherWayEvery. Should most replies of the running
// way come much later than the contest found, the machine's load changed:
// the other way runs and a contest starts at once.
class CReplyPace {
public:
    // The way thought slower gets at most one wait in this many.
    static constexpr unsigned kOtherWayEvery = 32;
    // Looking awake must win by this much and this share of the time
    // asleep: it spends the processor.
    static constexpr double kAwakeMarginUs = 2.0;
    static constexpr double kAwakeMarginShare = 0.1;

    // How long a wait that looks first looks before it sleeps. Beyond a few
    // of those both ways sleep alike, so longer times count as kLongestUs.
    static constexpr std::chrono::microseconds kAwakeWait{50};
    static constexpr double kLongestUs = 4.0 * static_cast<double>(kAwakeWait.count());

    // Replies each way in a contest, in blocks of kContestBlock in a row
    // (the first contest of a unit alternates single replies, so that both
    // ways are known from its second reply on).
    static constexpr unsigned kContestReplies = 32;
    static constexpr unsigned kContestBlock = 8;
    // The running way's replies are checked in groups of this many.
    static constexpr unsigned kCheckReplies = 16;
    // A way that keeps winning runs up to this many times its first run.
    static constexpr unsigned kLongestRunTimes = 8;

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
    // Replies of one way over the stretch being compared.
    struct Tally {
        double totalUs = 0;
        unsigned replies = 0;
        double MeanUs() const { return totalUs / replies; }
    };
    Tally& TallyOf(bool asleepAtOnce) { return m_tallies[asleepAtOnce ? 1 : 0]; }
    const Tally& TallyOf(bool asleepAtOnce) const { return m_tallies[asleepAtOnce ? 1 : 0]; }

    // Waits of a first run; a cycle of contest and run gives the loser
    // kContestReplies waits in kOtherWayEvery times as many.
    static constexpr unsigned kFirstRunWaits = (kOtherWayEvery - 2) * kContestReplies;

    // The faster of the two ways by the tallies (the running way while
    // one has none).
    bool TalliesPreferAsleep() const;
    void StartContest(unsigned block);
    void EndContest();
    // A running-way reply that came much later than the contest found.
    bool IsMuchLater(double us) const;
    void ClearTallies() { m_tallies = {}; }

    std::array<Tally, 2> m_tallies{};
    bool m_runsAsleep = true;  // the way that runs between contests
    bool m_inContest = true;
    unsigned m_contestWaits = 0;
    unsigned m_contestBlock = 1;
    // Contests in a row the running way has won; the run doubles with each.
    unsigned m_winsInARow = 0;
    unsigned m_runWaitsLeft = 0;
    // The means the last contest found for its winner and its loser.
    double m_winnerUs = 0;
    double m_loserUs = 0;
    // The running way's replies checked so far in this group, and how many
    // of them came much later than the contest found.
    unsigned m_checked = 0;
    unsigned m_muchLater = 0;
};
