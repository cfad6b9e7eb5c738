#pragma once

// A measurement panel without units for the project pages' tests: it
// attaches to a project document in the state the test gives it, as the
// real panel does when it opens on one.

#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectPanel.h"

namespace kivtest {

class StandInPanel final : public IProjectPanel {
public:
    ~StandInPanel() override { Detach(); }

    void Attach(CKIV5980Doc& doc, EPanelPhase phase = EPanelPhase::Idle, bool triggerMode = false)
    {
        Detach();
        state.phase = phase;
        state.triggerMode = triggerMode;
        m_doc = &doc;
        doc.AttachPanel(*this);
    }
    void Detach()
    {
        if (m_doc)
            m_doc->DetachPanel(*this);
        m_doc = nullptr;
    }

    CPanelState State() const override { return state; }
    void EndModes() override { ++modeEnds; }
    void PausePolling() override {}
    void ResumePolling() override {}
    void CloseNow() override
    {
        ++closes;
        Detach();
    }

    CPanelState state;
    int modeEnds = 0;
    int closes = 0;

private:
    CKIV5980Doc* m_doc = nullptr;
};

} // namespace kivtest
