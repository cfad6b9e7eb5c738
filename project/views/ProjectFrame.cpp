/*
 * Builds the project window from two constant tables: one lists the page groups, the other the
 * pages with their group and caption. The client creation walks the page table and gives each page
 * a splitter and a view class. On activation the frame bar is filled from the document's A/D
 * settings, and the pages and groups that need particular units are switched on or off by the
 * measuring system's profile. When such a unit is gone, the window falls back to another page, so
 * that no unavailable page stays in front.
 */
#include "project/views/ProjectFrame.h"

#include "docbase/resources/GraphCommandIds.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/Document.h"
#include "framework/ui/Controls.h"
#include "framework/ui/DialogBuilder.h"
#include "grid/views/SpredView.h"
#include "project/model/KIV5980Doc.h"
#include "project/views/PrjAmpOutView.h"
#include "project/views/PrjChDataView.h"
#include "project/views/PrjChView.h"
#include "project/views/PrjCycleTrgView.h"
#include "project/views/PrjDataCompView.h"
#include "project/views/Prj465View.h"
#include "project/views/ProjectMenus.h"
#include "project/views/PrjDataTrgView.h"
#include "project/views/pages/PrjCheckView.h"
#include "project/views/pages/ProjectPages.h"

#include <cstdio>

FW_IMPLEMENT_DYNAMIC(CProjectFrameBar, CPageFrameBar)
FW_IMPLEMENT_DYNCREATE(CProjectFrame, CPageFrame)

using namespace prjcmd;

namespace {

// These ids tie three places together: the bar creates the controls, UpdateFrameBar fills them and
// GetTimingText reads them back in display order.
constexpr int kLabelTime = 1239;
constexpr int kTimeValue = 1002;
constexpr int kTimeUnit = 1003;
constexpr int kLabelClock = 1240;
constexpr int kClockValue = 1004;
constexpr int kLabelMs = 1241;
// "編集(&E)": undo, cut, copy, paste, clear, select all.
constexpr uint16_t kTitleEditMenu = 335;
// The unit type that RefreshPageFlags counts in the profile to decide on the digital input and
// output page.
constexpr int kDigitalUnit = 7;

// The groups with the menus their arrows drop.
constexpr PageGroup kGroups[] = {
    {kGroupChannel, 139, kPageInput, "チャンネル設定"},
    {kGroupSetting, 140, kPageDataTrigger, "自動計測設定"},
    {kGroupData, 141, kPageDataList, "計測データ"},
    {kGroupHistory, 313, kPageHistory, "履歴"},
    {kGroupCan, 395, kPageCanSettings, "CAN･音声･GPS"},
};

// The pages in creation order, with their group and caption.
constexpr PageInfo kPages[] = {
    {kPageInput, kGroupChannel, "入力CH"},
    {kPageOutput, kGroupChannel, "出力CH"},
    {kPageCalc, kGroupChannel, "拡張CH"},
    {kPageFreqNo, kGroupChannel, "頻度NO"},
    {kPageDataTrigger, kGroupSetting, "データトリガ計測"},
    {kPageInterval, kGroupSetting, "インターバル計測"},
    {kPageComparator, kGroupSetting, "データコンパレータ計測"},
    {kPageCycle, kGroupSetting, "サイクルトリガ計測"},
    {kPageProgram, kGroupSetting, "プログラム計測"},
    {kPageDataList, kGroupData, "データリスト"},
    {kPageGraphList, kGroupData, "グラフリスト"},
    {kPageHistory, kGroupHistory, "計測履歴"},
    {kPageStatistics, kGroupHistory, "最大最小平均値"},
    {kPageFreqHistory, kGroupHistory, "頻度履歴"},
    {kPageCheck, kGroupHistory, "チェック結果"},
    {kPageCanSettings, kGroupCan, "基本設定"},
    {kPageCanData, kGroupCan, "CANデータ"},
    {kPageVoice, kGroupHistory, "音声履歴"},
    {kPageDigitalIO, kGroupChannel, "デジタル入出力"},
};

// A table page can be split in four; the units' form only side by side,
// each half wide enough for the form's fields.
constexpr DynamicPage kTablePage = {2, 2, 10, 10};
constexpr DynamicPage kFormPage = {1, 2, 100, 400};

// The class handed in by the caller replaces only the input page's view. Ids without a case here
// are looked up by ProjectPageClass.
const fw::CRuntimeClass* PageClass(unsigned id, const fw::CRuntimeClass* first)
{
    switch (id) {
    case kPageInput: return first ? first : FW_RUNTIME_CLASS(CPrjChView);
    case kPageOutput: return FW_RUNTIME_CLASS(CPrjAmpOutView);
    case kPageDataTrigger: return FW_RUNTIME_CLASS(CPrjDataTrgView);
    case kPageDigitalIO: return FW_RUNTIME_CLASS(CPrj465View);
    case kPageCycle: return FW_RUNTIME_CLASS(CPrjCycleTrgView);
    case kPageComparator: return FW_RUNTIME_CLASS(CPrjDataCompView);
    case kPageDataList: return FW_RUNTIME_CLASS(CPrjChDataView);
    default: return ProjectPageClass(id);
    }
}

fw::CString Number(double value, bool plain)
{
    char buf[64];
    // The plain form keeps six significant digits and the other fifteen: a third is written
    // 0.333333 or 0.333333333333333. Fifteen digits still show 0.1 as 0.1, without binary rounding
    // noise.
    if (plain)
        std::snprintf(buf, sizeof buf, "%g", value);
    else
        std::snprintf(buf, sizeof buf, "%.*g", 15, value);
    return fw::CString(buf);
}

// An unknown id gives an empty caption, so the unit field on the bar is just blank.
fw::CString TimeUnitCaption(unsigned id)
{
    switch (id) {
    case 154: return "ミリ秒間";
    case 155: return "秒間";
    case 156: return "分間";
    case 157: return "時間";
    case 837: return "サンプル";
    default: return "";
    }
}

// The self-check results: the list of records beside the record page it
// chooses.
bool FillCheckPage(fw::CSplitterWnd& splitter, fw::CDocument* document)
{
    if (!splitter.CreateView(0, 0, FW_RUNTIME_CLASS(CPrjCheckHistoryView), fw::CSize(150, 200), document) ||
        !splitter.CreateView(0, 1, FW_RUNTIME_CLASS(CPrjCheckView), fw::CSize(200, 200), document))
        return false;
    // Both panes must exist before they can be linked: the list needs the record page to show the
    // record chosen in it.
    auto* list = dynamic_cast<CPrjCheckHistoryView*>(splitter.GetPane(0, 0));
    auto* record = dynamic_cast<CPrjCheckView*>(splitter.GetPane(0, 1));
    if (!list || !record)
        return false;
    list->SetRecordPage(record);
    return true;
}

} // namespace

