#include "instrument/ReplyPace.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace std::chrono_literals;

// Times each way's waits as given, in turns, as the link does: the first
// wait asleep, the second awake, then the way the pace chooses.
void Feed(CReplyPace& pace, std::chrono::microseconds asleep, std::chrono::microseconds awake, int waits)
{
    for (int k = 0; k < waits; ++k) {
        const bool asleepAtOnce = pace.NextAsleepAtOnce();
        pace.Note(asleepAtOnce, asleepAtOnce ? asleep : awake);
    }
}

TEST(ReplyPace, TriesBothWaysFirstThenKeepsTheFasterAndNowAndThenTheOther)
{
    CReplyPace pace;
    EXPECT_TRUE(pace.NextAsleepAtOnce());
    pace.Note(true, 40us);
    EXPECT_FALSE(pace.NextAsleepAtOnce());
    pace.Note(false, 25us);
    EXPECT_FALSE(pace.PrefersAsleep());
    // Over whole cycles of contest and run the slower way gets its share
    // of the waits and no more; it is still tried.
    const unsigned waits = 2 * CReplyPace::kOtherWayEvery * CReplyPace::kContestReplies;
    int asleepWaits = 1;
    for (unsigned k = 2; k < waits; ++k) {
        const bool asleepAtOnce = pace.NextAsleepAtOnce();
        asleepWaits += asleepAtOnce ? 1 : 0;
        pace.Note(asleepAtOnce, asleepAtOnce ? 40us : 25us);
    }
    EXPECT_GT(asleepWaits, 0);
    EXPECT_LE(asleepWaits, static_cast<int>(waits / CReplyPace::kOtherWayEvery));
    EXPECT_FALSE(pace.PrefersAsleep());
}

TEST(ReplyPace, ChoosesByTheTimesOfBothWays)
{
    struct Case {
        const char* what;
        std::chrono::microseconds asleep, awake;
        bool prefersAsleep;
    } cases[] = {
        {"an idle machine wakes a sleeper late", 40us, 28us, false},
        {"looking keeps a local peer from running", 30us, 70us, true},
        {"looking must win by more than a trifle", 40us, 39us, true},
        {"a slow unit: both ways sleep alike", 20000us, 19000us, true},
        {"a unit answering just after the look", 120us, 100us, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReplyPace pace;
        Feed(pace, c.asleep, c.awake, 2 * static_cast<int>(CReplyPace::kOtherWayEvery));
        EXPECT_EQ(pace.PrefersAsleep(), c.prefersAsleep);
    }
}

TEST(ReplyPace, KeepsTheFasterWayThroughLateWakeUps)
{
    // Looking awake is prompt, but one reply in forty is woken late, as on
    // a busy machine: even so looking is faster on the whole (16.7 µs
    // against 28 µs), and only the trials go asleep.
    CReplyPace pace;
    const int waits = 64 * static_cast<int>(CReplyPace::kOtherWayEvery);
    int asleepWaits = 0;
    for (int k = 0; k < waits; ++k) {
        const bool asleepAtOnce = pace.NextAsleepAtOnce();
        asleepWaits += asleepAtOnce ? 1 : 0;
        const auto awake = k % 40 == 39 ? 200us : 12us;
        pace.Note(asleepAtOnce, asleepAtOnce ? 28us : awake);
    }
    EXPECT_LE(asleepWaits, waits / static_cast<int>(CReplyPace::kOtherWayEvery) + 2);
    EXPECT_FALSE(pace.PrefersAsleep());
}

// Replies timed as a unit and a machine give them, at random but the same
// each run: each way's usual time, and a share of its replies woken late.
struct Times {
    std::chrono::microseconds usual;
    double lateShare = 0;
    std::chrono::microseconds late{};
};

TEST(ReplyPace, SpendsFewWaitsTheSlowerWayOverLongRuns)
{
    struct Case {
        const char* what;
        Times asleep, awake;
        bool asleepFaster;
    } cases[] = {
        {"a prompt unit on an idle machine", {28us}, {12us}, false},
        {"a slow unit: both ways sleep alike", {20000us}, {19000us}, true},
        {"a prompt unit, looking woken late now and then", {28us, 0.01, 150us}, {12us, 0.02, 200us}, false},
        {"a prompt unit, looking woken late too often", {28us, 0.01, 150us}, {12us, 0.15, 200us}, true},
        {"a busy machine: looking holds the peer up", {30us, 0.02, 200us}, {70us, 0.05, 200us}, true},
        {"a busy machine: looking is held up in bursts", {30us, 0.02, 200us}, {12us, 0.4, 150us}, true},
    };
    const int waits = 512 * static_cast<int>(CReplyPace::kOtherWayEvery);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(107);
        const auto timeOf = [&random](const Times& t) {
            const bool late = static_cast<double>(random()) < t.lateShare * static_cast<double>(std::mt19937::max());
            return late ? t.late : t.usual;
        };
        CReplyPace pace;
        int slowerWaits = 0;
        for (int k = 0; k < waits; ++k) {
            const bool asleepAtOnce = pace.NextAsleepAtOnce();
            slowerWaits += asleepAtOnce != c.asleepFaster ? 1 : 0;
            pace.Note(asleepAtOnce, timeOf(asleepAtOnce ? c.asleep : c.awake));
        }
        EXPECT_LE(slowerWaits, waits / static_cast<int>(CReplyPace::kOtherWayEvery));
        EXPECT_EQ(pace.PrefersAsleep(), c.asleepFaster);
    }
}

TEST(ReplyPace, FollowsAChangeOfPaceAndForgetsOnReset)
{
    CReplyPace pace;
    Feed(pace, 40us, 25us, 64);
    ASSERT_FALSE(pace.PrefersAsleep());
    // The machine gets busy: looking now holds the peer up.
    Feed(pace, 40us, 90us, 24);
    EXPECT_TRUE(pace.PrefersAsleep());
    // And idle again: the trials awake bring the looking back.
    Feed(pace, 40us, 25us, 20 * static_cast<int>(CReplyPace::kOtherWayEvery));
    EXPECT_FALSE(pace.PrefersAsleep());
    pace.Reset();
    EXPECT_TRUE(pace.PrefersAsleep());
    EXPECT_TRUE(pace.NextAsleepAtOnce());
}

} // namespace
