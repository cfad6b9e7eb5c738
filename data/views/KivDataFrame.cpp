/*
 * Runs the window of a measurement-data document: a stack of page views chosen through family
 * buttons, with a bar above that describes the recording. OnCreateClient builds the stack from
 * kPages, taking view classes from PageClass, so classes given to SetPageClass must be registered
 * before a frame is created. UpdateToolBar decides which families and buttons appear, and it runs
 * again whenever a page is shown or the marker mode changes. UpdateBarFields fills the bar from
 * the document, and the text getters read the bar back, so they depend on it having run.
 */
#include "data/views/KivDataFrame.h"

#include "data/model/KivDataDoc.h"
#include "data/views/DataHintIds.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataEXChView.h"
#include "data/views/KivDataGraphView.h"
#include "data/views/DataViewMenus.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/DateTime.h"
#include "framework/core/Document.h"
#include "framework/ui/Controls.h"
#include "framework/ui/DialogBuilder.h"
#include "grid/views/SpredView.h"

#include <cmath>
#include <cstdio>
#include <map>

FW_IMPLEMENT_DYNAMIC(CKivDataFrameBar, CPageFrameBar)
FW_IMPLEMENT_DYNCREATE(CKivDataFrame, CPageFrame)

using namespace datacmd;

namespace {

// The families with the menus their arrows drop.
constexpr PageGroup kFamilies[] = {
    {kFamilyChannel, 314, kPageInput, "チャンネル設定"},
    {prjcmd::kGroupData, 141, prjcmd::kPageDataList, "計測データ"},
    {kFamilyCanGps, 396, kPageGps, "CAN･音声･GPS"},
};

// The pages in creation order.
constexpr PageInfo kPages[] = {
    {kPageInput, kFamilyChannel, "入力CH"},
    {kPageCalc, kFamilyChannel, "拡張CH"},
    {prjcmd::kPageDataList, prjcmd::kGroupData, "データリスト"},
    {prjcmd::kPageGraphList, prjcmd::kGroupData, "グラフリスト"},
    {kPageGps, kFamilyCanGps, "GPSデータ"},
    {kPageGpsRaw, kFamilyCanGps, "GPS生データ"},
    {kPageGpsMap, kFamilyCanGps, "GPSマップ"},
    {kPageCan, kFamilyCanGps, "CANデータ"},
    {kPageCanGraph, kFamilyCanGps, "CANグラフリスト"},
    {prjcmd::kPageVoice, kFamilyCanGps, "音声履歴"},
};

// A table page can be split in four; the map has no scroll bars and so no
// split boxes.
constexpr DynamicPage kTablePage = {2, 2, 10, 10};
constexpr DynamicPage kMapPage = {2, 2, 10, 10, false};

std::map<unsigned, const fw::CRuntimeClass*>& ExtraPages()
{
    // Being local, the map is built on the first call, which lets SetPageClass be called even
    // while other files' static objects are still being set up.
    static std::map<unsigned, const fw::CRuntimeClass*> pages;
    return pages;
}

const fw::CRuntimeClass* PageClass(unsigned id, const fw::CRuntimeClass* first)
{
    // The input page takes the class handed in by the frame's creator, if there is one. The pages
    // named here return before the map is searched, so a registration under their ids has no
    // effect. Null means that nobody supplied a class.
    switch (id) {
    case kPageInput: return first ? first : FW_RUNTIME_CLASS(CKivDataChView);
    case kPageCalc: return FW_RUNTIME_CLASS(CKivDataEXChView);
    case prjcmd::kPageDataList: return FW_RUNTIME_CLASS(CKivDataChDataView);
    case prjcmd::kPageGraphList: return FW_RUNTIME_CLASS(CKivDataGraphView);
    default: break;
    }
    const auto it = ExtraPages().find(id);
    return it == ExtraPages().end() ? nullptr : it->second;
}

fw::CString Digits15(double value)
{
    char buf[64];
    // Fifteen significant digits are what a double holds reliably, so 0.1 prints as 0.1 and not
    // with the stray digits of its binary form. The g format also drops trailing zeros.
    std::snprintf(buf, sizeof buf, "%.*g", 15, value);
    return fw::CString(buf);
}

} // namespace

