#include "framework/core/ParallelRun.h"

#include "framework/core/Exceptions.h"
#include "framework/core/PromptHold.h"
#include "framework/core/testing/ServiceScope.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace fw;

std::vector<std::string> Texts(const test::ScriptedPrompt& prompt)
{
    std::vector<std::string> texts;
    for (const auto& record : prompt.Prompts())
        texts.push_back(record.text.str());
    return texts;
}

// A thread held to one core, with threads beside it that keep running,
// finds its own cores busy, however many cores the machine has idle.
TEST(ParallelRun, AThreadHeldToOneCoreFindsItBusyBesideRunningThreads)
{
    cpu_set_t own;
    CPU_ZERO(&own);
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    int core = 0;
    while (!CPU_ISSET(core, &own))
        ++core;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    std::atomic<bool> stop{false};
    std::vector<std::thread> running;
    for (int i = 0; i < 3; ++i)
        running.emplace_back([&] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(CoreCount(), 1u);
    // The count of runnable threads is the system's of this moment: a few
    // looks, so that one taken while the threads were being switched
    // cannot decide.
    bool busy = false;
    for (int look = 0; look < 20 && !busy; ++look) {
        busy = OwnCoresBusy();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sched_setaffinity(0, sizeof own, &own);
    stop = true;
    for (std::thread& t : running)
        t.join();
    EXPECT_TRUE(busy);
}

// Pieces that ask in scrambled timing; the user sees them in piece order.
TEST(ParallelRun, MessagesAndFinishesComeInPieceOrderWhateverThreadRanThem)
{
    for (unsigned threads : {1u, 4u, 16u}) {
        SCOPED_TRACE(threads);
        test::ServiceScope services;
        std::mutex lock;
        std::set<std::thread::id> ran;
        std::vector<size_t> finished;
        RunInParallel(
            12, threads,
            [&](size_t i) {
                std::this_thread::sleep_for(std::chrono::milliseconds((12 - i) % 4));
                AfxMessageBox(CString(("piece " + std::to_string(i)).c_str()));
                std::lock_guard guard(lock);
                ran.insert(std::this_thread::get_id());
            },
            [&](size_t i) {
                EXPECT_EQ(Texts(services.prompt).size(), i + 1) << "finish before its piece's message";
                finished.push_back(i);
            });
        std::vector<std::string> expected;
        std::vector<size_t> order;
        for (size_t i = 0; i < 12; ++i) {
            expected.push_back("piece " + std::to_string(i));
            order.push_back(i);
        }
        EXPECT_EQ(Texts(services.prompt), expected);
        EXPECT_EQ(finished, order);
        if (threads == 1)
            EXPECT_EQ(ran, std::set<std::thread::id>{std::this_thread::get_id()});
        else
            EXPECT_GT(ran.size(), 1u);
    }
}

TEST(ParallelRun, TheFirstFailedPieceEndsItAfterTheMessagesBeforeIt)
{
    for (unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        test::ServiceScope services;
        std::vector<size_t> finished;
        try {
            RunInParallel(
                10, threads,
                [&](size_t i) {
                    AfxMessageBox(CString(("piece " + std::to_string(i)).c_str()));
                    if (i == 4 || i == 7)
                        throw std::runtime_error("failed " + std::to_string(i));
                },
                [&](size_t i) { finished.push_back(i); });
            ADD_FAILURE() << "no failure came through";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "failed 4");
        }
        EXPECT_EQ(finished, (std::vector<size_t>{0, 1, 2, 3}));
        EXPECT_EQ(Texts(services.prompt),
                  (std::vector<std::string>{"piece 0", "piece 1", "piece 2", "piece 3", "piece 4"}));
    }
}

// A relay's takes run one after another in piece order, each after its
// piece's fetch and in the same slot, which holds no other piece until
// then; the first piece that fails ends it, and no take after it runs.
TEST(ParallelRun, ARelayTakesThePiecesInOrderInTheSlotsTheyWereFetchedInto)
{
    struct Case {
        size_t count;
        unsigned threads;
        size_t failing; // count: none
        bool failInTake;
    };
    const Case cases[] = {{0, 4, 0, false}, {1, 4, 1, false}, {50, 1, 50, false}, {50, 2, 50, false},
                          {50, 3, 50, false}, {50, 3, 20, false}, {50, 2, 33, true}, {200, 8, 200, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " pieces on " << c.threads << " threads, failing at " << c.failing);
        const unsigned slots = RelaySlots(c.threads);
        std::mutex lock;
        std::vector<int> holder(slots, -1); // the piece in each slot
        std::vector<unsigned> slotOf(c.count);
        std::vector<size_t> taken; // only ever touched by the take in turn
        std::set<std::thread::id> fetchers;
        bool slotsKept = true;
        bool failed = false;
        try {
            RunInRelay(
                c.count, c.threads,
                [&](size_t i, unsigned slot) {
                    {
                        std::lock_guard guard(lock);
                        slotsKept = slotsKept && slot < slots && holder[slot] == -1;
                        if (slot < slots)
                            holder[slot] = int(i);
                        slotOf[i] = slot;
                        fetchers.insert(std::this_thread::get_id());
                    }
                    // Fetches of scrambled lengths: the turns still come in order.
                    std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 300));
                    if (i == c.failing && !c.failInTake)
                        throw std::runtime_error("failed " + std::to_string(i));
                },
                [&](size_t i, unsigned slot) {
                    if (i == c.failing && c.failInTake)
                        throw std::runtime_error("failed " + std::to_string(i));
                    std::lock_guard guard(lock);
                    slotsKept = slotsKept && slot == slotOf[i] && holder[slot] == int(i);
                    holder[slot] = -1;
                    taken.push_back(i);
                });
        } catch (const std::runtime_error& e) {
            failed = true;
            EXPECT_EQ(std::string(e.what()), "failed " + std::to_string(c.failing));
        }
        EXPECT_EQ(failed, c.failing < c.count);
        std::vector<size_t> order;
        for (size_t i = 0; i < std::min(c.count, c.failing); ++i)
            order.push_back(i);
        EXPECT_EQ(taken, order);
        EXPECT_TRUE(slotsKept);
        EXPECT_LE(fetchers.size(), std::min<size_t>(c.threads, c.count));
    }
}