// ---- frame bar -----------------------------------------------------------------------------------

bool CProjectFrameBar::Create(fw::CFrameWnd* frame)
{
    // The texts start out empty and are filled by UpdateFrameBar, because their wording depends on
    // the clock source.
    return CreateBar(frame, kFrameBarId, kTitleEditMenu, [](fw::DialogBuilder& b) {
        b.Static(kLabelTime, "");
        b.Static(kTimeValue, "");
        b.Static(kTimeUnit, "");
        b.Static(kLabelClock, "");
        b.Static(kClockValue, "");
        b.Static(kLabelMs, "");
    });
}

// ---- frame ---------------------------------------------------------------------------------------

FW_BEGIN_COMMANDS(CProjectFrame, CPageFrame)
    FW_ON_COMMAND(graphcmd::kEditLock, &CProjectFrame::OnEditLock)
    FW_ON_UPDATE(graphcmd::kEditLock, &CProjectFrame::OnUpdateEditLock)
FW_END_COMMANDS

CProjectFrame::CProjectFrame() : CPageFrame(kGroups, kPages) {}

CProjectFrame::~CProjectFrame() = default;

bool CProjectFrame::Create(const fw::CString& title, unsigned menuId)
{
    // The tool bar must exist before its buttons are set below, and a failure here ends the
    // creation early.
    if (!CPageFrame::Create(title, menuId) || !CreatePageToolBar(kPageToolBarId))
        return false;
    EnsureProjectPageMenus();
    // Starts without the CAN group's button; RefreshPageFlags sets the buttons again once the
    // profile shows a CAN unit.
    SetupPageToolbar(false);
    return m_bar.Create(this);
}