fw::CString TimeUnitCaption(unsigned id)
{
    // An unknown id gives an empty caption, which simply blanks the unit field in the bar.
    switch (id) {
    case 154: return "ミリ秒間";
    case 155: return "秒間";
    case 156: return "分間";
    case 157: return "時間";
    case 837: return "サンプル";
    default: return "";
    }
}

// ---- frame bar -----------------------------------------------------------------------------------

bool CKivDataFrameBar::Create(fw::CFrameWnd* frame)
{
    const bool ok = CreateBar(frame, kFrameBarId, 0, [](fw::DialogBuilder& b) {
        b.Static(kLabelTime, "計測時間：");
        b.Static(kTimeValue, "");
        b.Static(kTimeUnit, "");
        b.Static(kLabelClock, "サンプルクロック：");
        b.Static(kClockValue, "");
        b.Static(kLabelMs, "ミリ秒");
        b.Row();
        b.Static(kLabelDate, "計測日時：");
        b.Static(kDateValue, "");
        b.Static(kLabelMethod, "計測方法：");
        b.Static(kMethodValue, "");
        b.Static(kLabelCycles, "サイクル数：").EnableWindow(false);
        b.Static(kCyclesValue, "").EnableWindow(false);
    });
    // The bar starts out read-only; ActivateFrame later sets the state again from the document's
    // edit lock.
    if (ok)
        SetEditReadOnly(true);
    return ok;
}

// ---- frame ---------------------------------------------------------------------------------------

FW_BEGIN_COMMANDS(CKivDataFrame, CPageFrame)
    FW_ON_COMMAND(graphcmd::kShowMarkers, &CKivDataFrame::OnMarkerShow)
    FW_ON_UPDATE(graphcmd::kShowMarkers, &CKivDataFrame::OnUpdateMarkerShow)
    FW_ON_COMMAND(graphcmd::kSelectMarkers, &CKivDataFrame::OnMarkerSelect)
    FW_ON_UPDATE(graphcmd::kSelectMarkers, &CKivDataFrame::OnUpdateMarkerSelect)
    FW_ON_COMMAND(graphcmd::kMarkerMenu, &CKivDataFrame::OnMarkerButton)
    FW_ON_UPDATE(graphcmd::kSpectrumGraph, &CKivDataFrame::OnUpdateSpectrum)
FW_END_COMMANDS

CKivDataFrame::CKivDataFrame() : CPageFrame(kFamilies, kPages) {}

CKivDataFrame::~CKivDataFrame() = default;

void CKivDataFrame::SetPageClass(unsigned pageId, const fw::CRuntimeClass* viewClass)
{
    // A second registration for the same page replaces the first. Frames that already exist keep
    // the views they were built with.
    ExtraPages()[pageId] = viewClass;
}

bool CKivDataFrame::Create(const fw::CString& title, unsigned menuId)
{
    if (!CPageFrame::Create(title, menuId) || !CreatePageToolBar(kToolBarId))
        return false;
    datamenu::EnsureDataViewMenus();
    // The toolbar starts without the CAN and GPS family; OnPageShown asks the document and adds it
    // when there is data.
    UpdateToolBar(false);
    return m_bar.Create(this);
}

