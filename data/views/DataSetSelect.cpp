/*
 * Asks for a thinning count and for a range of samples. Both questions bring their limits into a
 * valid order before a dialog opens, and a cancelled one leaves the caller's values alone.
 */
#include "data/views/DataSetSelect.h"

#include "data/model/KivDataDoc.h"
#include "data/views/KivDataFrame.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogBuilder.h"
#include "instrument/ADSetPrf.h"

#include <algorithm>

FW_IMPLEMENT_DYNAMIC(CMabikiDlg, fw::CDialog)

void CMabikiDlg::BuildControls(fw::DialogBuilder& b)
{
    SetWindowText("間引き");
    b.Static(static_cast<int>(fw::IDC_STATIC), "間引きデータ数");
    b.Edit(kIdCount);
    b.Row();
    b.Static(static_cast<int>(fw::IDC_STATIC), "この操作の結果を元に戻すことはできません。");
    b.Row();
    b.OkCancel("OK", "キャンセル");
}

void CMabikiDlg::DoDataExchange(fw::CDataExchange* dx)
{
    fw::DDX_Text(dx, kIdCount, m_nCount);
    // The upper bound is raised to 1 if needed, so that the range is not reversed.
    fw::DDV_MinMaxInt(dx, m_nCount, 1, std::max(m_nUpper, 1));
}

int AskThinningCount(int upperBound)
{
    // Nothing to thin: no dialog opens, and the answer is the same as for cancel.
    if (upperBound < 1)
        return -1;
    CMabikiDlg dlg;
    dlg.m_nUpper = upperBound;
    return dlg.DoModal() == fw::IDOK ? dlg.m_nCount : -1;
}

bool AskRowRange(CKivDataDoc& doc, int32_t& first, int32_t& last, std::function<void(int32_t, int32_t)> apply)
{
    IRowRangeDialog& dialog = fw::Required<IRowRangeDialog>("The row range dialog");
    const CADSetPrf& ad = doc.GetAdSet();
    RowRangeRequest request;
    request.count = std::max(ad.m_nNum, 1);
    // First is clamped before last, whose lower bound it is. With 100 samples, 0..500 becomes
    // 1..100 and 80..20 becomes 80..80.
    request.first = std::clamp(first, 1, request.count);
    request.last = std::clamp(last, request.first, request.count);
    request.clockMs = ad.m_dClk;
    // With the external clock times are counted in samples.
    const double factor = ad.GetUnitFactor(-1);
    // A clock of 5 and a factor of 1000 give 0.005 per sample. A factor of 0 or less would spoil
    // the division, so it falls back to 1.
    request.timePerSample = ad.UsesExternalClock() || factor <= 0 ? 1.0 : ad.m_dClk / factor;
    request.timeUnit = TimeUnitCaption(ad.GetUnitCaptionId());
    request.apply = std::move(apply);
    if (!dialog.Run(request))
        return false;
    first = request.first;
    last = request.last;
    return true;
}
