#pragma once

// The floating alarm window: the channels of the measured project that are
// in alarm, with their value, kind and the time the alarm began, rebuilt
// after every poll; the highest alarm raises the application's alarm
// sound. Closing only hides it.

#include "framework/ui/DialogBar.h"
#include "framework/ui/MiniFrameWnd.h"
#include "measure/views/panel/ArarmView.h"

class CKIV5980Doc;

class CArarmFrame : public fw::CMiniFrameWnd {
    FW_DECLARE_DYNAMIC(CArarmFrame)
    FW_DECLARE_COMMANDS()
public:
    static constexpr unsigned kIdsTitle = 194;
    static constexpr unsigned kBarId = 324;
    static constexpr unsigned ID_SHOW_CONDITION = 1273, ID_RESET_ALL = 1266, ID_FIT = 1274;

    CArarmFrame();
    ~CArarmFrame() override;

    bool CreateFrame(fw::CWnd* owner);
    void SetDocument(CKIV5980Doc* doc);
    // Rebuilds the rows; with `sound` the highest alarm raises the sound.
    void UpdateAlarms(bool sound);
    void ResetAlarms();
    const CAlarmList& List() const { return m_view.List(); }
    CArarmView& View() { return m_view; }
    void OnClose() override { ShowWindow(fw::SW_HIDE); }
    // The window just takes the list's columns and at most six rows.
    void FitToList();

private:
    void OnResetAll() { m_view.OnResetAll(); }
    void OnUpdateResetAll(fw::CCmdUI* ui) { ui->Enable(!List().Rows().empty()); }
    void OnShowCondition() {}
    void OnUpdateShowCondition(fw::CCmdUI* ui) { ui->Enable(false); }

    fw::CDialogBar m_bar;
    // Owned here, not by its window.
    CArarmView m_view;
};
