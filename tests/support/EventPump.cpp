/*
 * Polls a condition between turns of an event loop, against a deadline on the steady clock, which
 * changes to the system time do not move.
 */
#include "tests/support/EventPump.h"

#include "framework/core/Message.h"

#include <thread>

namespace kivtest {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit, const std::function<void()>& turn)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        turn();
        if (done())
            return true;
        // Tested after done, so a zero limit still gives one turn and one check.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool PumpPostedUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    return PumpUntil(done, limit, [] { fw::PumpPosted(); });
}

} // namespace kivtest
