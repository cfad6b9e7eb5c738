/*
 * A process-wide queue of messages posted to windows, with the table that maps each handle to its
 * target. PostMessage appends and calls the waker when the queue was empty; PumpPosted takes
 * messages from the front and calls their targets. Wakers and targets run with the lock released,
 * so they may post, remove or unregister themselves. While a thread holds a HoldPostedMessages,
 * its pump delivers nothing, and the end of the hold wakes the queue again.
 */
#include "framework/core/Message.h"

#include "framework/core/Exceptions.h"
#include "framework/core/OptionalSlot.h"
#include "framework/core/Services.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace fw {

template <> constexpr const char* kOptionalSlot<IWaitRepaint> =
    "without a desktop no window waits to be repainted";

namespace {

// The mutex guards all the other fields and is not recursive: calling a waker or a target under it
// would deadlock as soon as that code used the queue.
struct Queue {
    std::mutex mutex;
    std::unordered_map<HWND, IMessageTarget*> windows;
    HWND nextHandle = 1;
    std::deque<MSG> messages;
    std::function<void()> waker;
};

Queue& Q()
{
    static Queue q;
    return q;
}

// Counted over all threads, unlike the hold counter below, which belongs to one thread.
std::atomic<int> g_modalDepth{0};
// WaitPump lets windows repaint but keeps posted messages for later, so
// that handlers are not entered again from inside a wait.
thread_local int t_pumpSuspended = 0;

// Zero is a wildcard for either argument, so RemoveMessages(0, 0) empties the whole queue.
bool Matches(const MSG& m, HWND hwnd, uint32_t message)
{
    return (hwnd == 0 || m.hwnd == hwnd) && (message == 0 || m.message == message);
}

} // namespace

HWND RegisterWindow(IMessageTarget* target)
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    const HWND h = q.nextHandle++;
    // Zero means "any window" in Matches, so it is skipped when the counter wraps.
    if (q.nextHandle == 0)
        q.nextHandle = 1;
    q.windows[h] = target;
    return h;
}

void UnregisterWindow(HWND hwnd)
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.windows.erase(hwnd);
    // Messages for a window that is gone would otherwise stay queued and be counted by
    // PostedCount.
    std::erase_if(q.messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

bool IsWindow(HWND hwnd)
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return q.windows.count(hwnd) != 0;
}

bool PostMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    Queue& q = Q();
    std::function<void()> wake;
    {
        std::lock_guard lock(q.mutex);
        if (!q.windows.count(hwnd))
            return false;
        const bool wasEmpty = q.messages.empty();
        q.messages.push_back(MSG{hwnd, message, wParam, lParam});
        // Only the first message into an empty queue wakes: three posts in a row call the waker
        // once. Whoever leaves messages behind must therefore wake again, as PumpPosted and
        // HoldPostedMessages do.
        if (wasEmpty)
            wake = q.waker;
    }
    if (wake)
        wake();
    return true;
}

int RemoveMessages(HWND hwnd, uint32_t message)
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return static_cast<int>(std::erase_if(q.messages, [&](const MSG& m) { return Matches(m, hwnd, message); }));
}

bool PeekMessage(MSG& out, HWND hwnd, uint32_t message, bool remove)
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    // Finds the oldest match, passing over others queued before it; `out` is untouched when there
    // is none.
    const auto it = std::find_if(q.messages.begin(), q.messages.end(),
                                 [&](const MSG& m) { return Matches(m, hwnd, message); });
    if (it == q.messages.end())
        return false;
    out = *it;
    if (remove)
        q.messages.erase(it);
    return true;
}

size_t PostedCount()
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return q.messages.size();
}

void SetQueueWaker(std::function<void()> waker)
{
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.waker = std::move(waker);
}

int PumpPosted()
{
    if (t_pumpSuspended)
        return 0;
    Queue& q = Q();
    size_t budget;
    {
        std::lock_guard lock(q.mutex);
        budget = q.messages.size();
    }
    int delivered = 0;
    // Only what was queued at the start: a handler that posts again must
    // not keep this loop from returning.
    for (; budget > 0; --budget) {
        MSG m;
        IMessageTarget* target = nullptr;
        {
            std::lock_guard lock(q.mutex);
            // A handler may have removed messages or pumped the queue itself, so it can run dry
            // before the budget does.
            if (q.messages.empty())
                break;
            m = q.messages.front();
            q.messages.pop_front();
            // Looked up for each message at delivery, since an earlier handler may have
            // unregistered the window.
            const auto it = q.windows.find(m.hwnd);
            if (it != q.windows.end())
                target = it->second;
        }
        if (!target)
            continue;
        try {
            target->OnMessage(m.message, m.wParam, m.lParam);
        } catch (const std::exception& e) {
            // A handler's failure is reported and the message still counts as delivered, so the
            // rest of the queue gets its turn.
            ReportException(e);
        }
        ++delivered;
    }
    std::function<void()> wake;
    {
        std::lock_guard lock(q.mutex);
        // With two messages queued, a third posted by the first handler finds the queue non-empty
        // and wakes nobody. The budget of two leaves it behind, so the waker is called here.
        if (!q.messages.empty())
            wake = q.waker;
    }
    if (wake)
        wake();
    return delivered;
}

int ModalDepth()
{
    return g_modalDepth.load();
}

ModalScope::ModalScope()
{
    ++g_modalDepth;
}

ModalScope::~ModalScope()
{
    --g_modalDepth;
}

HoldPostedMessages::HoldPostedMessages()
{
    // A counter rather than a flag, so that holds can nest.
    ++t_pumpSuspended;
}

// Also when a repaint inside the wait throws.
HoldPostedMessages::~HoldPostedMessages()
{
    --t_pumpSuspended;
    std::function<void()> wake;
    {
        Queue& q = Q();
        std::lock_guard lock(q.mutex);
        // A wake during the hold may have been spent on a pump that delivered nothing, so waiting
        // messages need a new one.
        if (!q.messages.empty())
            wake = q.waker;
    }
    if (wake)
        wake();
}

void WaitPump(int ms)
{
    static constexpr int kSliceMs = 50;
    IWaitRepaint* repaint = Optional<IWaitRepaint>();
    IClock& clock = Clock();
    const int64_t end = clock.SteadyMs() + ms;
    const HoldPostedMessages held;
    for (;;) {
        if (repaint)
            repaint->Repaint();
        // The time left is measured again on each round. If sleeps are exact, 120 ms is slept as
        // 50, 50 and 20, with a repaint before each and one at the end.
        const int64_t left = end - clock.SteadyMs();
        if (left <= 0)
            break;
        clock.SleepMs(static_cast<int>(std::min<int64_t>(left, kSliceMs)));
    }
}

void WaitRepainting(const std::function<bool()>& done)
{
    IWaitRepaint* repaint = Optional<IWaitRepaint>();
    // Returns without calling done(), so a return does not prove that the condition holds; the
    // caller must still do its own waiting.
    if (!repaint)
        return;
    const HoldPostedMessages held;
    while (!done())
        repaint->RepaintWhenWoken();
}

// Change what done() reads before calling this, or the wait may test the old state and go back to
// waiting.
void WakeRepaintingWait()
{
    if (IWaitRepaint* repaint = Optional<IWaitRepaint>())
        repaint->Wake();
}

} // namespace fw