// A thread held up in its take (stopped by a busy machine's scheduler)
// does not hold up the fetches: the others fetch on into the free slots.
TEST(ParallelRun, ARelayFetchesOnWhileATakeIsHeldUp)
{
    constexpr unsigned kThreads = 3;
    std::mutex lock;
    size_t highest = 0; // the highest piece fetched
    size_t highestWhileHeld = 0;
    RunInRelay(
        20, kThreads,
        [&](size_t i, unsigned) {
            std::lock_guard guard(lock);
            highest = std::max(highest, i);
        },
        [&](size_t i, unsigned) {
            if (i != 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::lock_guard guard(lock);
            highestWhileHeld = highest;
        });
    // Every slot is filled while piece 0 is taken.
    EXPECT_EQ(highestWhileHeld, RelaySlots(kThreads) - 1);
}

// A box asked on a helper thread would wait on the window's thread while
// that thread waits for the relay: the steps' boxes are asked after it, of
// the calling thread, in piece order, up to the piece that failed.
TEST(ParallelRun, ARelaysBoxesAreAskedAfterItInPieceOrder)
{
    for (const size_t failing : {size_t{30}, size_t{17}}) {
        SCOPED_TRACE(failing);
        test::ServiceScope services;
        std::atomic<bool> askedDuring{false};
        const auto ask = [&](const char* step, size_t i) {
            std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 200));
            AfxMessageBox(CString((std::string(step) + " " + std::to_string(i)).c_str()));
        };
        bool failed = false;
        try {
            RunInRelay(
                30, 4,
                [&](size_t i, unsigned) {
                    ask("fetch", i);
                    if (i == failing)
                        throw std::runtime_error("failed");
                },
                [&](size_t i, unsigned) {
                    if (!services.prompt.Prompts().empty())
                        askedDuring = true;
                    ask("take", i);
                });
        } catch (const std::runtime_error&) {
            failed = true;
        }
        EXPECT_EQ(failed, failing < 30);
        EXPECT_FALSE(askedDuring);
        std::vector<std::string> expected;
        for (size_t i = 0; i < 30 && i <= failing; ++i) {
            expected.push_back("fetch " + std::to_string(i));
            if (i != failing)
                expected.push_back("take " + std::to_string(i));
        }
        EXPECT_EQ(Texts(services.prompt), expected);
    }
}