const char* CProjectFrame::ButtonText(unsigned id) const
{
    switch (id) {
    case kMeterSetup: return "測定器設定...";
    case kAdSetup: return "A/D設定...";
    default: return "";
    }
}

void CProjectFrame::SetupPageToolbar(bool withCan)
{
    std::vector<unsigned> ids = {kMeterSetup, kAdSetup, kGroupChannel};
    // The CAN button stands between the channel and setting groups, so the list is built up in
    // order.
    if (withCan)
        ids.push_back(kGroupCan);
    ids.insert(ids.end(), {kGroupSetting, 0, kGroupData, kGroupHistory});
    SetPageButtons(ids);
}

bool CProjectFrame::OnCreateClient(fw::CDocument* document, const fw::CRuntimeClass* viewClass)
{
    CreatePageStack();
    for (const PageInfo& entry : kPages) {
        // This page has two different views side by side, so it is filled by its own function and
        // not from a single view class.
        if (entry.id == kPageCheck) {
            // A plain splitter of two tables.
            if (!AddPage(entry.id, std::make_unique<fw::CSplitterWnd>(), 1, 2,
                         [&](fw::CSplitterWnd& s) { return FillCheckPage(s, document); }))
                return false;
            continue;
        }
        const fw::CRuntimeClass* pageClass = PageClass(entry.id, viewClass);
        // A page without a view class is left out and the others are still made, whereas a page
        // that fails to be created stops the whole window.
        if (!pageClass)
            continue;
        bool made = false;
        // The two CAN pages get a plain splitter, and only the form among them can be split by the
        // user. The remaining pages use the grid splitter with up to four panes.
        if (entry.id == kPageCanData)
            made = AddViewPage(entry.id, FW_RUNTIME_CLASS(fw::CSplitterWnd), pageClass, document);
        else if (entry.id == kPageCanSettings)
            made = AddDynamicPage(entry.id, FW_RUNTIME_CLASS(fw::CSplitterWnd), pageClass, document, kFormPage);
        else
            made = AddDynamicPage(entry.id, FW_RUNTIME_CLASS(CZELGridSplitter), pageClass, document, kTablePage);
        if (!made)
            return false;
    }
    return HasPages();
}

// The input page's first pane becomes the active view before the base class runs its update, and
// the page is brought up afterwards. The activation comes last, so that the title, the bar and the
// page flags are taken from the document.
void CProjectFrame::InitialUpdateFrame(fw::CDocument* document, bool makeVisible)
{
    ResetLastPages();
    if (CZELGridSplitter* first = PageWindow(kPageInput))
        SetActiveView(dynamic_cast<fw::CView*>(first->GetPane(0, 0)));
    CPageFrame::InitialUpdateFrame(document, makeVisible);
    OnPageCommand(kPageInput);
    ActivateFrame(-1);
}

CKIV5980Doc* CProjectFrame::ProjectDoc() const { return dynamic_cast<CKIV5980Doc*>(GetActiveDocument()); }

// Null for a page held by a plain splitter, as the CAN and check pages are; callers must test the
// result.
CZELGridSplitter* CProjectFrame::PageWindow(unsigned id) const
{
    return dynamic_cast<CZELGridSplitter*>(PageSplitter(id));
}

bool CProjectFrame::IsGroupEnabled(unsigned group) { return group != kGroupCan || m_bCan; }

// Output and digital pages follow their own flags, the check page is always off, and any other
// page depends only on whether its group is the CAN group.
bool CProjectFrame::IsPageEnabled(unsigned id)
{
    switch (id) {
    case kPageOutput: return m_bOutput;
    case kPageDigitalIO: return m_bDigital;
    case kPageCheck: return false;
    default: return GroupOf(id) != kGroupCan || m_bCan;
    }
}

