// The application-wide commands of the menus.

#include "app/shell/AboutDlg.h"
#include "app/shell/KIV5980App.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ShellIds.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/KivDocBase.h"
#include "docbase/resources/GraphCommandIds.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Document.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Services.h"
#include "framework/ui/CmdUI.h"
#include "frequency/views/HistGraphMaker.h"
#include "frequency/views/HistViewIds.h"
#include "graphdoc/views/GraphPageMaker.h"
#include "graphdoc/views/GraphView.h"
#include "grid/views/DocTableView.h"
#include "project/model/KIV5980Doc.h"

// The graph commands share one handler that receives the command id, so a new graph type needs a
// pair of entries here and a place in OffersGraphCommand. The frequency graph has its own update
// handler, because from here only a project can make it.
FW_BEGIN_COMMANDS(CKIV5980App, CZELApp)
    FW_ON_COMMAND(fw::ID_FILE_NEW, &CKIV5980App::OnFileNew)
    FW_ON_COMMAND(fw::ID_APP_ABOUT, &CKIV5980App::OnAppAbout)
    FW_ON_COMMAND(ID_PRINT_OPTION, &CKIV5980App::OnPrintOption)
    FW_ON_COMMAND(graphcmd::kBatchPrint, &CKIV5980App::OnGraphBatchPrint)
    FW_ON_UPDATE(graphcmd::kBatchPrint, &CKIV5980App::OnUpdateGraphBatchPrint)
    FW_ON_COMMAND(ID_HIGHPASS_DISPLAY, &CKIV5980App::OnHighPassDisplay)
    FW_ON_UPDATE(ID_HIGHPASS_DISPLAY, &CKIV5980App::OnUpdateHighPassDisplay)
    FW_ON_COMMAND(ID_ALARM_SETTINGS, &CKIV5980App::OnAlarmSettings)
    FW_ON_COMMAND_EX(graphcmd::kLineGraph, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kLineGraph, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kScatterGraph, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kScatterGraph, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kTrendGraph, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kTrendGraph, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kXDistributionMonitor, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kXDistributionMonitor, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kYDistributionMonitor, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kYDistributionMonitor, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kColumnMonitor, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kColumnMonitor, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kBarMonitor, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kBarMonitor, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kCycleGraph, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kCycleGraph, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kHistoryGraph, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kHistoryGraph, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kLineMonitor, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kLineMonitor, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kTrendMonitor, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kTrendMonitor, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kSpectrumGraph, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kSpectrumGraph, &CKIV5980App::OnUpdateGraphCommand)
    FW_ON_COMMAND_EX(graphcmd::kFrequencyGraph, &CKIV5980App::OnGraphCommand)
    FW_ON_UPDATE(graphcmd::kFrequencyGraph, &CKIV5980App::OnUpdateFrequencyGraph)
FW_END_COMMANDS

namespace {

// The instrument document of the active window, for the graph commands.
CKivDocBase* ActiveKivDocument(const CKIV5980App& app)
{
    // Each step passes null on: without a frame, an active child window or a document, and for a
    // document that is not an instrument document, the result is null.
    const CMainFrame* frame = app.GetMainFrameWnd();
    fw::CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return dynamic_cast<CKivDocBase*>(child ? child->GetActiveDocument() : nullptr);
}

// A project offers every graph of the graph menu; a measurement's data
// only the line, scatter and elapsed-time graphs and the spectrum (the
// monitor graphs need a running measurement); other documents none.
bool OffersGraphCommand(CKivDocBase* document, unsigned id)
{
    // A dynamic_cast of null gives null, so with no active document both tests fail and nothing is
    // offered. OnUpdateGraphCommand relies on this and passes the active document unchecked.
    if (dynamic_cast<CKIV5980Doc*>(document))
        return true;
    if (!dynamic_cast<CKivDataDoc*>(document))
        return false;
    return id == graphcmd::kLineGraph || id == graphcmd::kScatterGraph || id == graphcmd::kTrendGraph ||
           id == graphcmd::kSpectrumGraph;
}

} // namespace

