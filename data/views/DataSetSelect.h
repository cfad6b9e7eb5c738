#pragma once

// The two small questions of the data-list views: how many samples to
// drop between kept ones (thinning), and which samples to select.

#include "framework/core/CString.h"
#include "framework/ui/Dialog.h"

#include <cstdint>
#include <functional>

class CKivDataDoc;

// The thinning count n (1 .. upper bound), or -1 when cancelled.
int AskThinningCount(int upperBound);

// What the range dialog of the data lists ("範囲選択") is given and gives
// back: the preset and chosen first and last sample (1-based), the sample
// count, the sampling clock in milliseconds, the time per sample in the
// record's time unit and that unit's caption.
struct RowRangeRequest {
    int32_t first = 1;
    int32_t last = 1;
    int32_t count = 1;
    double clockMs = 1.0;
    double timePerSample = 1.0;
    fw::CString timeUnit;
    // Selects a range while the dialog stays open ("適用").
    std::function<void(int32_t first, int32_t last)> apply;
};

// The range dialog lives above the data views; the program installs it
// (fw::Install<IRowRangeDialog>).
struct IRowRangeDialog {
    virtual ~IRowRangeDialog() = default;
    // True with the chosen range on OK.
    virtual bool Run(RowRangeRequest& request) = 0;
};

// The document's samples and clock around the preset first..last; false
// when cancelled or no dialog is installed.
bool AskRowRange(CKivDataDoc& doc, int32_t& first, int32_t& last,
                 std::function<void(int32_t, int32_t)> apply = {});

class CMabikiDlg : public fw::CDialog {
    FW_DECLARE_DYNAMIC(CMabikiDlg)
public:
    static constexpr unsigned kTemplateId = 331;
    static constexpr int kIdCount = 1181;
    explicit CMabikiDlg(fw::CWnd* parent = nullptr) : fw::CDialog(kTemplateId, parent) {}
    void BuildControls(fw::DialogBuilder& builder) override;
    void DoDataExchange(fw::CDataExchange* dx) override;

    int32_t m_nCount = 1;
    int32_t m_nUpper = 1;
};
