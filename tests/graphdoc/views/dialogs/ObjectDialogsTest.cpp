// The monitor, plot-line, bar-line and legend dialogs driven by control id.

#include "chart/model/GrDraw.h"
#include "chart/model/GraphParamArray.h"
#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/KivDocBase.h"
#include "docview/controls/LineListBox.h"
#include "docview/naming/NameListCtrl.h"
#include "framework/core/Format.h"
#include "framework/core/ServiceSlot.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "tests/support/graphdoc/GraphPageHostStub.h"
#include "graphdoc/model/GraphPrf.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawLegObj.h"
#include "graphdoc/model/objects/GraphObjectClasses.h"
#include "graphdoc/model/objects/MoniDataPrf.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "graphdoc/views/SheetSelectCombBox.h"
#include "graphdoc/views/objects/LegendDlg.h"
#include "graphdoc/views/objects/MoniDataDialog.h"
#include "graphdoc/views/objects/PlotLineDlgs.h"
#include "tests/support/ui/DialogFixture.h"
#include "tests/support/data/DataDocHostScope.h"

#include <QListWidget>
#include <QTableWidget>

namespace {

using appuitest::Click;
using appuitest::Enabled;
using appuitest::Shown;

class Project : public CKivDocBase {
public:
    Project(int serial, const char* title, std::initializer_list<int> named)
    {
        m_docIdent = CDocIdent(9, serial);
        SetTitle(title);
        // Tanks 0 to 501 are added so that index 501 exists. Just the indexes in named get a name,
        // such as "a-3"; the tests expect the unnamed ones to be missing from the channel list.
        for (int i = 0; i < 502; ++i) {
            auto* tank = new CFltDataTank;
            for (int n : named)
                if (n == i)
                    tank->SetName(fw::Format("%s-%d", title, i));
            m_list.AddTank(tank, false);
        }
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }
    CDataTankList m_list;
};

class MoniDataDialogTest : public appuitest::DialogFixture {
protected:
    // Declared ahead of the projects, so it is constructed before them and destroyed after them.
    kivtest::DataDocHostScope documents;
    // scope installs host, so host must be declared before it. The document lists are filled here,
    // before a test can open a dialog.
    MoniDataDialogTest() : scope(host)
    {
        host.m_documents[129] = {&a, &b};
        host.m_documents[130] = {};
    }
    // Joins the two columns of a row as "name|label", so one vector comparison checks the rows,
    // their order and both texts.
    static std::vector<std::string> Names(CNameListCtrl& list)
    {
        std::vector<std::string> out;
        for (int r = 0; r < list.GetItemCount(); ++r)
            out.push_back((list.GetItemText(r, 0) + "|" + list.GetItemText(r, 1)).str());
        return out;
    }

    Project a{1, "a", {0, 3}};
    Project b{2, "b", {1, 501}};
    kivtest::GraphPageHostStub host;
    fw::ScopedInstall<IGraphPageHost> scope;
    CMoniDataPrf profile;
};

// The profile starts on project a, channel 3. The script moves it to project b and changes a few
// fields; the values it does not touch must come back unchanged.
TEST_F(MoniDataDialogTest, SwitchingProjectsListsOnlyTheSecondsChannelsAndKeepsHiddenValues)
{
    profile.m_docIdent = a.GetDocIdent();
    profile.m_channel = 3;
    // Distinct values such as 41 and 7 make it visible if OK overwrites a field that the script
    // left alone.
    profile.m_displayStep = 41;
    profile.m_followPanel = 0;
    profile.m_liveUpdate = 1;
    profile.m_stepOffset = 7;
    dialogs.On(CMoniDataDialog::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CMoniDataDialog&>(base);
        EXPECT_EQ(Names(*d.Channels()), (std::vector<std::string>{"a-0|CH1", "a-3|CH4"}));
        // The selection is a row, not a channel index: channel 3 is the second named channel of a,
        // hence row 1.
        EXPECT_EQ(d.Channels()->GetSelectedRow(), 1);
        EXPECT_FALSE(Shown(d, CMoniDataDialog::IDC_STEP));
        CSheetSelectCombBox& combo = *d.Documents();
        // UserSelect stands for a choice made by the user, so the dialog reacts and refills the
        // channel list from project b.
        combo.UserSelect(combo.FindItem(b.GetDocIdent()));
        // Labels are counted from one, and start again at index 500: index 1 reads CH2, while 501
        // reads NO2 (501 - 500 + 1).
        EXPECT_EQ(Names(*d.Channels()), (std::vector<std::string>{"b-1|CH2", "b-501|NO2"}));
        // Row 1 of the refilled list is channel 501, the value expected in the profile after OK.
        d.Channels()->SetSelectedRow(1);
        d.GetDlgItem(CMoniDataDialog::IDC_DIGITS)->SetWindowText("12");
        Click(d, CMoniDataDialog::IDC_ALARM);
        auto* upper = d.GetDlgItemAs<fw::CComboBox>(CMoniDataDialog::IDC_UPPER);
        upper->SetCurSel(2);
        d.OnOK();
        return fw::IDCANCEL;
    });
    CMoniDataDialog dlg(profile);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(profile.m_docIdent, b.GetDocIdent());
    EXPECT_EQ(profile.m_channel, 501);
    EXPECT_EQ(profile.m_digits, 12);
    EXPECT_EQ(profile.m_alarmCheck, 1);
    EXPECT_EQ(profile.m_displayStep, 41);
    EXPECT_EQ(profile.m_followPanel, 0);
    EXPECT_EQ(profile.m_liveUpdate, 1);
    EXPECT_EQ(profile.m_stepOffset, 7);
    // The profile stores the colour itself, not the row of the combo box, so row 2 has to be
    // translated with GrGetColor.
    EXPECT_EQ(profile.m_upperColor, GrGetColor(2));
}

