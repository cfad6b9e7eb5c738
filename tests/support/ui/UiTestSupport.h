#pragma once

#include "framework/core/Message.h"
#include "tests/support/EventPump.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <functional>

namespace uitest {

// Frames destroy themselves when control is back in the event loop; tests
// have no loop, so they let the deferred deletions run here.
inline void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Delivers queued calls (closes asked by close events, posted-message wakes).
inline void RunQueued()
{
    QCoreApplication::sendPostedEvents();
    RunDeferredDeletes();
}

// Turns Qt's loop and then the program's posted messages until `done`
// holds or `limit` has passed (kivtest::PumpUntil).
inline bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(8))
{
    return kivtest::PumpUntil(done, limit, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        fw::PumpPosted();
    });
}

} // namespace uitest
