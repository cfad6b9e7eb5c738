#pragma once

// The main frame's measurement commands: opening and closing the
// measurement panel for the active project after its control units were
// connected and checked, the commands forwarded to the panel and the alarm
// window. The program routes the main frame's
// commands here after its own.

#include "docbase/resources/MeasureCommandIds.h"
#include "framework/core/CmdTarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace fw {
class CDocument;
class CWnd;
}
class CArarmFrame;
class CMoniterFrame;
class CKIV5980Doc;
class CKeisokuPanelWnd;

class CMeasureCommands : public fw::CCmdTarget {
    FW_DECLARE_COMMANDS()
public:
    static constexpr unsigned kMsgNoAutoSave = 517;

    CMeasureCommands();
    ~CMeasureCommands() override;

    // The window the panels float above and the document of its active
    // child.
    std::function<fw::CWnd*()> owner;
    std::function<fw::CDocument*()> activeDocument;

    CKeisokuPanelWnd* OpenKeisokuPanel();
    void CloseKeisokuPanel();
    CKeisokuPanelWnd* PanelWindow() const { return m_panel; }
    CArarmFrame* Alarms();
    // The separate monitor panel, made on first use.
    CMoniterFrame* MonitorFrame();
    // The monitor panel shows while a measurement panel is open and the
    // application's panel type asks for it.
    void SyncMonitorPanel();
    // The panel window has gone.
    void OnKeisokuPanelClosed();

    bool PrepareMeasurement(CKIV5980Doc& doc);
    // Own commands first; the panel's commands go to the panel, and are
    // disabled while none is open.
    bool OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info = nullptr) override;
    bool ConnectAndCheckUnits(CKIV5980Doc& doc);
    // The user brings project and units into step (settings sent, or read
    // back); false when cancelled or when the access failed.
    bool AccessMeters(CKIV5980Doc& doc);

private:
    void OnKeisokuPanel();
    void OnUpdateKeisokuPanel(fw::CCmdUI* ui);
    void OnAlarmShow();
    void OnUpdateAlarmShow(fw::CCmdUI* ui);
    void OnUpdateIdleCommand(fw::CCmdUI* ui);
    void OnMeterCheck() {}
    void OnReadUnitData();
    void OnUpdateReadUnitData(fw::CCmdUI* ui);
    // The application's options: saving after a measurement (not while a
    // panel is open) and deleting fetched files from the card.
    void OnAutoSave();
    void OnUpdateAutoSave(fw::CCmdUI* ui);
    void OnCardAutoDelete();
    void OnUpdateCardAutoDelete(fw::CCmdUI* ui);

    CKeisokuPanelWnd* m_panel = nullptr;  // deletes itself with its window
    // The frames delete themselves with their windows, which go with the
    // main window: the guards tell when a pointer is left dangling.
    void ForgetGoneFrames();
    CArarmFrame* m_alarms = nullptr;
    CMoniterFrame* m_monitor = nullptr;
    QPointer<QWidget> m_alarmsWidget;
    QPointer<QWidget> m_monitorWidget;
};

// The one instance the program installs and routes to
// (fw::Install<CMeasureCommands>).
CMeasureCommands& MeasureCommands();
