/*
 * Connects the shared voice page to the project document, which supplies the voice list, data
 * folder and table style. Without a document the list is null, the folders are empty and no style
 * is attached.
 */
#include "canvoicegps/views/PrjVoiceView.h"

#include "canvoicegps/voice/VoiceListObj.h"
#include "framework/core/FileSystem.h"
#include "framework/core/StringTable.h"
#include "project/model/KIV5980Doc.h"

FW_IMPLEMENT_DYNCREATE(CPrjVoiceView, CProjectBaseView)

namespace {

constexpr unsigned kIdsFolder = 817;  // "保存先"

} // namespace

CPrjVoiceView::CPrjVoiceView() = default;

CPrjVoiceView::~CPrjVoiceView() = default;

CVoiceListObj* CPrjVoiceView::VoiceList() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? &doc->GetVoiceList() : nullptr;
}

fw::CString CPrjVoiceView::DataFolder() const
{
    CKIV5980Doc* doc = GetProjectDoc();
    return doc ? doc->GetDataFolder() : fw::CString();
}

fw::CString CPrjVoiceView::RecordingFolder(int32_t row) const
{
    CVoiceListObj* list = VoiceList();
    // The sub-folder comes from the row itself, so recordings of one list can lie in different
    // folders.
    return list ? fw::fs::PathJoin(DataFolder(), list->GetFolderName(row)) : fw::CString();
}

void CPrjVoiceView::AttachVoiceStyle()
{
    if (CKIV5980Doc* doc = GetProjectDoc())
        SetGridStyle(doc->GetTable(CKIV5980Doc::kTabVoice));
}

fw::CString CPrjVoiceView::ThirdColumnCaption() const { return fw::LoadStringText(kIdsFolder); }

void CPrjVoiceView::GetThirdColumnText(fw::CString& text, int32_t row) const
{
    // Without a list the text stays as the caller passed it.
    if (CVoiceListObj* list = VoiceList())
        text = list->GetFolderName(row);
}