// A fetch held up (its thread stopped by the scheduler) holds up every take
// after it where each piece is fetched once; where a piece may be fetched
// again, another thread fetches it into a free slot and the takes run on
// in order. The held fetch's slot is given up untaken, and its box is not
// asked: each piece's box is asked once, from the fetch that was taken.
TEST(ParallelRun, ARelayFetchesAHeldUpPieceAgainWhereItMay)
{
    struct Case {
        RelayFetches fetches;
        bool takenWhileHeld;
    };
    for (const Case c : {Case{RelayFetches::Once, false}, Case{RelayFetches::AgainWhenHeldUp, true}}) {
        SCOPED_TRACE(c.takenWhileHeld);
        constexpr size_t kCount = 40;
        constexpr size_t kHeld = 2;
        constexpr unsigned kThreads = 3;
        test::ServiceScope services;
        std::mutex lock;
        std::condition_variable allTaken;
        bool lastTaken = false;
        bool takenWhileHeld = false;
        std::atomic<int> heldRuns{0};
        const unsigned slots = RelaySlots(kThreads);
        std::vector<bool> writing(slots, false);
        std::vector<int> fetchedInto(slots, -1); // the piece a slot's last ended fetch wrote
        std::vector<size_t> taken;
        bool slotsKept = true;
        RunInRelay(
            kCount, kThreads,
            [&](size_t i, unsigned slot) {
                {
                    std::lock_guard guard(lock);
                    slotsKept = slotsKept && slot < slots && !writing[slot];
                    writing[slot] = true;
                }
                AfxMessageBox(CString(("fetch " + std::to_string(i)).c_str()));
                if (i == kHeld && heldRuns++ == 0) {
                    std::unique_lock guard(lock);
                    allTaken.wait_for(guard, std::chrono::milliseconds(500), [&] { return lastTaken; });
                    takenWhileHeld = lastTaken;
                }
                std::lock_guard guard(lock);
                writing[slot] = false;
                fetchedInto[slot] = int(i);
            },
            [&](size_t i, unsigned slot) {
                std::lock_guard guard(lock);
                slotsKept = slotsKept && !writing[slot] && fetchedInto[slot] == int(i);
                taken.push_back(i);
                lastTaken = i + 1 == kCount;
                allTaken.notify_all();
            },
            c.fetches);
        EXPECT_EQ(takenWhileHeld, c.takenWhileHeld);
        EXPECT_TRUE(slotsKept);
        std::vector<size_t> order(kCount);
        std::vector<std::string> boxes;
        for (size_t i = 0; i < kCount; ++i) {
            order[i] = i;
            boxes.push_back("fetch " + std::to_string(i));
        }
        EXPECT_EQ(taken, order);
        EXPECT_EQ(Texts(services.prompt), boxes);
    }
}

