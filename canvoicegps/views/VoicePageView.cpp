#include "canvoicegps/views/VoicePageView.h"

#include "canvoicegps/views/CanCommandIds.h"
#include "canvoicegps/voice/VoiceListObj.h"
#include "common/tank/DataTankObject.h"
#include "data/views/KivDataViewBase.h"
#include "docbase/doc/UpdateHints.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "framework/core/DateTime.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/core/StringTable.h"
#include "grid/views/GridPane.h"
#include "project/views/ProjectBaseView.h"
#include "project/views/pages/MMAGrid.h"

#include <cmath>
#include <memory>

namespace {

constexpr unsigned kIdsFileName = 501;  // "ファイル名"
constexpr int32_t kTimeColumn = 1;

void EnsureVoiceMenu(unsigned id)
{
    using M = fw::MenuResource;
    if (fw::FindMenuResource(id))
        return;
    fw::RegisterMenuResource(
        id, M::Popup("", {M::Popup("", {M::Item("コピー(&C)", fw::ID_EDIT_COPY), M::Separator(),
                                        M::Item("音声の再生", cancmd::kVoicePlay),
                                        M::Item("音声の停止", cancmd::kVoiceStop), M::Separator(),
                                        M::Item("音声ファイル名の変更...", cancmd::kVoiceRename), M::Separator(),
                                        M::Item("計測履歴の更新...", prjcmd::kHistoryUpdate),
                                        M::Item("テキストで保存...", tablecmd::kTextSave)})}));
}

} // namespace

// The command table of a class template, spelled out as FW_BEGIN_COMMANDS
// writes it for a class.
template <class PageBase>
const fw::detail::CmdMap* CVoicePageView<PageBase>::GetCommandMap() const
{
    return GetThisCommandMap();
}

