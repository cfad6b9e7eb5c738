// The time-axis dialog: the time formats of the X labels, the time unit and
// reference time loaded and stored, the style rule, and the best reference
// time with no time series leaving the fields as they are.

#include "chart/model/GrScaleRec.h"
#include "chart/model/KivGraphDraw.h"
#include "framework/core/DateTime.h"
#include "graphdoc/views/TYScaleDlg.h"
#include "tests/support/ui/DialogFixture.h"

namespace {

using appuitest::Click;
using appuitest::Shown;

// A graph goes through LoadTimeScales, the scripted dialog and StoreTimeScales, and is then
// checked for unit, reference time, scale type and graph type. The fixture prepares time unit 2
// and the origin 2024-03-05 06:07:08, so every date field has a value of its own. The graph type
// is not edited directly: it follows from the chosen style, with log X giving 3 and linear giving
// 10.
class TYScaleDlgTest : public appuitest::DialogFixture {
protected:
    TYScaleDlgTest()
    {
        draw.SetXAxisKind(2);
        draw.SetGraphType(10);
        draw.SetTimeUnit(2);
        fw::FieldsToOleDate(2024, 3, 5, 6, 7, 8, draw.Scale().m_timeOrigin);
    }
    CKivGraphDraw draw;
};

TEST_F(TYScaleDlgTest, UnitAndReferenceTimeGoBackWithTheGraphType)
{
    dialogs.On(CTYScaleDlg::IDD, [&](fw::CDialog& d) -> int {
        auto* format = d.GetDlgItemAs<fw::CComboBox>(CScaleDlg::IDC_X_FORMAT);
        EXPECT_EQ(format->GetCount(), 9);
        // The unit is stored counted from one and the box counts from zero: unit 2 shows as row 1,
        // and choosing row 2 below stores 3.
        EXPECT_EQ(d.GetDlgItemAs<fw::CComboBox>(CTYScaleDlg::IDC_TIME_UNIT)->GetCurSel(), 1);
        EXPECT_EQ(d.GetDlgItemText(CTYScaleDlg::IDC_YEAR), "2024");
        EXPECT_EQ(d.GetDlgItemText(CTYScaleDlg::IDC_SECOND), "8");
        // No time series: the fields stay.
        Click(d, CTYScaleDlg::IDC_BEST_REFERENCE);
        EXPECT_EQ(d.GetDlgItemText(CTYScaleDlg::IDC_YEAR), "2024");
        d.GetDlgItemAs<fw::CComboBox>(CTYScaleDlg::IDC_TIME_UNIT)->SetCurSel(2);
        d.GetDlgItem(CTYScaleDlg::IDC_HOUR)->SetWindowText("23");
        auto* style = d.GetDlgItemAs<fw::CComboBox>(CScaleDlg::IDC_STYLE);
        // UserSelect lets the dialog react to the choice: a logarithmic X axis hides the X step
        // but leaves the Y step visible.
        style->UserSelect(2);
        EXPECT_FALSE(Shown(d, CScaleDlg::IDC_X_STEP));
        EXPECT_TRUE(Shown(d, CScaleDlg::IDC_Y_STEP));
        d.OnOK();
        return fw::IDCANCEL;
    });
    CTYScaleDlg dlg;
    dlg.LoadTimeScales(draw);
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    dlg.StoreTimeScales(draw);
    EXPECT_EQ(draw.GetTimeUnit(), 3);
    fw::OleDateFields f;
    ASSERT_TRUE(fw::OleDateToFields(draw.Scale().m_timeOrigin, f));
    EXPECT_EQ(f.hour, 23);
    // Changing the hour from 6 to 23 must leave the date alone, so the day is still 5.
    EXPECT_EQ(f.day, 5);
    EXPECT_EQ(draw.Scale().m_scaleType, GrScaleRec::kLogX);
    EXPECT_EQ(draw.Info().m_graphType, 3);
}

// Starts from log Y with graph type 4, so that the linear style has to change both values.
TEST_F(TYScaleDlgTest, ALinearTimeAxisDrawsAsTheTimeLineGraph)
{
    draw.SetGraphType(4);
    draw.Scale().m_scaleType = GrScaleRec::kLogY;
    dialogs.On(CTYScaleDlg::IDD, [&](fw::CDialog& d) -> int {
        d.GetDlgItemAs<fw::CComboBox>(CScaleDlg::IDC_STYLE)->UserSelect(0);
        // Month 13 is refused with one message and the dialog stays open, so the same script can
        // correct it to 12 and confirm again.
        d.GetDlgItem(CTYScaleDlg::IDC_MONTH)->SetWindowText("13");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        d.GetDlgItem(CTYScaleDlg::IDC_MONTH)->SetWindowText("12");
        d.OnOK();
        return fw::IDCANCEL;
    });
    services.prompt.Expect(0, fw::IDOK);
    CTYScaleDlg dlg;
    dlg.LoadTimeScales(draw);
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    dlg.StoreTimeScales(draw);
    EXPECT_EQ(draw.Info().m_graphType, 10);
    EXPECT_EQ(draw.Scale().m_scaleType, GrScaleRec::kLinear);
}

} // namespace