TEST(ParallelRun, AHeldBoxIsAnsweredWithItsDefaultAndShownLater)
{
    test::ServiceScope services;
    CHeldPrompts held;
    int answer = 0;
    std::thread([&] {
        CPromptHoldScope hold(held);
        answer = AfxMessageBox(CString("keep?"), MB_YESNO | MB_DEFBUTTON2);
    }).join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(services.prompt.Prompts().empty());
    held.Replay();
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_EQ(services.prompt.Prompts()[0].flags, MB_YESNO | MB_DEFBUTTON2);
    EXPECT_TRUE(held.IsEmpty());
    // Outside the hold the prompt is the installed one again.
    EXPECT_EQ(AfxMessageBox(CString("now")), IDOK);
    EXPECT_EQ(services.prompt.Prompts().size(), 2u);
}

// The threads of a job wait for the next one; a piece that runs a job of
// its own, while the outer job holds its helpers, gets helpers of its own.
// Each piece waits for all four to begin, so that four threads run them;
// the system's thread numbers tell the threads apart (a new thread may
// have an ended one's identifier in the library).
TEST(ParallelRun, JobsAfterTheFirstRunOnItsThreadsAndAPieceMayRunAJob)
{
    std::mutex lock;
    const auto run = [&](std::set<pid_t>& ids, const std::function<void(size_t)>& then) {
        std::latch begun(4);
        RunInParallel(
            4, 4,
            [&](size_t i) {
                begun.arrive_and_wait();
                {
                    std::lock_guard guard(lock);
                    ids.insert(::gettid());
                }
                then(i);
            },
            [](size_t) {});
    };
    std::set<pid_t> first, later;
    run(first, [](size_t) {});
    std::vector<int> inner(4, 0);
    run(later, [&](size_t i) { RunInParallel(3, 3, [](size_t) {}, [&](size_t) { ++inner[i]; }); });
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(later, first);
    EXPECT_EQ(inner, std::vector<int>(4, 3));
}

bool ChildEndedWell(pid_t child)
{
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A child forked from a process that keeps idle helpers (one that saves a
// document) has none of their threads: its jobs run on threads of its own
// rather than waiting for ever for helpers that are not there.
TEST(ParallelRun, AForkedChildRunsItsJobsOnThreadsOfItsOwn)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer starts no thread in a child of a process with threads";
#endif
    RunInParallel(4, 4, [](size_t) {}, [](size_t) {});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> ran{0};
        RunInParallel(4, 4, [&](size_t) { ++ran; }, [](size_t) {});
        ::_exit(ran == 4 ? 0 : 1);
    }
    EXPECT_TRUE(ChildEndedWell(child)) << "the child's job did not end";
}

// A fork that meets another thread taking or giving back helpers: the child
// has the list as it was between two changes, its lock free.
TEST(ParallelRun, AChildForkedBesideJobsOfAnotherThreadRunsItsOwn)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer starts no thread in a child of a process with threads";
#endif
    std::atomic<bool> stop{false};
    std::thread jobs([&] {
        while (!stop)
            RunInParallel(3, 3, [](size_t) {}, [](size_t) {});
    });
    int failed = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::atomic<int> ran{0};
            RunInParallel(3, 3, [&](size_t) { ++ran; }, [](size_t) {});
            ::_exit(ran == 3 ? 0 : 1);
        }
        failed += ChildEndedWell(child) ? 0 : 1;
    }
    stop = true;
    jobs.join();
    EXPECT_EQ(failed, 0);
}

// A program started on part of the machine (a container's share, a set given
// to taskset) has that many cores, not the machine's: more threads than
// cores only take turns. A process moved to other cores counts those.
TEST(CoreCount, IsTheNumberOfCoresTheProcessMayRunOn)
{
    cpu_set_t own;
    CPU_ZERO(&own);
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned pinned = CoreCount();
    sched_setaffinity(0, sizeof own, &own);
    EXPECT_EQ(pinned, 1u);
    EXPECT_EQ(CoreCount(), static_cast<unsigned>(CPU_COUNT(&own)));
}

} // namespace
