// The list-graph dialogs driven by control id: choices from the cells'
// menus, typed cells, the axis switch, and OK storing into the list.

#include "chart/model/GraphClasses.h"
#include "chart/model/GraphListObj.h"
#include "chart/model/ListGraphClasses.h"
#include "chart/views/ListGraphDialogsImpl.h"
#include "chart/views/ListGraphDlgs.h"
#include "chart/views/ListGraphGrids.h"
#include "common/tank/FltDataTank.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/ServiceSlot.h"
#include "framework/ui/CommonControls.h"
#include "framework/ui/Menu.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "grid/views/Grid.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/CutTexts.h"

#include <gtest/gtest.h>

namespace {

// Gives the row one series of a single zero sample. The y tank is named after the channel, and
// that name is what the dialogs show as the row's header: channel 500 appears as "ch500". Both
// tanks are released only after both AppendItem calls, so the creator's hold ends once the series
// has taken them.
void AddSeries(CListGraphDraw& row, int channel)
{
    CGraphParamArray* series = row.AddSeries(true);
    auto* x = new CFltDataTank;
    auto* y = new CFltDataTank;
    y->SetName(fw::Format("ch%d", channel));
    x->SetValue(0, 0);
    y->SetValue(0, 0);
    series->AppendItem(0, 0, x);
    series->AppendItem(0, channel, y);
    ReleaseTank(x);
    ReleaseTank(y);
}

class ListGraphDlgs : public ::testing::Test {
protected:
    void SetUp() override
    {
        kivtest::RegisterAllClasses();
        RegisterGraphClasses();
        RegisterListGraphClasses();
        // The middle row is left out of the dialogs' grids, so grid and list rows differ: grid row
        // 1 stands for list row 2. A test that used two adjacent rows could not tell the two
        // numberings apart.
        list.ShapeRows({true, false, true});
        AddSeries(*list.GetRow(0), 0);
        AddSeries(*list.GetRow(2), 500);
        for (int r : {0, 2})
            list.GetRow(r)->SetDefaultAxisTitles();
        list.RebuildAxes();
    }
    // The track hook is static and would outlive the test, so an empty one takes its place.
    void TearDown() override { fw::CMenu::SetTrackHook({}); }

    // The grid's row `row` selected, the choice `command` made from its menu.
    template <class Grid> void Choose(Grid& grid, int row, int col, unsigned command)
    {
        grid.SetSelection({row, col, row, col}, {row, col}, {row, col}, false);
        // The hook answers in place of a user at the open menu. It holds the command by value
        // because it stays set after this method returns.
        fw::CMenu::SetTrackHook([command](fw::CMenu&) { return command; });
        // OnDropDown takes the column before the row, the reverse of the cell pairs above.
        grid.OnDropDown(col, row, {0, 0});
    }

