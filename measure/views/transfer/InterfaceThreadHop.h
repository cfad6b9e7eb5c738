#pragma once

// The one hop between a transfer that a thread of its own drives and the
// interface thread: every call that asks the user or changes the
// project's documents runs on the interface thread, the calling thread
// waiting for it; progress is handed over to the dialog without waiting,
// coalesced, so a fast transfer never floods the interface thread. Calls
// made on the interface thread run at once.

#include "framework/core/CString.h"
#include "measure/model/InterfaceThread.h"
#include "measure/model/TransferProgress.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

class CInterfaceThreadHop final : public IInterfaceThread, public ITransferProgress {
public:
    struct Progress {
        unsigned percent = 0;
        bool percentChanged = false;
        fw::CString caption;
        bool captionChanged = false;
        int fileSetsDone = 0;
        bool fileSetsDoneChanged = false;
    };
    using ProgressSink = std::function<void(const Progress&)>;

    // Made on the interface thread.
    CInterfaceThreadHop();
    ~CInterfaceThreadHop() override;
    CInterfaceThreadHop(const CInterfaceThreadHop&) = delete;
    CInterfaceThreadHop& operator=(const CInterfaceThreadHop&) = delete;

    void SetProgressSink(ProgressSink sink) { m_sink = std::move(sink); }
    // Runs `call` on the interface thread later (from any thread).
    void Post(std::function<void()> call);
    // Interface thread: runs the calls that wait, until `done` holds; the
    // transfer thread never waits for an interface thread that waits for it.
    void WaitUntil(const std::function<bool()>& done);
    // Progress hand-overs posted so far (a test's look at the coalescing).
    int GetProgressPosts() const { return m_progressPosts; }

    void Call(const std::function<void()>& call) override;

    // Progress, for the sink.
    void ShowProgress(unsigned messageId, unsigned percent) override;
    void ShowItem(const fw::CString& caption) override;
    void ShowFileSetsDone(int done) override;

private:
    struct Task {
        std::function<void()> call;
        bool done = false;
        std::exception_ptr error;
    };
    void RunWaitingCalls();
    void Wake();
    void UpdateProgress(const std::function<void(Progress&)>& change);
    void DeliverProgress();

    std::thread::id m_interfaceThread;
    std::unique_ptr<QObject> m_receiver;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task*> m_tasks;
    Progress m_progress;
    bool m_progressPending = false;
    int m_progressPosts = 0;
    ProgressSink m_sink;
};