bool CKivDataFrame::OnCreateClient(fw::CDocument* document, const fw::CRuntimeClass* viewClass)
{
    CreatePageStack();
    for (const PageInfo& entry : kPages) {
        const fw::CRuntimeClass* pageClass = PageClass(entry.id, viewClass);
        // A page without a class is left out and the others are still made, whereas a page that
        // fails to be created below aborts the whole frame. IsPageEnabled later finds the left-out
        // page by its missing window.
        if (!pageClass)
            continue;
        bool made = false;
        // The GPS page is added as a plain view page, without the split settings the others get.
        // The map can be split but uses the general splitter, while the remaining pages use the
        // grid's own.
        if (entry.id == kPageGps)
            made = AddViewPage(entry.id, FW_RUNTIME_CLASS(fw::CSplitterWnd), pageClass, document);
        else if (entry.id == kPageGpsMap)
            made = AddDynamicPage(entry.id, FW_RUNTIME_CLASS(fw::CSplitterWnd), pageClass, document, kMapPage);
        else
            made = AddDynamicPage(entry.id, FW_RUNTIME_CLASS(CZELGridSplitter), pageClass, document, kTablePage);
        if (!made)
            return false;
    }
    return HasPages();
}

void CKivDataFrame::InitialUpdateFrame(fw::CDocument* document, bool makeVisible)
{
    if (fw::CView* first = PageView(kPageInput))
        SetActiveView(first);
    CPageFrame::InitialUpdateFrame(document, makeVisible);
    // The remembered pages are set before the first page command, so that pressing the data button
    // for the first time opens the data list. The window is activated last, when a page is already
    // in place.
    SetLastPage(prjcmd::kGroupData, prjcmd::kPageDataList);
    SetLastPage(kFamilyChannel, kPageInput);
    OnPageCommand(kPageInput);
    ActivateFrame(-1);
}

// Null when there is no active document or it is of another class, so callers test the result.
CKivDataDoc* CKivDataFrame::DataDoc() const { return dynamic_cast<CKivDataDoc*>(GetActiveDocument()); }

void CKivDataFrame::OnLeavingPage(unsigned)
{
    // OnMarkerSelect toggles, so it may be called only while the mode is on; without the test,
    // leaving a page would switch the mode on.
    if (m_nMarkerMode)
        OnMarkerSelect();
}

void CKivDataFrame::OnPageShown(unsigned id)
{
    CKivDataDoc* doc = DataDoc();
    // The marker button depends on the page shown, so the buttons are rebuilt at each page change.
    UpdateToolBar(doc && doc->HasCanGpsVoiceData());
    if (id == kPageGpsMap && doc)
        doc->UpdateAllViews(nullptr, kHintMapPageShown, nullptr);
}

bool CKivDataFrame::PageHasData(unsigned id)
{
    CKivDataDoc* doc = DataDoc();
    if (!doc)
        return false;
    switch (id) {
    case prjcmd::kPageVoice: return doc->HasVoiceData();
    case kPageGps: return doc->HasGpsChannels();
    case kPageCan:
    case kPageCanGraph: return doc->HasCanTanks();
    case kPageGpsRaw: return doc->HasGpsTanks();
    case kPageGpsMap: return doc->HasGpsData();
    // Pages not listed count as having data as long as there is a document.
    default: return true;
    }
}

bool CKivDataFrame::IsGraphShown() const
{
    // The family must be tested as well as its last page, because a family remembers its page
    // while another family is on show.
    return (GetFamily() == prjcmd::kGroupData && GetLastPage(prjcmd::kGroupData) == prjcmd::kPageGraphList) ||
           (GetFamily() == kFamilyCanGps && GetLastPage(kFamilyCanGps) == kPageGps);
}

const char* CKivDataFrame::ButtonText(unsigned id) const { return id == graphcmd::kMarkerMenu ? "マーカー" : ""; }