    fw::test::ScriptedDialogs dialogs;
    CListGraphDialogs impl;
    // Must stay below impl: members are destroyed in reverse order, so the installation ends
    // before the object it points to is gone.
    fw::ScopedInstall<IListGraphDialogs> installed{impl};
    CGraphListObj list;
};

TEST_F(ListGraphDlgs, DrawMethodChosenForTheSecondGridRowReachesListRowTwo)
{
    // The handler runs while EditDrawTypes has its dialog open. Its call to OnOK is what makes the
    // edit return true and reach the list.
    dialogs.On(CGraphListDrawTypeDlg::kTemplateId, [this](fw::CDialog& d) {
        auto& dlg = static_cast<CGraphListDrawTypeDlg&>(d);
        fw::CString text;
        dlg.Grid()->GetRowHeaderText(text, 0, 1, 0);
        EXPECT_EQ(text, "ch500");
        Choose(*dlg.Grid(), 1, 0, listgraphcmd::kSteps);
        dlg.Grid()->GetSheetText(text, 0, 1, 0);
        EXPECT_EQ(text, "水平線垂直線で結ぶ");
        dlg.OnOK();
        return 0;
    });
    EXPECT_TRUE(list.EditDrawTypes());
    // The choice made in grid row 1 is stored in list row 2, while row 0 keeps its draw type of 0.
    EXPECT_EQ(list.GetRow(2)->GetSeries(0)->GetStyle().drawType, 1);
    EXPECT_EQ(list.GetRow(0)->GetSeries(0)->GetStyle().drawType, 0);
}

TEST_F(ListGraphDlgs, TypedTitleTurnsItsAutomaticLabelOffAndCancelKeepsTheList)
{
    dialogs.On(CGraphListLabelDlg::kTemplateId, [](fw::CDialog& d) {
        auto& dlg = static_cast<CGraphListLabelDlg&>(d);
        fw::CString text;
        dlg.Grid()->GetRowHeaderText(text, 0, 1, 0);
        EXPECT_EQ(text, "NO1");
        // The getters take column, then row, while SetSheetText takes row, then column. Here
        // column 3 is the automatic flag of the Y title, and column 4 beside it is the title
        // itself.
        dlg.Grid()->GetSheetText(text, 3, 1, 0);
        EXPECT_EQ(text, "ON");
        EXPECT_TRUE(dlg.Grid()->SetSheetText(1, 4, "Pressure", 1));
        dlg.Grid()->GetSheetText(text, 3, 1, 0);
        EXPECT_EQ(text, "OFF");
        dlg.OnOK();
        return 0;
    });
    EXPECT_TRUE(list.EditLabels());
    EXPECT_EQ(list.GetRow(2)->m_yTitleFromSeries, 0);
    EXPECT_EQ(list.GetRow(2)->GetAxisTitle('Y')->Text(), "Pressure");
    EXPECT_EQ(list.GetRow(0)->m_yTitleFromSeries, 1);

    // The second run types over the X title of row 0 and then cancels, so the text must not reach
    // the list.
    dialogs.On(CGraphListLabelDlg::kTemplateId, [](fw::CDialog& d) {
        static_cast<CGraphListLabelDlg&>(d).Grid()->SetSheetText(0, 1, "lost", 1);
        d.OnCancel();
        return 0;
    });
    EXPECT_FALSE(list.EditLabels());
    EXPECT_NE(list.GetRow(0)->GetAxisTitle('X')->Text(), "lost");
}

TEST_F(ListGraphDlgs, ScalesSwitchAxesAndStoreTheDialogsOnValue)
{
    dialogs.On(CGraphListScaleDlg::kTemplateId, [this](fw::CDialog& d) {
        auto& dlg = static_cast<CGraphListScaleDlg&>(d);
        fw::CString text;
        dlg.Grid()->GetColumnHeaderText(text, 1, 0, 0);
        EXPECT_EQ(text, "左端値");
        // Typing the X minimum switches X auto-scale off for that row.
        EXPECT_TRUE(dlg.Grid()->SetSheetText(0, 1, "5", 1));
        dlg.Grid()->GetSheetText(text, 0, 0, 0);
        EXPECT_EQ(text, "OFF");
        // The X edit is still only in the dialog here. It has to survive the switch to Y, since
        // one OK stores both axes.
        dlg.SelectAxis(1);
        dlg.Grid()->GetColumnHeaderText(text, 1, 0, 0);
        EXPECT_EQ(text, "下端値");
        Choose(*dlg.Grid(), 1, 0, listgraphcmd::kOn);
        Choose(*dlg.Grid(), 1, 5, listgraphcmd::kFormatFixed);
        // The refused text must also leave the cell as chosen: the stored format kind is still 1
        // after OK.
        EXPECT_FALSE(dlg.Grid()->SetSheetText(1, 5, "fix", 1)) << "choices are matched exactly";
        dlg.OnOK();
        return 0;
    });
    EXPECT_TRUE(list.EditScales());
    EXPECT_EQ(list.GetRow(0)->Scale().m_x.autoMode, 0);
    EXPECT_EQ(list.GetRow(0)->Scale().m_x.minimum, 5.0);
    EXPECT_EQ(list.GetRow(2)->Scale().m_y.autoMode, 2) << "ON from this dialog follows the selection";
    tLabelFormat format;
    list.GetRow(2)->GetTickLabels('Y')->GetLabelFormat(format);
    EXPECT_EQ(format.kind, 1);
}

// The column headers of the label and scale dialogs show whole, on both
// axes of the scales.
TEST_F(ListGraphDlgs, TheLabelAndScaleHeadersShowWhole)
{
    auto headersWhole = [](CZELGrid& grid) {
        CZELGridPane* headers = grid.GetPane(kIndexColumnHeader);
        ASSERT_NE(headers, nullptr);
        // Counts the texts painted, so that an empty list of cut texts cannot pass merely because
        // nothing was drawn.
        int drawn = 0;
        const std::vector<std::string> cut = uitest::CutTexts(*headers, &drawn);
        EXPECT_GT(drawn, 0);
        EXPECT_TRUE(cut.empty()) << uitest::Lines(cut);
    };
    dialogs.On(CGraphListLabelDlg::kTemplateId, [&](fw::CDialog& d) {
        headersWhole(*static_cast<CGraphListLabelDlg&>(d).Grid());
        d.OnCancel();
        return 0;
    });
    list.EditLabels();
    dialogs.On(CGraphListScaleDlg::kTemplateId, [&](fw::CDialog& d) {
        auto& dlg = static_cast<CGraphListScaleDlg&>(d);
        headersWhole(*dlg.Grid());
        dlg.SelectAxis(1);
        // Measured again after the switch because the headers change with the axis, for example
        // from 左端値 to 下端値.
        headersWhole(*dlg.Grid());
        d.OnCancel();
        return 0;
    });
    list.EditScales();
}

} // namespace
