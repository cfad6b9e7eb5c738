/*
 * Builds the main window with its bars, adjusts menus before they are shown, and turns measurement
 * state into text on the measurement bar. LoadFrame makes the window first, then attaches the drop
 * filter and creates the bars. Commands the frame leaves unhandled go on to the measurement
 * commands. Waiting text, record count and elapsed time share one field, so the latest call
 * replaces what the others wrote. UpdateTriggerStatus stores the planned end and span that
 * ShowElapsedTime compares with, so it has to run first for a planned end to be noticed.
 */
#include "app/shell/MainFrame.h"

#include "app/shell/CfStatusBtn.h"
#include "app/shell/MainFrameMenus.h"
#include "app/shell/MainFrameTexts.h"
#include "app/shell/ProgramImages.h"
#include "app/shell/ShellIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "docview/instrumentdlg/MeterVerupDlg.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/DateTime.h"
#include "framework/core/Document.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/StringTable.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/MultiDocTemplate.h"
#include "framework/ui/PreviewView.h"
#include "framework/ui/Print.h"
#include "framework/ui/PrintDialogs.h"
#include "framework/ui/WinApp.h"
#include "instrument/MeasureModeName.h"
#include "instrument/system/BoxArray.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/ProjectPanel.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QIcon>
#include <QMainWindow>
#include <QStyle>

#include <cmath>

FW_IMPLEMENT_DYNAMIC(CMainFrame, fw::CMDIFrameWnd)

FW_BEGIN_COMMANDS(CMainFrame, fw::CMDIFrameWnd)
    FW_ON_COMMAND(ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolBar)
    FW_ON_UPDATE(ID_VIEW_TOOLBAR, &CMainFrame::OnUpdateViewToolBar)
    FW_ON_COMMAND(ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar)
    FW_ON_UPDATE(ID_VIEW_STATUS_BAR, &CMainFrame::OnUpdateViewStatusBar)
    FW_ON_COMMAND(ID_VIEW_TRIGGER_BAR, &CMainFrame::OnViewTriggerBar)
    FW_ON_UPDATE(ID_VIEW_TRIGGER_BAR, &CMainFrame::OnUpdateViewTriggerBar)
    FW_ON_UPDATE(ID_CF_STATUS, &CMainFrame::OnUpdateCfStatus)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_SETUP, &CMainFrame::OnFilePrintSetup)
    FW_ON_COMMAND(fw::ID_FILE_PRINT, &CMainFrame::OnPrintUnavailable)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_DIRECT, &CMainFrame::OnPrintUnavailable)
    FW_ON_COMMAND(fw::ID_FILE_PRINT_PREVIEW, &CMainFrame::OnPreviewUnavailable)
    FW_ON_UPDATE(fw::ID_FILE_PRINT, &CMainFrame::OnUpdatePrintUnavailable)
    FW_ON_UPDATE(fw::ID_FILE_PRINT_DIRECT, &CMainFrame::OnUpdatePrintUnavailable)
    FW_ON_UPDATE(fw::ID_FILE_PRINT_PREVIEW, &CMainFrame::OnUpdatePrintUnavailable)
    FW_ON_COMMAND(ID_METER_VERUP, &CMainFrame::OnMeterVerup)
    FW_ON_UPDATE(ID_METER_VERUP, &CMainFrame::OnUpdateMeterVerup)
FW_END_COMMANDS

namespace {

// The buttons of tool bar 128 (0: separator).
constexpr unsigned kToolbarButtons[] = {
    fw::ID_FILE_NEW, fw::ID_FILE_OPEN, fw::ID_FILE_SAVE, 0, fw::ID_FILE_PRINT, 0, ID_KEISOKU_PANEL, 0,
    fw::ID_APP_ABOUT,
};

void BuildMeasurementBar(fw::DialogBuilder& b, CCfStatusBtn*& cfButton)
{
    b.Static(IDC_TRIGGER_TIMES, "");
    b.Static(IDC_MEASURE_MODE, "");
    b.Static(IDC_COUNT_OR_ELAPSED, "");
    auto button = std::make_unique<CCfStatusBtn>();
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The bar owns
    // the button from then on, and the frame only borrows it.
    cfButton = button.get();
    b.Custom(IDC_CF_STATUS, std::move(button));
}

} // namespace

CMainFrame* GetMainFrame()
{
    // The cast also gives null when the main window is of another type, so callers need a single
    // null test.
    return dynamic_cast<CMainFrame*>(fw::AfxGetMainWnd());
}