void CKivDataFrame::UpdateToolBar(bool canGps)
{
    m_bCanGps = canGps;
    if (CKivDataDoc* doc = DataDoc(); doc && canGps) {
        unsigned page = GetCanGpsPage();
        // The tests form a chain in which each one picks up the page set by the one before, so
        // their order matters. With only CAN data and the GPS page remembered, the page goes to
        // the raw GPS page, then to the CAN page, and stays there. The voice page is the end of
        // the chain and is not tested. The map and the CAN graph list pass through unchanged.
        if (page == kPageGps && !doc->HasGpsChannels())
            page = kPageGpsRaw;
        if (page == kPageGpsRaw && !doc->HasGpsTanks())
            page = kPageCan;
        if (page == kPageCan && !doc->HasCanTanks())
            page = prjcmd::kPageVoice;
        SetCanGpsPage(page);
    }
    std::vector<unsigned> ids = {kFamilyChannel, prjcmd::kGroupData};
    if (canGps)
        ids.push_back(kFamilyCanGps);
    if (IsGraphShown())
        ids.insert(ids.end(), {0, graphcmd::kMarkerMenu});
    SetPageButtons(ids);
}

// ---- bar ---------------------------------------------------------------------------------------------

void CKivDataFrame::UpdateBarFields()
{
    CKivDataDoc* doc = DataDoc();
    if (!doc)
        return;
    const CADSetPrf& ad = doc->GetAdSet();
    auto set = [this](int id, const fw::CString& text) {
        // Fields that the bar does not have are passed over.
        if (m_bar.GetDlgItem(id))
            m_bar.SetDlgItemText(id, text);
    };
    using Bar = CKivDataFrameBar;
    // With an external clock the time between samples is not known, so the time field shows a
    // number of data and the clock field is blanked. Both branches write the labels too, so the
    // captions always match the values after a change of clock.
    if (!ad.UsesExternalClock()) {
        set(Bar::kLabelTime, "計測時間：");
        set(Bar::kLabelClock, "サンプルクロック：");
        set(Bar::kLabelMs, "ミリ秒");
        set(Bar::kTimeValue, Digits15(ad.GetMeasureTime(-1)));
        set(Bar::kClockValue, Digits15(ad.m_dClk));
        set(Bar::kDateValue, fw::COleDateTime(doc->GetStartTime()).Format("%Y/%m/%d %H:%M:%S"));
    } else {
        set(Bar::kLabelTime, "データ数");
        set(Bar::kTimeValue, fw::Format("%g", ad.GetMeasureTime(-1)));
        set(Bar::kLabelClock, "外部サンプル");
        set(Bar::kClockValue, "");
        set(Bar::kLabelMs, "");
    }
    set(Bar::kTimeUnit, TimeUnitCaption(ad.GetUnitCaptionId()));
    set(Bar::kMethodValue, doc->GetMeasureMethodText());
    // An infinite cycle count has no sensible number, so the field is left blank; otherwise the
    // count is printed without decimals, 12 as 12.
    const double cycles = doc->GetCycleCount();
    set(Bar::kCyclesValue, cycles == HUGE_VAL ? fw::CString() : fw::Format("%0.f", cycles));
}

void CKivDataFrame::GetTimingText(fw::CString& text, char separator) const
{
    using Bar = CKivDataFrameBar;
    static constexpr int ids[] = {Bar::kLabelTime, Bar::kTimeValue, Bar::kTimeUnit,
                                  Bar::kLabelClock, Bar::kClockValue, Bar::kLabelMs};
    // The text is put together from the bar's controls, not from the document, in the order of the
    // ids.
    JoinBarTexts(ids, separator, false, text);
}

void CKivDataFrame::GetRecordText(fw::CString& text, char separator) const
{
    using Bar = CKivDataFrameBar;
    static constexpr int ids[] = {Bar::kLabelDate, Bar::kDateValue, Bar::kLabelMethod,
                                  Bar::kMethodValue, Bar::kLabelCycles, Bar::kCyclesValue};
    JoinBarTexts(ids, separator, true, text);
}

void CKivDataFrame::ActivateFrame(int showCmd)
{
    // The title, fields and lock state are brought up to date before the base class shows the
    // window, so old texts do not appear first.
    if (CKivDataDoc* doc = DataDoc()) {
        SyncTitleEdit();
        UpdateBarFields();
        SetBarReadOnly(doc->IsEditLocked());
    }
    CPageFrame::ActivateFrame(showCmd);
}