// Compares the page flags with the units in the profile and moves away from pages that have lost
// theirs. Without a document the flags stay as they are.
void CProjectFrame::RefreshPageFlags()
{
    CKIV5980Doc* doc = ProjectDoc();
    if (!doc)
        return;
    const CMeterInterfacePrf& profile = doc->GetBoxArray().GetProfile();
    bool digital = false;
    for (int i = 0; i < profile.GetCount(); ++i)
        digital = digital || profile.m_unitTypes[static_cast<size_t>(i)].CountOf(kDigitalUnit) > 0;
    m_bOutput = profile.CountOutputUnits() > 0;
    // The remembered page is replaced even when another group is showing, or a later return to the
    // channel group would open the output page. The visible page changes only if the channel group
    // is in front.
    if (!m_bOutput && GetLastPage(kGroupChannel) == kPageOutput) {
        SetLastPage(kGroupChannel, kPageInput);
        if (GetCurrentGroup() == kGroupChannel)
            OnPageCommand(kPageInput);
    }
    const bool can = profile.HasCanUnit();
    // The buttons are rebuilt only when the answer changes, so the old flag must still be in place
    // here and is overwritten just after.
    if (can != m_bCan)
        SetupPageToolbar(can);
    m_bCan = can;
    // Runs after the output test, so the remembered channel page is no longer an output page
    // without units. A remembered digital page is dealt with by the test below.
    if (!m_bCan && GetCurrentGroup() == kGroupCan)
        OnPageCommand(GetLastPage(kGroupChannel));
    m_bDigital = digital;
    if (!m_bDigital && GetLastPage(kGroupChannel) == kPageDigitalIO) {
        SetLastPage(kGroupChannel, kPageInput);
        if (GetCurrentGroup() == kGroupChannel)
            OnPageCommand(kPageInput);
    }
}

void CProjectFrame::UpdateFrameBar()
{
    CKIV5980Doc* doc = ProjectDoc();
    if (!doc)
        return;
    const CADSetPrf& ad = doc->GetBoxArray().GetADSet();
    auto set = [this](int id, const fw::CString& text) {
        // A control that is not on the bar is passed over.
        if (m_bar.GetDlgItem(id))
            m_bar.SetDlgItemText(id, text);
    };
    // The same six controls serve both clock sources, so each branch sets all of them; otherwise a
    // text from the other source would remain. With the internal clock they show a time and a
    // clock in milliseconds. With an external one they show a data count and one of two sample
    // ranges, and the last label is emptied.
    if (!ad.UsesExternalClock()) {
        set(kLabelTime, "計測時間");
        set(kLabelClock, "サンプルクロック");
        set(kLabelMs, "ミリ秒");
        set(kTimeValue, Number(ad.GetMeasureTime(ad.m_nUnit), false));
        set(kTimeUnit, TimeUnitCaption(ad.GetUnitCaptionId()));
        set(kClockValue, Number(ad.m_dClk, false));
    } else {
        set(kLabelTime, "データ数");
        set(kTimeValue, Number(ad.GetMeasureTime(ad.m_nUnit), true));
        set(kTimeUnit, TimeUnitCaption(ad.GetUnitCaptionId()));
        set(kLabelClock, "外部サンプル");
        set(kClockValue, ad.m_nExtClk == 1 ? "1ミリ秒未満" : "1ミリ秒以上");
        set(kLabelMs, "");
    }
}

void CProjectFrame::GetTimingText(fw::CString& text, char sep) const
{
    // The order here is the order in the joined text: label, value and unit of the time, then
    // those of the clock.
    static constexpr int ids[] = {kLabelTime, kTimeValue, kTimeUnit, kLabelClock, kClockValue, kLabelMs};
    JoinBarTexts(ids, sep, false, text);
}

void CProjectFrame::ActivateFrame(int showCmd)
{
    // Repeated at every activation, so changes made to the document in the meantime show up. The
    // flags may switch the page, so this is done before the base class activates the window.
    if (CKIV5980Doc* doc = ProjectDoc()) {
        SyncTitleEdit();
        UpdateFrameBar();
        RefreshPageFlags();
        SetBarReadOnly(doc->IsEditLocked());
    }
    CPageFrame::ActivateFrame(showCmd);
}

void CProjectFrame::OnEditLock()
{
    CKIV5980Doc* doc = ProjectDoc();
    if (!doc)
        return;
    doc->ToggleEditLock();
    // The state is read back from the document, so the bar follows the lock and not a count of
    // clicks.
    SetBarReadOnly(doc->IsEditLocked());
}

void CProjectFrame::OnUpdateEditLock(fw::CCmdUI* ui)
{
    CKIV5980Doc* doc = ProjectDoc();
    // Without a document the command is greyed and unchecked.
    ui->Enable(doc != nullptr);
    ui->SetCheck(doc && doc->IsEditLocked() ? 1 : 0);
}
