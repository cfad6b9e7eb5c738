#pragma once

// The open panel as a command's polling pause sees it, for tests of the
// commands that pause it: it registers itself as the open panel and runs
// the test's hooks at every pause and resume.

#include "project/model/ProjectPanel.h"

#include <functional>
#include <utility>

namespace kivtest {

class PollingPauseSpy final : public IProjectPanel {
public:
    PollingPauseSpy(std::function<void()> onPause, std::function<void()> onResume)
        : m_onPause(std::move(onPause)), m_onResume(std::move(onResume))
    {
        SetOpenPanel(*this);
    }
    ~PollingPauseSpy() override { ClearOpenPanel(*this); }
    PollingPauseSpy(const PollingPauseSpy&) = delete;
    PollingPauseSpy& operator=(const PollingPauseSpy&) = delete;

    CPanelState State() const override { return {}; }
    void EndModes() override {}
    void CloseNow() override {}
    void PausePolling() override { m_onPause(); }
    void ResumePolling() override { m_onResume(); }

private:
    std::function<void()> m_onPause;
    std::function<void()> m_onResume;
};

} // namespace kivtest
