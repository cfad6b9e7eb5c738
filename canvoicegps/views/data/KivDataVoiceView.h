#pragma once

// The voice page of a measurement-data window ("音声履歴"): the recordings
// found in the document's own folder, with each one's start time in seconds
// as third column. The history update finds them again; after a rename the
// open projects scan their recordings again too.

#include "canvoicegps/views/VoicePageView.h"
#include "data/views/KivDataViewBase.h"

class CKivDataVoiceView : public CVoicePageView<CKivDataViewBase> {
    FW_DECLARE_DYNCREATE(CKivDataVoiceView)
    FW_DECLARE_COMMANDS()
public:
    CKivDataVoiceView();
    ~CKivDataVoiceView() override;

    bool CanEdit() const override { return false; }
    bool CanInsertRows() override { return false; }
    CZELGridStyle* GetViewStyle() override;

    // Finds the recordings of the folder again.
    void OnHistoryUpdate();

protected:
    CVoiceListObj* VoiceList() const override;
    fw::CString DataFolder() const override;
    fw::CString RecordingFolder(int32_t row) const override;
    void AttachVoiceStyle() override;
    fw::CString ThirdColumnCaption() const override;
    void GetThirdColumnText(fw::CString& text, int32_t row) const override;
    void AfterRename() override;

private:
    void OnUpdateHistory(fw::CCmdUI* ui);
};