// Returns false when the command is not dealt with here, which is the case without an instrument
// document and for the frequency graph outside a project. Otherwise it returns true, even if no
// graph was made.
bool CKIV5980App::OnGraphCommand(unsigned id)
{
    CKivDocBase* document = ActiveKivDocument(*this);
    if (!document)
        return false;
    // A graph that the document does not offer counts as handled, and nothing is made. The
    // frequency graph must skip this test: for measurement data OffersGraphCommand answers false,
    // and the command would end here with true instead of reaching the false below.
    if (id != graphcmd::kFrequencyGraph && !OffersGraphCommand(document, id))
        return true;
    if (id == graphcmd::kFrequencyGraph) {
        // The frequency window makes its own; here the project's analyses.
        if (!dynamic_cast<CKIV5980Doc*>(document))
            return false;
        HistGraphMaker().MakeGraph(*document);
    } else if (id == graphcmd::kSpectrumGraph) {
        GraphPageMaker().CreatePowerSpectrumGraph(*document);
    } else {
        // The remaining commands differ only in the graph type, which is derived from the command
        // id.
        GraphPageMaker().CreateSimpleGraph(*document, CGraphPageMaker::TypeOfCommand(id));
    }
    return true;
}

void CKIV5980App::OnUpdateGraphCommand(fw::CCmdUI* ui)
{
    // Uses the same test as OnGraphCommand, so the menu state and what the command does stay in
    // step.
    ui->Enable(OffersGraphCommand(ActiveKivDocument(*this), ui->m_nID));
}

void CKIV5980App::OnUpdateFrequencyGraph(fw::CCmdUI* ui)
{
    ui->Enable(dynamic_cast<CKIV5980Doc*>(ActiveKivDocument(*this)) != nullptr);
}

void CKIV5980App::OnFileNew()
{
    // A template id of 0 means that no type is set for new documents, and the command then does
    // nothing.
    if (m_nNewDocTemplateId != 0)
        OpenDocumentByTemplate(m_nNewDocTemplateId, fw::CString(), true);
}

void CKIV5980App::OnAlarmSettings()
{
    IAlarmSettingsDialog& dialog = fw::Required<IAlarmSettingsDialog>("The alarm settings dialog");
    // The settings object gets the dialog as a callback that edits a set of fields and returns the
    // dialog's answer, so the settings code does not depend on the dialog's class.
    m_settings.EditAlarmSettings([&dialog](AlarmSettingsFields& fields) { return dialog.Run(fields); });
}

void CKIV5980App::OnAppAbout()
{
    CAboutDlg about(m_pMainWnd);
    about.DoModal();
}

void CKIV5980App::OnPrintOption()
{
    CPrintOptionDlg dialog(m_pMainWnd);
    // The dialog edits its own copy, so leaving it with anything but OK keeps the options in
    // force.
    dialog.m_options = m_printOptions;
    if (dialog.DoModal() == fw::IDOK)
        SetPrintOptions(dialog.m_options);
}

// Options must be changed through here. The table view reads the page order from its own static
// flag, and setting m_printOptions alone would leave that flag on the old order. A pageOrder of 1
// sets the flag and every other value clears it.
void CKIV5980App::SetPrintOptions(const PrintOptions& options)
{
    m_printOptions = options;
    CDocTableView::s_bPrintAcrossFirst = options.pageOrder == 1;
}

void CKIV5980App::OnGraphBatchPrint()
{
    CGraphView::BatchPrint(m_pMainWnd);
}

void CKIV5980App::OnUpdateGraphBatchPrint(fw::CCmdUI* ui)
{
    fw::CDocTemplate* graphs = FindDocTemplate(kIdrGraphType);
    // The item is greyed when the graph template is not registered or has no open document.
    ui->Enable(graphs && graphs->GetDocumentCount() > 0);
}

void CKIV5980App::OnHighPassDisplay()
{
    // The question is asked only before switching on; an answer other than yes leaves the flag and
    // the views untouched.
    if (!m_bHighPassDisplay && fw::AfxMessageBox(IDP_HIGHPASS_QUESTION, fw::MB_YESNO | fw::MB_ICONQUESTION) != fw::IDYES)
        return;
    m_bHighPassDisplay = m_bHighPassDisplay ? 0 : 1;
    // The flag is already changed at this point, so views that redraw on the hint see the new
    // value. A type whose template is not registered is skipped, and graph documents are not told.
    for (unsigned type : {kIdrProjectType, kIdrDataType, kIdrHistType}) {
        fw::CDocTemplate* tmpl = FindDocTemplate(type);
        if (!tmpl)
            continue;
        fw::POSITION pos = tmpl->GetFirstDocPosition();
        // GetNextDoc also moves pos on, and the loop ends when pos becomes null after the last
        // document.
        while (pos)
            tmpl->GetNextDoc(pos)->UpdateAllViews(nullptr, kHintHighPassDisplay, nullptr);
    }
}

void CKIV5980App::OnUpdateHighPassDisplay(fw::CCmdUI* ui)
{
    ui->Enable(!m_bHighPassDisplay);
    ui->SetCheck(m_bHighPassDisplay ? 1 : 0);
}
