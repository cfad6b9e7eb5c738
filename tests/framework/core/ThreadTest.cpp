/*
 * Checks events, the mutex, the worker thread and the lowered priority. Where two threads must
 * meet in a fixed order, events pass the turn between them rather than sleeps, with a 5000 ms
 * limit so that a lost signal fails the test instead of hanging it.
 */
#include "framework/core/Thread.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

using namespace fw;

TEST(Event, AutoResetLetsOneWaitThroughPerSignal)
{
    CEvent e;
    EXPECT_FALSE(e.Lock(0));
    e.SetEvent();
    EXPECT_TRUE(e.Lock(0));
    EXPECT_FALSE(e.Lock(0)) << "the first wait consumed the signal";
}

TEST(Event, ManualResetStaysSet)
{
    // Not set at the start, and manual reset: a wait that succeeds leaves it set until ResetEvent.
    CEvent e(false, true);
    e.SetEvent();
    EXPECT_TRUE(e.Lock(0));
    EXPECT_TRUE(e.Lock(0));
    e.ResetEvent();
    EXPECT_FALSE(e.Lock(10));
}

TEST(Event, WakesAWaiterOnAnotherThread)
{
    CEvent go, done;
    CWorkerThread w;
    std::atomic<bool> woke{false};
    w.Start([&] {
        woke = go.Lock(5000);
        done.SetEvent();
    });
    // May run before the worker waits; the signal is kept until a wait takes it.
    go.SetEvent();
    EXPECT_TRUE(done.Lock(5000));
    w.Join();
    EXPECT_TRUE(woke);
    EXPECT_FALSE(w.IsRunning());
}

TEST(Mutex, TimedLockFailsWhileAnotherThreadHoldsIt)
{
    CMutex m;
    CEvent held, release;
    CWorkerThread w;
    w.Start([&] {
        CSingleLock lock(&m, true);
        held.SetEvent();
        release.Lock(5000);
    });
    ASSERT_TRUE(held.Lock(5000));
    // The holder must be another thread, because the owner's own lock would succeed. Each
    // successful lock needs its own Unlock.
    EXPECT_FALSE(m.Lock(20));
    release.SetEvent();
    w.Join();
    EXPECT_TRUE(m.Lock(0));
    EXPECT_TRUE(m.Lock(0)) << "the owner may lock again";
    m.Unlock();
    m.Unlock();
}

TEST(WorkerThread, StartsOnceUntilJoinedAndSurvivesExceptions)
{
    CWorkerThread w;
    CEvent release;
    ASSERT_TRUE(w.Start([&] {
        release.Lock(5000);
        throw std::runtime_error("end of work");
    }));
    EXPECT_FALSE(w.Start([] {}));
    // Capturing starts before the release, so the worker can't print its message too early.
    testing::internal::CaptureStderr();
    release.SetEvent();
    w.Join();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("end of work"), std::string::npos);
    EXPECT_TRUE(w.Start([] {}));
}

TEST(ThreadPriority, LowersTheCallingThreadOnly)
{
    // getpriority may return -1 as a valid value, so errno has to be cleared first to tell an
    // error.
    errno = 0;
    const int before = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    ASSERT_EQ(errno, 0);
    int lowered = 0;
    std::thread([&] {
        LowerCallingThreadPriority();
        lowered = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    }).join();
    EXPECT_EQ(lowered, 19);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())), before);
}

} // namespace