// The profile names a document but no channel, so OK shows one message and the dialog stays open.
// The handler's IDCANCEL then becomes the result, and the channel is still -1.
TEST_F(MoniDataDialogTest, NoChannelKeepsTheDialogOpen)
{
    services.prompt.Expect(0, fw::IDOK);
    profile.m_docIdent = a.GetDocIdent();
    dialogs.On(CMoniDataDialog::IDD, [&](fw::CDialog& d) -> int {
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        return fw::IDCANCEL;
    });
    CMoniDataDialog dlg(profile);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_EQ(services.prompt.Prompts()[0].text, CMoniDataDialog::kTextNoSelection);
    EXPECT_EQ(profile.m_channel, -1);
}

// Four entries get the sizes 3, 4, 5 and 6, so a size shown in a dialog tells which entry it came
// from.
class PlotLineDlgsTest : public appuitest::DialogFixture {
protected:
    PlotLineDlgsTest()
    {
        for (int i = 0; i < 4; ++i) {
            auto* p = new CGraphPrf;
            p->m_size = static_cast<int16_t>(3 + i);
            list.Add(p);
        }
    }
    CGraphPrfList list;
};

// Entry 0 is not shown as a line: the box has three rows for four entries, and row 0 edits entry
// 1, whose size is 4. Leaving a row checks its size first and keeps the row current if the size is
// refused.
TEST_F(PlotLineDlgsTest, AnOutOfRangeSizeKeepsTheEntry)
{
    services.prompt.Expect(0, fw::IDOK);
    dialogs.On(CLineSymbleDlg::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CLineSymbleDlg&>(base);
        EXPECT_EQ(d.Lines()->GetCount(), 3);
        EXPECT_EQ(d.Lines()->ItemText(0), " 1 本目");
        EXPECT_EQ(d.GetDlgItemText(CLineSymbleDlg::IDC_SIZE), "4");
        d.GetDlgItem(CLineSymbleDlg::IDC_SIZE)->SetWindowText("11");
        // Size 11 is refused, so the move to row 2 is undone: both the current entry and the
        // visible selection must return to row 0, otherwise the fields would belong to another
        // line than the one marked.
        d.Lines()->UserSelect(2);
        EXPECT_EQ(d.GetCurrentEntry(), 0);
        EXPECT_EQ(d.Lines()->GetCurSel(), 0);
        d.GetDlgItem(CLineSymbleDlg::IDC_SIZE)->SetWindowText("9");
        d.GetDlgItemAs<fw::CComboBox>(CLineSymbleDlg::IDC_STYLE)->SetCurSel(7);
        d.GetDlgItemAs<fw::CComboBox>(CLineSymbleDlg::IDC_SECOND_COLOR)->SetCurSel(5);
        // With 9 the move succeeds. The edits of row 0 have to be taken over at this point,
        // because the fields now load row 2, which is entry 3 with size 6.
        d.Lines()->UserSelect(2);
        EXPECT_EQ(d.GetCurrentEntry(), 2);
        EXPECT_EQ(d.GetDlgItemText(CLineSymbleDlg::IDC_SIZE), "6");
        d.OnOK();
        return fw::IDCANCEL;
    });
    CLineSymbleDlg dlg(list);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(list.GetAt(1)->m_size, 9);
    // The row number 7 of the style box must not end up in the profile as it is; the stored style
    // is 0.
    EXPECT_EQ(list.GetAt(1)->m_lineStyle, 0);
    // One colour choice goes to both the symbol and the fill colour.
    EXPECT_EQ(list.GetAt(1)->m_symbolColor, 5);
    EXPECT_EQ(list.GetAt(1)->m_fillColor, 5);
}