// ---- enabling and markers -------------------------------------------------------------------------------

bool CKivDataFrame::IsGroupEnabled(unsigned group)
{
    if (group == prjcmd::kGroupData)
        return DataDoc() && DataDoc()->HasUsedChannels();
    if (group == kFamilyCanGps)
        return m_bCanGps;
    return true;
}

bool CKivDataFrame::IsPageEnabled(unsigned id)
{
    switch (GroupOf(id)) {
    case prjcmd::kGroupData: return DataDoc() && DataDoc()->HasUsedChannels();
    // Three things are needed: data for the family, a window that was really created for the page,
    // and data for this very page.
    case kFamilyCanGps: return m_bCanGps && PageWindow(id) && PageHasData(id);
    default: return true;
    }
}

void CKivDataFrame::OnUpdateSpectrum(fw::CCmdUI* ui)
{
    // A frequency axis needs a known sampling interval, which an external clock does not give.
    ui->Enable(DataDoc() && !DataDoc()->GetAdSet().UsesExternalClock());
}

void CKivDataFrame::OnOtherDropDown(unsigned id, const fw::CRect& button)
{
    // The main window's popup pass puts the marker menu in place of the
    // marker button's own item.
    if (id == graphcmd::kMarkerMenu)
        TrackPlaceholderUnder(graphcmd::kMarkerMenu, button);
}

void CKivDataFrame::OnMarkerButton()
{
    // Pressing the button itself opens the same menu as its arrow, placed under the button.
    OnOtherDropDown(graphcmd::kMarkerMenu, PageToolBar().GetButtonScreenRect(graphcmd::kMarkerMenu));
}

void CKivDataFrame::OnMarkerShow()
{
    CKivDataDoc* doc = DataDoc();
    if (!doc)
        return;
    doc->SetShowMarkers(!doc->IsShowingMarkers());
    // Tested after the toggle: once markers are hidden, selecting them makes no sense, so a
    // running selection mode is ended too. The hint goes out last, when both states are settled.
    if (!doc->IsShowingMarkers() && m_nMarkerMode)
        OnMarkerSelect();
    doc->UpdateAllViews(nullptr, kHintMarkersChanged, nullptr);
}

void CKivDataFrame::OnMarkerSelect()
{
    // Toggles between 0 and 1 and then passes the new mode on. The graph list page can be split,
    // so it may have several views to tell.
    m_nMarkerMode = m_nMarkerMode == 1 ? 0 : 1;
    for (fw::CView* view : PageViews(prjcmd::kPageGraphList))
        if (auto* graph = dynamic_cast<CKivDataGraphView*>(view))
            graph->SetMarkerSelectMode(m_nMarkerMode != 0);
    if (fw::CDocument* doc = GetActiveDocument())
        for (fw::POSITION pos = doc->GetFirstViewPosition(); pos;) {
            fw::CView* view = doc->GetNextView(pos);
            // A document can have views in other windows. The parent test keeps the mode to this
            // frame, since each frame holds its own.
            if (auto* follower = dynamic_cast<IMarkerModeView*>(view); follower && view->GetParentFrame() == this)
                follower->FollowMarkerMode(m_nMarkerMode);
        }
    UpdateToolBar(m_bCanGps);
}

void CKivDataFrame::OnUpdateMarkerShow(fw::CCmdUI* ui)
{
    ui->Enable(DataDoc() != nullptr);
    ui->SetCheck(DataDoc() && DataDoc()->IsShowingMarkers() ? 1 : 0);
}

void CKivDataFrame::OnUpdateMarkerSelect(fw::CCmdUI* ui)
{
    // The mode can be chosen only while markers are visible on a graph page, and the check mark is
    // dropped together with the enabling.
    const bool enable = DataDoc() && DataDoc()->IsShowingMarkers() && IsGraphShown();
    ui->Enable(enable);
    ui->SetCheck(enable && m_nMarkerMode ? 1 : 0);
}
