#pragma once

// The project window's voice page ("音声履歴"): the recordings of the
// project's voice list, each in the sub-folder of the data folder that its
// third column names, where a rename leaves it.

#include "canvoicegps/views/VoicePageView.h"
#include "project/views/ProjectBaseView.h"

class CPrjVoiceView : public CVoicePageView<CProjectBaseView> {
    FW_DECLARE_DYNCREATE(CPrjVoiceView)
public:
    CPrjVoiceView();
    ~CPrjVoiceView() override;

    bool CanEditCell(int32_t firstCol, int32_t lastCol) override { return false; }

protected:
    CVoiceListObj* VoiceList() const override;
    fw::CString DataFolder() const override;
    fw::CString RecordingFolder(int32_t row) const override;
    void AttachVoiceStyle() override;
    fw::CString ThirdColumnCaption() const override;
    void GetThirdColumnText(fw::CString& text, int32_t row) const override;
};