namespace {

// Takes the files dropped on the main window to the frame.
class DropFilter final : public QObject {
public:
    explicit DropFilter(CMainFrame& frame, QObject* parent) : QObject(parent), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::DragEnter) {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            // Only drags that carry URLs are taken; others go on to the window's normal handling.
            if (enter->mimeData() && enter->mimeData()->hasUrls()) {
                enter->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            std::vector<fw::CString> paths;
            if (drop->mimeData()) {
                for (const QUrl& url : drop->mimeData()->urls()) {
                    // URLs that are not local files, such as web links, are left out. A drop of
                    // nothing else still counts as handled and passes on an empty list, which
                    // opens nothing.
                    if (url.isLocalFile())
                        paths.emplace_back(url.toLocalFile().toStdString());
                }
            }
            drop->acceptProposedAction();
            m_frame.Guard([&] { m_frame.OnDropFiles(paths); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame& m_frame;
};

// A popup of the format table's commands for the format item.
void AttachFormatMenu(fw::CMenu& menu)
{
    // An empty caption means this menu has no such item, and the menu stays as it is. The caption
    // is read first because the item is replaced below and must keep its text.
    const fw::CString caption = menu.GetMenuString(tablecmd::kNumberFormat, fw::MF_BYCOMMAND);
    if (caption.IsEmpty())
        return;
    fw::CMenu popup;
    popup.CreatePopupMenu();
    for (const CDataFormat::MenuItem& item : CDataFormat::DefaultMenuItems())
        popup.AppendMenu(fw::MF_STRING, item.command, item.text);
    // Detach hands the popup over to the menu, so that it outlives the local object that built it.
    menu.ModifyMenu(tablecmd::kNumberFormat, fw::MF_BYCOMMAND | fw::MF_POPUP,
                    reinterpret_cast<uintptr_t>(popup.Detach()),
                    caption);
}

} // namespace

CMainFrame::CMainFrame() = default;

bool CMainFrame::OnCmdMsg(unsigned id, int code, fw::CCmdUI* ui, fw::CmdHandlerInfo* info)
{
    // The first taker ends the route, so a handler found by the base class hides one for the same
    // id in the measurement commands.
    if (fw::CMDIFrameWnd::OnCmdMsg(id, code, ui, info))
        return true;
    return MeasureCommands().OnCmdMsg(id, code, ui, info);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::LoadFrame(unsigned resourceId, fw::CWnd* parent)
{
    // The base call comes first because the drop filter and the bars need an existing window. On
    // false, CKIV5980App::CreateMainFrame deletes the frame and the start fails.
    if (!fw::CMDIFrameWnd::LoadFrame(resourceId, parent))
        return false;
    if (QMainWindow* window = MainWindow()) {
        window->setAcceptDrops(true);
        // The window is the filter's Qt parent and deletes it, so no pointer to it is kept here.
        window->installEventFilter(new DropFilter(*this, window));
    }
    return CreateBars();
}

bool CMainFrame::CreateBars()
{
    // Set before the tool bar is made, so that the pictures can be found once its buttons ask for
    // them.
    fw::CToolBar::SetImageProvider(ToolbarImage);
    if (!m_wndToolBar.Create(this) ||
        !m_wndToolBar.SetButtons(kToolbarButtons, static_cast<int>(std::size(kToolbarButtons)), kIdrMainFrame))
        return false;
    // The builder function fills m_pCfStatusBtn through a reference while the bar is being
    // created; until then the pointer is null, which is why its users test it.
    if (!m_wndDlgBar.Create(this, [this](fw::DialogBuilder& b) { BuildMeasurementBar(b, m_pCfStatusBtn); },
                            fw::AFX_IDW_DIALOGBAR))
        return false;
    if (m_pCfStatusBtn)
        m_pCfStatusBtn->SetFaceColor(CCfStatusBtn::kButtonFace);
    static constexpr unsigned kIndicators[] = {fw::ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 1))
        return false;
    // Comes last because it writes into the fields of the measurement bar, which must exist by
    // now.
    ResetDialogBar();
    return true;
}

void CMainFrame::OnInitMenuPopup(fw::CMenu* popup, unsigned index, bool sysMenu)
{
    EditFramePopup(popup);
    if (fw::CWinApp* app = fw::AfxGetApp(); app && app->m_pDocManager)
        ExpandRecentFileItems(popup, app->m_pDocManager->RecentFiles());
    // The base class runs after both edits, so it works on the popup's final items.
    fw::CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMainFrame::OnInitMenu(fw::CMenu* menu)
{
    if (!menu)
        return;
    AttachFormatMenu(*menu);
    const bool hasUnitItem = menu->FindAction(tablecmd::kUnitMenu, fw::MF_BYCOMMAND) != nullptr;
    // The item must both exist and have a caption before the unit popup is attached to it.
    if (hasUnitItem && !menu->GetMenuString(tablecmd::kUnitMenu, fw::MF_BYCOMMAND).IsEmpty()) {
        // The popup lives on in the menu; the unit menu object only builds it.
        CKivUnitMenu units;
        units.AttachToItem(*menu, tablecmd::kUnitMenu);
        units.Detach();
    }
}

void CMainFrame::OnDropFiles(const std::vector<fw::CString>& paths)
{
    fw::CWinApp* app = fw::AfxGetApp();
    if (!app)
        return;
    // The result of each open is ignored, so one file that fails does not keep the rest from being
    // opened.
    for (const fw::CString& path : paths)
        app->OpenDocumentFile(path);
}

// --- the measurement bar ---------------------------------------------------------------

void CMainFrame::ResetDialogBar()
{
    // Zero times blank the trigger field and clear the planned end; mode -1 lies outside the named
    // range and blanks the mode field.
    UpdateTriggerStatus(0.0, 0.0, -1);
    m_wndDlgBar.SetDlgItemText(IDC_COUNT_OR_ELAPSED, "");
    if (m_pCfStatusBtn)
        m_pCfStatusBtn->SetStatus(0, -1);
    CKeisokuPanelWnd* panel = MeasureCommands().PanelWindow();
    // Without an open panel this is false, and a project with one box gives false too; two boxes
    // give true, which enables the card status command in OnUpdateCfStatus.
    m_bMultiUnit = panel && panel->Document().GetBoxArray().GetBoxCount() > 1;
}

void CMainFrame::ShowWaitingText(bool on)
{
    m_wndDlgBar.SetDlgItemText(IDC_COUNT_OR_ELAPSED, on ? fw::LoadStringText(IDS_WAITING_MEASURE) : fw::CString());
}

void CMainFrame::ShowRecordCount(long count, bool writing)
{
    fw::CString text = fw::Format("%d", static_cast<int>(count));
    if (writing)
        text += fw::LoadStringText(IDS_WRITING_SUFFIX);
    m_wndDlgBar.SetDlgItemText(IDC_COUNT_OR_ELAPSED, text);
}

void CMainFrame::UpdateTriggerStatus(double start, double end, int mode)
{
    constexpr int kFreeRun = 2;
    // A free run has no planned end even when an end time is passed. The 0 tells ShowElapsedTime
    // to skip its comparison, while the end time is still displayed below.
    m_plannedEnd = mode == kFreeRun ? 0.0 : end;
    if (start > 0) {
        if (end > 0) {
            // OLE dates count in days, so a start of 45000.25 and an end of 45000.75 give a span
            // of 0.5, or twelve hours.
            m_plannedSpan = end - start;
            m_plannedDuration = FormatDuration(m_plannedSpan);
            m_wndDlgBar.SetDlgItemText(IDC_TRIGGER_TIMES,
                                       fw::Format("%s - %s", FormatTriggerTime(start), FormatTriggerTime(end)));
        } else {
            m_wndDlgBar.SetDlgItemText(IDC_TRIGGER_TIMES, fw::Format("%s", FormatTriggerTime(start)));
            m_plannedDuration = "0:00:00";
            m_plannedSpan = 0.0;
        }
    } else {
        // Only the text is cleared here; the planned span and duration keep the values of the
        // previous call. After ResetDialogBar the old span does no harm, because the planned end
        // is 0 then.
        m_wndDlgBar.SetDlgItemText(IDC_TRIGGER_TIMES, "");
    }
    fw::CString caption;
    // Codes outside 0 to 8 have no name to look up and leave the caption empty.
    if (mode >= 0 && mode <= 8)
        GetMeasureModeName(static_cast<unsigned>(mode), caption);
    m_wndDlgBar.SetDlgItemText(IDC_MEASURE_MODE, caption);
}

void CMainFrame::ShowElapsedTime(double start, std::optional<double> span, bool writing)
{
    // A given span is shown as it is and `start` is then ignored; otherwise the time runs from
    // `start` to the present clock time, in days.
    const double elapsed = span ? *span : fw::COleDateTime::GetCurrentTime().m_dt - start;
    fw::CString text = FormatDuration(elapsed);
    // Both sides are rounded to whole seconds, 86400 to the day, because differences of fractional
    // days rarely fall exactly on a second. With a planned span of 0.5 (43200 s), an elapsed
    // 43199.6 s already counts as the end, while 43199.4 s does not.
    const bool reachedEnd =
        m_plannedEnd > 0 && std::llround(elapsed * 86400.0) >= std::llround(m_plannedSpan * 86400.0);
    if (writing || reachedEnd)
        text += fw::LoadStringText(IDS_WRITING_SUFFIX);
    m_wndDlgBar.SetDlgItemText(IDC_COUNT_OR_ELAPSED, text);
}

void CMainFrame::UpdateCfStatus(int statusCode, const CBoxArray* system)
{
    // Without a box array the space is -1, the same value ResetDialogBar passes for no reading.
    const int space = system ? static_cast<uint16_t>(system->GetMinFileSpace()) : -1;
    if (m_pCfStatusBtn)
        m_pCfStatusBtn->SetStatus(statusCode, static_cast<int16_t>(space));
}

void CMainFrame::SetEditLockToolbar(bool locked)
{
    // Repeated reports of the same state stop here, which spares reloading the bitmap and an
    // immediate repaint of the window.
    if (locked == m_bEditLock)
        return;
    m_bEditLock = locked;
    m_wndToolBar.LoadBitmap(locked ? kIdrEditLockedToolbar : kIdrMainFrame);
    if (QWidget* w = Widget())
        w->repaint();
}

// --- bars and windows -------------------------------------------------------------------------

void CMainFrame::ToggleBar(fw::CControlBar& bar)
{
    if (QWidget* w = bar.Widget())
        w->setVisible(!w->isVisible());
}

namespace {

void CheckVisible(fw::CCmdUI* ui, fw::CControlBar& bar)
{
    // isHidden looks at the bar's own state, so a bar that merely waits for the main window to
    // appear is still checked. A bar without a widget is unchecked.
    ui->SetCheck(bar.Widget() && !bar.Widget()->isHidden() ? 1 : 0);
}

} // namespace

void CMainFrame::OnUpdateViewToolBar(fw::CCmdUI* ui)
{
    CheckVisible(ui, m_wndToolBar);
}

void CMainFrame::OnUpdateViewStatusBar(fw::CCmdUI* ui)
{
    CheckVisible(ui, m_wndStatusBar);
}

void CMainFrame::OnUpdateViewTriggerBar(fw::CCmdUI* ui)
{
    CheckVisible(ui, m_wndDlgBar);
}

void CMainFrame::OnUpdateCfStatus(fw::CCmdUI* ui)
{
    ui->Enable(m_bMultiUnit);
    // The check mark is removed along with the enabling, so that a greyed command does not keep a
    // mark from an earlier project.
    if (!m_bMultiUnit)
        ui->SetCheck(0);
}

void CMainFrame::OnFilePrintSetup()
{
    fw::RunPrintSetup(this);
}

// A window whose view has no printing of its own says so instead of
// leaving the command without an answer.
void CMainFrame::OnPrintUnavailable()
{
    fw::AfxMessageBox(fw::kIdpFailedToStartPrint, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

void CMainFrame::OnPreviewUnavailable()
{
    fw::AfxMessageBox(fw::kIdpCommandFailure, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

void CMainFrame::OnUpdatePrintUnavailable(fw::CCmdUI* ui)
{
    // With a document active the commands stay enabled although nothing can be printed here, so
    // that choosing one brings up the message.
    ui->Enable(GetActiveDocument() != nullptr);
}

void CMainFrame::OnMeterVerup()
{
    CMeterVerupDlg dlg(this);
    dlg.DoModal();
}

void CMainFrame::OnUpdateMeterVerup(fw::CCmdUI* ui)
{
    // The update takes the application's one link, which an open panel
    // holds.
    fw::CMDIChildWnd* child = MDIGetActive();
    // A missing child window, document or template carries through as null, and the command ends
    // up greyed.
    fw::CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    const fw::CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
    ui->Enable(!OpenPanel() && tmpl && tmpl->GetResourceId() == kIdrProjectType);
}