template <class PageBase>
const fw::detail::CmdMap* CVoicePageView<PageBase>::GetThisCommandMap()
{
    using ThisClass_ = CVoicePageView;
    using BaseClass_ = PageBase;
    static const fw::detail::CmdEntry entries_[] = {
        FW_ON_COMMAND(cancmd::kVoicePlay, &CVoicePageView::OnPlay)
        FW_ON_UPDATE(cancmd::kVoicePlay, &CVoicePageView::OnUpdatePlay)
        FW_ON_COMMAND(cancmd::kVoiceStop, &CVoicePageView::OnStop)
        FW_ON_UPDATE(cancmd::kVoiceStop, &CVoicePageView::OnUpdateStop)
        FW_ON_COMMAND(cancmd::kVoiceRename, &CVoicePageView::OnRename)
        FW_ON_UPDATE(cancmd::kVoiceRename, &CVoicePageView::OnUpdateRename)
    FW_END_COMMANDS

template <class PageBase>
CVoicePageView<PageBase>::CVoicePageView()
{
    this->m_nContextMenuId = static_cast<int32_t>(kContextMenu);
    this->ReplaceGrid(std::make_unique<CMMAGrid>(this));
    EnsureVoiceMenu(kContextMenu);
}

template <class PageBase>
CVoicePageView<PageBase>::~CVoicePageView() = default;

template <class PageBase>
fw::CString CVoicePageView<PageBase>::TankName(int index) const
{
    CVoiceListObj* list = VoiceList();
    CDataTankObject* tank = list ? list->Tanks().GetObjectAt(index) : nullptr;
    return tank ? tank->GetName() : fw::CString();
}

template <class PageBase>
int32_t CVoicePageView<PageBase>::LastIndex() const
{
    CVoiceListObj* list = VoiceList();
    return list ? list->GetMaxIndex() : -1;
}

template <class PageBase>
void CVoicePageView<PageBase>::SetUsedExtents()
{
    auto* grid = dynamic_cast<CZELGridEX*>(this->GetGrid());
    CVoiceListObj* list = VoiceList();
    if (!grid || !list)
        return;
    grid->SetUsedExtent(0, list->Tanks().GetSize() - 1);
    grid->SetUsedExtent(1, LastIndex());
}

template <class PageBase>
void CVoicePageView<PageBase>::OnInitialUpdate()
{
    PageBase::OnInitialUpdate();
    AttachVoiceStyle();
    SetUsedExtents();
    FitColumnsToTexts();
}

template <class PageBase>
void CVoicePageView<PageBase>::FitColumnsToTexts()
{
    FitVoiceColumnsToTexts(this->GetGrid(), LastIndex(), kTimeColumn);
}

template <class PageBase>
void CVoicePageView<PageBase>::OnUpdate(fw::CView* sender, intptr_t hint, fw::CObject* hintObject)
{
    if (hint == kHintRepaint)
        return;
    if (hint == kHintVoiceListChanged) {
        SetUsedExtents();
        FitColumnsToTexts();
        if (this->GetGrid())
            this->GetGrid()->RedrawPanes();
        return;
    }
    if (hint == kHintDataChanged) {
        auto* data = dynamic_cast<CUpdateKivData*>(hintObject);
        if (data && data->m_pDocument == this->GetDocument() &&
            (data->IsSentBy(this->GetDocument(), this->GetRuntimeClass()) || data->m_changeFlags == 512 ||
             data->m_changeFlags == 16) &&
            this->GetGrid())
            this->GetGrid()->RedrawPanes();
        return;
    }
    PageBase::OnUpdate(sender, hint, hintObject);
}

template <class PageBase>
bool CVoicePageView<PageBase>::GetColumnHeaderText(fw::CString& text, int32_t col, int32_t, int)
{
    switch (col) {
    case 0: text = fw::LoadStringText(kIdsFileName); break;
    case 1: text = TankName(0); break;
    case 2: text = ThirdColumnCaption(); break;
    default: text.Empty(); break;
    }
    return true;
}

template <class PageBase>
bool CVoicePageView<PageBase>::GetSheetText(fw::CString& text, int32_t col, int32_t row, int)
{
    text.Empty();
    CVoiceListObj* list = VoiceList();
    if (!list || row < 0 || row > LastIndex())
        return true;
    switch (col) {
    case 0: text = list->IsPlayable(row) ? list->GetFileName(row) : UnplayableText(*list, row); break;
    case 1: {
        const double date = list->GetRecordDate(row);
        if (date != HUGE_VAL)
            text = fw::COleDateTime(date).Format(kVoiceTimeFormat);
        break;
    }
    case 2: GetThirdColumnText(text, row); break;
    default: break;
    }
    return true;
}

template <class PageBase>
void CVoicePageView<PageBase>::OnSheetDoubleClick(int32_t row, int32_t col, unsigned, fw::CPoint)
{
    if (col == 0)
        OnCellButton(col, row);
}

template <class PageBase>
void CVoicePageView<PageBase>::OnCheckBoxClick(int32_t col, int32_t row, fw::CPoint)
{
    if (col == 0)
        OnCellButton(col, row);
}

template <class PageBase>
void CVoicePageView<PageBase>::OnCellButton(int32_t, int32_t row)
{
    if (CVoiceListObj* list = VoiceList())
        m_player.Toggle(*list, DataFolder(), row);
}

template <class PageBase>
void CVoicePageView<PageBase>::OnPlay()
{
    CZELGridPane* sheet = this->GetGrid() ? this->GetGrid()->GetSheetPane() : nullptr;
    if (!sheet)
        return;
    const CCellIndices cur = sheet->GetCurrentCell();
    if (cur.row >= 0 && !m_player.IsPlaying())
        OnCellButton(0, cur.row);
}

template <class PageBase>
void CVoicePageView<PageBase>::OnStop()
{
    m_player.Stop();
}

template <class PageBase>
void CVoicePageView<PageBase>::OnUpdatePlay(fw::CCmdUI* ui)
{
    ui->Enable(m_player.CanPlay(this->GetGrid() ? this->GetGrid()->GetSelection() : CCellRange{}, LastIndex()));
}

template <class PageBase>
void CVoicePageView<PageBase>::OnUpdateStop(fw::CCmdUI* ui)
{
    ui->Enable(m_player.IsPlaying());
}

template <class PageBase>
void CVoicePageView<PageBase>::OnUpdateRename(fw::CCmdUI* ui)
{
    ui->Enable(m_player.CanRename(this->GetGrid() ? this->GetGrid()->GetSelection() : CCellRange{}, LastIndex()));
}

template <class PageBase>
void CVoicePageView<PageBase>::OnRename()
{
    CVoiceListObj* list = VoiceList();
    if (!list || m_player.IsPlaying() || !this->GetGrid())
        return;
    const CCellRange sel = this->GetGrid()->GetSelection();
    if (!sel.IsValid())
        return;
    RenameVoiceRows(this, *list, sel.top, sel.bottom, [this](int32_t row) { return RecordingFolder(row); },
                    kIdsExists);
    this->GetDocument()->UpdateAllViews(nullptr, kHintVoiceListChanged);
    AfterRename();
}

template class CVoicePageView<CProjectBaseView>;
template class CVoicePageView<CKivDataViewBase>;
