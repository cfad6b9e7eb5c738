/*
 * Runs the graph dialogs without a user and checks what they show and what they write back. Each
 * test fills a dialog from a record and registers a handler under the dialog's identifier. DoModal
 * then runs that handler, which works the controls and ends the dialog with OK or Cancel. The
 * scale and grid dialogs return their values through a separate store call after OK, while the
 * line and fill dialog writes straight into the style it was given.
 */
#include "chart/model/GrFrameRec.h"
#include "chart/model/KivGraphDraw.h"
#include "framework/core/Services.h"
#include "graphdoc/views/GraphGrid.h"
#include "graphdoc/views/ScaleDlg.h"
#include "tests/support/ui/DialogFixture.h"

namespace {

using appuitest::Click;

class GraphDialogsTest : public appuitest::DialogFixture {};

// A control that does not exist counts as not hidden. Expecting true therefore also proves that
// the control is there, but expecting false does not.
bool Hidden(fw::CDialog& d, int id)
{
    fw::CWnd* w = d.GetDlgItem(id);
    return w && w->Widget() && w->Widget()->isHidden();
}

// A logarithmic axis has no step: its step and sub-division boxes go,
// and their captions with them.
TEST_F(GraphDialogsTest, LogarithmicStylesHideTheirStepsWithTheirCaptions)
{
    struct Shown {
        const char* style;
        int index;
        bool xSteps;
        bool ySteps;
    };
    // The plain X-Y style comes last on purpose: the rows before it have hidden both pairs of
    // steps, so this row shows that they come back. The array is static, which lets the handler
    // use it without a capture.
    static constexpr Shown kStyles[] = {
        {"Log-Log", 1, false, false}, {"LogX-Y", 2, false, true}, {"X-LogY", 3, true, false}, {"X-Y", 0, true, true}};
    CKivGraphDraw draw;
    CScaleDlg dialog;
    dialog.LoadScales(draw);
    dialogs.On(CScaleDlg::IDD, [](fw::CDialog& d) {
        auto* style = d.GetDlgItemAs<fw::CComboBox>(CScaleDlg::IDC_STYLE);
        for (const Shown& row : kStyles) {
            SCOPED_TRACE(row.style);
            style->UserSelect(row.index);
            for (int field : {CScaleDlg::IDC_X_STEP, CScaleDlg::IDC_X_SUB}) {
                EXPECT_EQ(Hidden(d, field), !row.xSteps) << field;
                EXPECT_EQ(Hidden(d, CScaleDlg::LabelOf(field)), !row.xSteps) << field;
            }
            for (int field : {CScaleDlg::IDC_Y_STEP, CScaleDlg::IDC_Y_SUB}) {
                EXPECT_EQ(Hidden(d, field), !row.ySteps) << field;
                EXPECT_EQ(Hidden(d, CScaleDlg::LabelOf(field)), !row.ySteps) << field;
            }
        }
        // The loop ended on X-Y, so LogX-Y is picked again to have something other than the plain
        // style to store.
        style->UserSelect(2);
        Click(d, fw::IDOK);
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    dialog.StoreScales(draw);
    // The position in the list and the stored number differ: entry 2, LogX-Y, is stored as scale
    // type 3. Code that writes the list index directly would save the wrong scale.
    EXPECT_EQ(draw.Scale().m_scaleType, 3);
}

// With auto-scroll the right end follows the data: its box and caption go,
// and the left end's box, holding the width, is captioned as the range.
TEST_F(GraphDialogsTest, AutoScrollShowsThePlotRangeInsteadOfTheEnds)
{
    CKivGraphDraw draw;
    // Auto-scroll is switched on before LoadScales, which is where the dialog takes its settings
    // from the graph.
    draw.m_autoScroll = 1;
    CScaleDlg dialog;
    dialog.LoadScales(draw);
    dialogs.On(CScaleDlg::IDD, [](fw::CDialog& d) {
        EXPECT_TRUE(Hidden(d, CScaleDlg::IDC_X_MAX));
        EXPECT_TRUE(Hidden(d, CScaleDlg::LabelOf(CScaleDlg::IDC_X_MAX)));
        EXPECT_FALSE(Hidden(d, CScaleDlg::IDC_X_MIN));
        EXPECT_EQ(d.GetDlgItem(CScaleDlg::LabelOf(CScaleDlg::IDC_X_MIN))->GetWindowText(), fw::CString("作図範囲"));
        Click(d, fw::IDCANCEL);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

// A sub-division count of 30001 is refused with a prompt when OK is pressed.
TEST_F(GraphDialogsTest, SubdivisionsOutOfRangeAreRefused)
{
    CKivGraphDraw draw;
    CScaleDlg dialog;
    dialog.LoadScales(draw);
    services.prompt.ExpectText("", fw::IDOK);
    dialogs.On(CScaleDlg::IDD, [](fw::CDialog& d) {
        d.GetDlgItem(CScaleDlg::IDC_X_SUB)->SetWindowText("30001");
        Click(d, fw::IDOK);
        // A refused OK leaves the dialog open. The handler then has to cancel, which is also why
        // DoModal returns IDCANCEL below.
        EXPECT_FALSE(d.IsEnded());
        Click(d, fw::IDCANCEL);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
}

// Loads a frame record, changes one grid width and stores it again. The tick side takes another
// form in the dialog, where top-left is entry 1, and has to be turned back on storing.
TEST_F(GraphDialogsTest, GridRoundTripsTheFrameRecord)
{
    GrFrameRec frame;
    frame.m_xTickSide = GrFrameRec::kSideTopLeft;
    frame.m_tickColor = 9;
    // The dialog test never touches this field or the tick colour. Their odd values show that both
    // survive the round trip.
    frame.m_reserved = 77;
    CGraphGrid dialog;
    dialog.LoadFrame(frame);
    EXPECT_EQ(dialog.m_tickSideX, 1);
    dialogs.On(CGraphGrid::IDD, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemAs<fw::CComboBox>(CGraphGrid::IDC_TICK_SIDE_X)->GetCurSel(), 1);
        d.GetDlgItemAs<fw::CComboBox>(CGraphGrid::IDC_MAIN_X)->UserSelect(3);
        Click(d, fw::IDOK);
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    // Storing goes into a copy of the loaded record, so a field that StoreFrame leaves alone keeps
    // its earlier value instead of a default.
    GrFrameRec stored = frame;
    dialog.StoreFrame(stored);
    EXPECT_EQ(stored.m_xGridMajorWidth, 3);
    EXPECT_EQ(stored.m_xTickSide, GrFrameRec::kSideTopLeft);
    EXPECT_EQ(stored.m_tickColor, 9);
    EXPECT_EQ(stored.m_reserved, 77);
}

} // namespace

#include "graphdoc/views/LineFillDlg.h"

namespace {

// The dialog works on the style passed to it, so the changes appear there once OK has closed it.
TEST_F(GraphDialogsTest, LineFillWritesTheFrameStyleOnOk)
{
    CDrawObjPrf style;
    style.m_sides = CDrawObjPrf::kTop;
    style.m_penWidth = 2;
    CLineFillDlg dialog(style, true);
    dialogs.On(CLineFillDlg::IDD, [](fw::CDialog& d) {
        auto* transparent = d.GetDlgItemAs<fw::CButton>(CLineFillDlg::IDC_TRANSPARENT);
        EXPECT_TRUE(appuitest::Enabled(d, CLineFillDlg::IDC_SHADOW));
        // Checking transparency switches the shadow control off. It was enabled just before, so
        // the change comes from this click.
        Click(d, CLineFillDlg::IDC_TRANSPARENT);
        EXPECT_EQ(transparent->GetCheck(), 1);
        EXPECT_FALSE(appuitest::Enabled(d, CLineFillDlg::IDC_SHADOW));
        // The sides are separate bits. The top was set at the start, and clicking left adds its
        // bit without clearing the other.
        Click(d, CLineFillDlg::IDC_LEFT);
        d.GetDlgItem(CLineFillDlg::IDC_WIDTH)->SetWindowText("4");
        Click(d, fw::IDOK);
        return 0;
    });
    ASSERT_EQ(dialog.DoModal(), fw::IDOK);
    EXPECT_EQ(style.m_sides, CDrawObjPrf::kTop | CDrawObjPrf::kLeft);
    EXPECT_EQ(style.m_penWidth, 4);
    EXPECT_EQ(style.m_transparent, 1);
}

// With false as the second argument, the transparency box is disabled while the fill colour stays
// available.
TEST_F(GraphDialogsTest, LineFillWithoutTransparencyDisablesIt)
{
    CDrawObjPrf style;
    CLineFillDlg dialog(style, false);
    dialogs.On(CLineFillDlg::IDD, [](fw::CDialog& d) {
        EXPECT_FALSE(appuitest::Enabled(d, CLineFillDlg::IDC_TRANSPARENT));
        EXPECT_TRUE(appuitest::Enabled(d, CLineFillDlg::IDC_FILL_COLOR));
        Click(d, fw::IDCANCEL);
        return 0;
    });
    // The dialog holds the style itself, so a copy is needed to tell whether cancelling left the
    // sides unchanged.
    const CDrawObjPrf before = style;
    EXPECT_EQ(dialog.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(style.m_sides, before.m_sides);
}

} // namespace