TEST_F(PlotLineDlgsTest, HiddenIntervalAndBarPatterns)
{
    dialogs.On(CLineSymbleDlg::IDD, [&](fw::CDialog& d) -> int {
        EXPECT_FALSE(Shown(d, CLineSymbleDlg::IDC_INTERVAL));
        EXPECT_FALSE(Shown(d, CLineSymbleDlg::IDC_INTERVAL_LABEL));
        return fw::IDCANCEL;
    });
    CLineSymbleDlg lines(list);
    // Set before DoModal, so the interval field and its label are already hidden when the handler
    // looks.
    lines.m_bShowInterval = 0;
    lines.DoModal();

    // Patterns are stored counted from one and shown counted from zero: stored 4 selects row 3,
    // and choosing row 5 stores 6.
    list.GetAt(1)->m_fillPattern = 4;
    list.GetAt(1)->m_lineWidthCopy = 2;
    dialogs.On(CBarLineDlg::IDD, [&](fw::CDialog& d) -> int {
        EXPECT_EQ(d.GetDlgItemAs<fw::CComboBox>(CBarLineDlg::IDC_PATTERN)->GetCurSel(), 3);
        EXPECT_EQ(d.GetDlgItemAs<fw::CComboBox>(CBarLineDlg::IDC_WIDTH)->GetCurSel(), 2);
        d.GetDlgItemAs<fw::CComboBox>(CBarLineDlg::IDC_PATTERN)->SetCurSel(5);
        d.GetDlgItemAs<fw::CComboBox>(CBarLineDlg::IDC_WIDTH)->SetCurSel(0);
        d.OnOK();
        return fw::IDCANCEL;
    });
    CBarLineDlg bars(list);
    EXPECT_EQ(bars.DoModal(), fw::IDOK);
    EXPECT_EQ(list.GetAt(1)->m_fillPattern, 6);
    // The width box is loaded from m_lineWidthCopy, but OK writes the choice to both width fields
    // so that they agree.
    EXPECT_EQ(list.GetAt(1)->m_lineWidth, 0);
    EXPECT_EQ(list.GetAt(1)->m_lineWidthCopy, 0);
}

// The legend dialog is given just the legend, yet it lists the series of the graph, so both
// objects have to be on the same page before a dialog is built.
class LegendDlgTest : public appuitest::DialogFixture {
protected:
    LegendDlgTest()
    {
        RegisterGraphDocClasses();
        RegisterGraphObjectClasses();
        // The page is a member of the fixture and not a heap object, so automatic deletion is
        // switched off.
        page.m_bAutoDelete = false;
        page.m_pageSize = fw::CSize(1000, 700);
        graph = new CSimpleGraphObj(fw::CRect(0, 0, 1000, 700), 0, 1);
        for (const char* name : {"one", "two"})
            graph->GraphDraw().AddSeries(true)->SetName(name);
        page.AddObject(graph);
        legend = new CDrawLegObj(fw::CRect(10, 10, 100, 60));
        page.AddObject(legend);
    }

    CGraphViewDoc page;
    CSimpleGraphObj* graph = nullptr;
    CDrawLegObj* legend = nullptr;
};

// Reset needs a selected row as well as manual names. Switching automatic names on disables the
// list and the reset button; the second click brings back manual names, so the later edit counts
// and m_autoNames ends at 0.
TEST_F(LegendDlgTest, AutomaticNamesLockTheListAndTextsGoToTheSeries)
{
    graph->GraphDraw().m_autoNames = 0;
    dialogs.On(CLegendDlg::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CLegendDlg&>(base);
        QTableWidget* table = d.Table();
        EXPECT_EQ(table->rowCount(), 2);
        // A failed EXPECT does not stop the handler, and item(1, 0) is null without a second row.
        // ASSERT cannot be used here because the lambda returns a value.
        if (table->rowCount() != 2)
            return fw::IDCANCEL;
        EXPECT_EQ(table->item(1, 0)->text().toStdString(), "two");
        EXPECT_TRUE(Enabled(d, CLegendDlg::IDC_LIST));
        EXPECT_FALSE(Enabled(d, CLegendDlg::IDC_RESET));
        table->selectRow(0);
        EXPECT_TRUE(Enabled(d, CLegendDlg::IDC_RESET));
        Click(d, CLegendDlg::IDC_AUTO);
        EXPECT_FALSE(Enabled(d, CLegendDlg::IDC_LIST));
        EXPECT_FALSE(Enabled(d, CLegendDlg::IDC_RESET));
        Click(d, CLegendDlg::IDC_AUTO);
        table->item(1, 0)->setText("renamed");
        Click(d, CLegendDlg::IDC_ROTATE);
        d.OnOK();
        return fw::IDCANCEL;
    });
    CLegendDlg dlg(*legend);
    ASSERT_EQ(dlg.DoModal(), fw::IDOK);
    // Closing with OK and writing to the objects are separate steps: the names and the direction
    // are checked after StoreLegend has run.
    dlg.StoreLegend();
    EXPECT_EQ(graph->GraphDraw().GetSeries(1)->GetName(), "renamed");
    EXPECT_EQ(graph->GraphDraw().GetSeries(0)->GetName(), "one");
    EXPECT_TRUE(legend->IsVertical());
    EXPECT_EQ(graph->GraphDraw().m_autoNames, 0);
}

} // namespace
