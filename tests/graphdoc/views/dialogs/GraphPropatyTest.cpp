// The plot-data dialog and its property sheet driven by control id: the
// channel lists of a time course and an X-Y graph, plot lines made and
// deleted, the refusal to leave a plot line without channels, and the
// range limits of monitor graphs.

#include "common/tank/DataTankList.h"
#include "common/tank/FltDataTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/KivDocBase.h"
#include "docview/controls/LineListBox.h"
#include "docview/naming/NameListCtrl.h"
#include "framework/core/Format.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/graphdoc/GraphPageHostStub.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "graphdoc/views/GraphDataPages.h"
#include "graphdoc/views/GraphPropaty.h"
#include "graphdoc/views/SheetSelectCombBox.h"
#include "tests/support/ui/DialogFixture.h"
#include "tests/support/data/DataDocHostScope.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QTableWidget>

namespace {

using appuitest::Click;
using appuitest::Enabled;
using appuitest::Shown;

// Channels 0, 1 (unless left out) and 502 and the elapsed time (499) are
// named; 40 samples.
class ChannelDoc : public CKivDocBase {
public:
    // serial keeps the idents of two documents apart, and channel1 set to false makes a document
    // that lacks channel 1.
    ChannelDoc(int serial, const char* title, bool channel1 = true)
    {
        m_docIdent = CDocIdent(7, serial);
        SetTitle(title);
        // A channel number is the tank's position in the list, so the unnamed tanks in between
        // have to be added too, or 499 and 502 would not exist. Unnamed tanks do not appear in the
        // dialog's lists.
        for (int i = 0; i < 503; ++i) {
            auto* tank = new CFltDataTank;
            if (i == 0 || (i == 1 && channel1) || i == 499 || i == 502) {
                tank->SetName(i == 499 ? "time" : fw::Format("ch%d", i));
                // Forty samples, 0 to 39, from which the dialog takes a range end of 40.
                for (int s = 0; s < 40; ++s)
                    tank->SetValue(s, s);
            }
            m_list.AddTank(tank, false);
        }
    }
    CDataTankList* GetChannelTankList() override { return &m_list; }
    CDataTankList m_list;
};

// Offers two documents to the dialog, of which second has no channel 1, and hands it a list that
// already holds row 0. The tests set up that row before the dialog is built and read the list
// again after it has closed.
class GraphPropatyTest : public appuitest::DialogFixture {
protected:
    kivtest::DataDocHostScope documents;
    GraphPropatyTest() : scope(host)
    {
        host.m_documents[129] = {};
        host.m_documents[130] = {&first, &second};
        // Row 0 is the template from which plot lines are made; the tests reach it with GetAt(0),
        // so it must be there from the start.
        list.Add(new CGraphPrf);
    }

    // Goes through the selection model with the Select flag and no clearing, so rows add to those
    // already selected. The control's selection mode does not limit this, so a test has to respect
    // it itself.
    static void Select(CNameListCtrl& control, std::initializer_list<int> rows)
    {
        QTableWidget* table = control.Table();
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Joins the first two columns of each row with a bar. In a list with one column the second
    // part is empty, as in "time|".
    static std::vector<std::string> Names(CNameListCtrl& control)
    {
        std::vector<std::string> names;
        for (int row = 0; row < control.GetItemCount(); ++row)
            names.push_back((control.GetItemText(row, 0) + "|" + control.GetItemText(row, 1)).str());
        return names;
    }
    // UserSelect stands for the user's click and lets the dialog react, which may include refusing
    // the move. The item is looked up only afterwards and may be null when the row does not exist.
    static void ChooseLine(CGraphPropaty& d, int row)
    {
        auto* lines = d.GetDlgItemAs<CLineListBox>(CGraphPropaty::IDC_LINES);
        lines->List()->clearSelection();
        lines->UserSelect(row);
        if (QListWidgetItem* item = lines->List()->item(row))
            item->setSelected(true);
    }
    // Reads the mode from the Qt table itself; anything other than MultiSelection counts as
    // single.
    static bool Multiple(CNameListCtrl& control)
    {
        return control.Table()->selectionMode() == QAbstractItemView::MultiSelection;
    }

    ChannelDoc first{1, "first.kivd"};
    ChannelDoc second{2, "second.kivd", false};
    kivtest::GraphPageHostStub host;
    fw::ScopedInstall<IGraphPageHost> scope;
    CSimpleGraphPrfList list;
};

TEST_F(GraphPropatyTest, TimeCourseTakesElapsedTimeAndMakesALinePerChannel)
{
    list.m_creationKind = 2;
    list.GetAt(0)->m_docIdent = first.GetDocIdent();
    dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CGraphPropaty&>(base);
        CGraphDataPage& page = *d.DataPage();
        EXPECT_EQ(Names(*page.XList()), std::vector<std::string>{"time|"});
        // Channel 499, the elapsed time, is missing here because it belongs to the X list of a
        // time course.
        EXPECT_EQ(Names(*page.YList()), (std::vector<std::string>{"ch0|CH1", "ch1|CH2", "ch502|NO3"}));
        EXPECT_EQ(page.XList()->GetColumnCount(), 1);
        EXPECT_EQ(page.YList()->GetColumnCount(), 2);
        EXPECT_FALSE(page.XList()->IsWindowEnabled());
        // The X list is disabled, so its one row has to be selected already or no line could be
        // made.
        EXPECT_EQ(CGraphDataPage::SelectedRows(*page.XList()), std::vector<int>{0});
        // Row 0 alone is not enough for OK; at least one plot line must exist.
        EXPECT_FALSE(Enabled(d, fw::IDOK));
        EXPECT_FALSE(Enabled(d, CGraphPropaty::IDC_CREATE));
        Select(*page.YList(), {0, 2});
        EXPECT_TRUE(Multiple(*page.YList()));
        EXPECT_TRUE(Enabled(d, CGraphPropaty::IDC_CREATE));
        Click(d, CGraphPropaty::IDC_CREATE);
        // One X row with two Y rows makes two lines, which together with row 0 gives three
        // entries.
        EXPECT_EQ(d.GetDlgItemAs<CLineListBox>(CGraphPropaty::IDC_LINES)->GetCount(), 3);
        EXPECT_TRUE(Enabled(d, fw::IDOK));
        // The method page shows the step-line box for time courses only.
        EXPECT_TRUE(Shown(*d.MethodPage(), CGraphMoniPage::IDC_STEP_LINES));
        EXPECT_FALSE(Shown(*d.MethodPage(), CGraphMoniPage::IDC_AUTO_SCROLL));
        d.OnOK();
        return fw::IDCANCEL;
    });
    CGraphPropaty dlg(list, 0, 1);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0)->m_rangeEnd, 40);
    EXPECT_EQ(list.GetAt(0)->m_strSourceName, "first.kivd");
    // The time row is stored as its channel number 499, not as its row 0 in the list.
    EXPECT_EQ(list.GetAt(1)->m_xChannels, std::vector<int32_t>{499});
    EXPECT_EQ(list.GetAt(1)->m_yChannels, std::vector<int32_t>{0});
    // Y row 2 is ch502, so channel 502 is stored.
    EXPECT_EQ(list.GetAt(2)->m_yChannels, std::vector<int32_t>{502});
    EXPECT_EQ(list.GetAt(2)->m_yListKinds, std::vector<int16_t>{2});
    EXPECT_EQ(list.GetAt(2)->m_docIdent, first.GetDocIdent());
}

TEST_F(GraphPropatyTest, TwoXRowsOnTheTemplateTurnTheYListToSingle)
{
    list.GetAt(0)->m_docIdent = first.GetDocIdent();
    dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CGraphPropaty&>(base);
        CGraphDataPage& page = *d.DataPage();
        EXPECT_TRUE(page.XList()->IsWindowEnabled());
        EXPECT_TRUE(Multiple(*page.XList()));
        EXPECT_TRUE(Multiple(*page.YList()));
        Select(*page.XList(), {0, 1});
        // Several rows are allowed on one side only: with two X rows chosen, Y falls back to one.
        EXPECT_FALSE(Multiple(*page.YList()));
        Select(*page.YList(), {2});
        // X rows 0 and 1 with Y row 2 make two lines, 0 with 502 and 1 with 502, at rows 1 and 2.
        Click(d, CGraphPropaty::IDC_CREATE);
        // A plot line holds one pair: both lists single.
        ChooseLine(d, 2);
        EXPECT_EQ(d.GetCurrentIndex(), 2);
        EXPECT_FALSE(Multiple(*page.XList()));
        EXPECT_EQ(CGraphDataPage::SelectedRows(*page.XList()), std::vector<int>{1});
        EXPECT_EQ(CGraphDataPage::SelectedRows(*page.YList()), std::vector<int>{2});
        EXPECT_TRUE(Enabled(d, CGraphPropaty::IDC_DELETE));
        Click(d, CGraphPropaty::IDC_DELETE);
        EXPECT_EQ(d.GetDlgItemAs<CLineListBox>(CGraphPropaty::IDC_LINES)->GetCount(), 2);
        // Escape on a page cancels the whole dialog.
        page.OnCancel();
        EXPECT_TRUE(d.IsEnded());
        // The dialog has already ended through OnCancel, so this IDOK is ignored and DoModal gives
        // IDCANCEL.
        return fw::IDOK;
    });
    CGraphPropaty dlg(list, 0, 1);
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // The dialog works on the caller's list directly. Cancelling does not take back the created
    // line or restore the deleted one, so row 0 and the first line remain.
    ASSERT_EQ(list.GetSize(), 2);
    EXPECT_EQ(list.GetAt(1)->m_xChannels, std::vector<int32_t>{0});
    EXPECT_EQ(list.GetAt(1)->m_yChannels, std::vector<int32_t>{502});
}

TEST_F(GraphPropatyTest, APlotLineWithoutChannelsKeepsItsRow)
{
    // Queued ahead of the dialog, because the message comes up while the handler is still running.
    services.prompt.Expect(0, fw::IDOK);
    list.GetAt(0)->m_docIdent = first.GetDocIdent();
    // A finished line with X channel 0 and Y channel 1 becomes row 1, so OK is enabled as soon as
    // the dialog opens.
    auto* line = new CGraphPrf;
    line->m_docIdent = first.GetDocIdent();
    line->m_xChannels = {0};
    line->m_yChannels = {1};
    list.Add(line);
    dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CGraphPropaty&>(base);
        CGraphDataPage& page = *d.DataPage();
        EXPECT_TRUE(Enabled(d, fw::IDOK));
        ChooseLine(d, 1);
        EXPECT_EQ(d.GetCurrentIndex(), 1);
        // Switched to a document without the plot line's Y channel.
        CSheetSelectCombBox& combo = *page.Combo();
        // second leaves channel 1 unnamed, so the line's Y channel has no row to select.
        combo.UserSelect(combo.FindItem(second.GetDocIdent()));
        EXPECT_TRUE(CGraphDataPage::SelectedRows(*page.YList()).empty());
        ChooseLine(d, 0);
        // The move to row 0 is refused while the line has no Y channel, and both the dialog's
        // index and the list box stay at 1.
        EXPECT_EQ(d.GetCurrentIndex(), 1);
        EXPECT_EQ(d.GetDlgItemAs<CLineListBox>(CGraphPropaty::IDC_LINES)->GetCurSel(), 1);
        // Row 0 is never deleted.
        Click(d, CGraphPropaty::IDC_DELETE);
        EXPECT_EQ(d.GetDlgItemAs<CLineListBox>(CGraphPropaty::IDC_LINES)->GetCount(), 1);
        // With the line deleted only row 0 is left, and OK is disabled again.
        EXPECT_FALSE(Enabled(d, fw::IDOK));
        return fw::IDCANCEL;
    });
    CGraphPropaty dlg(list, 0, 1);
    dlg.DoModal();
    // Exactly one message: the refused move raises it, while deleting the incomplete line raises
    // none.
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_EQ(services.prompt.Prompts()[0].text, CGraphDataPage::kTextNoSelection);
    EXPECT_EQ(list.GetSize(), 1);
}

TEST_F(GraphPropatyTest, RangeLimitsOfMonitorAndDataGraphs)
{
    struct Row {
        const char* name;
        int monitor;
        // The text typed into the end field. The accepted and refused values differ by one for
        // either kind of graph, which pins down the limit on both sides.
        const char* end;
        bool accepted;
    };
    const Row rows[] = {
        {"monitor at its window", 1, "507904", true},
        {"monitor beyond its window", 1, "507905", false},
        {"data graph at its limit", 0, "10000000", true},
        {"data graph beyond", 0, "10000001", false},
    };
    for (const Row& r : rows) {
        list.GetAt(0)->m_docIdent = first.GetDocIdent();
        bool accepted = false;
        if (!r.accepted)
            services.prompt.Expect(0, fw::IDOK);
        dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
            auto& d = static_cast<CGraphPropaty&>(base);
            CGraphMoniPage& method = *d.MethodPage();
            // Monitor graphs hide the range; the exchange still checks it.
            EXPECT_EQ(Shown(method, CGraphMoniPage::IDC_END), r.monitor != 1) << r.name;
            method.GetDlgItem(CGraphMoniPage::IDC_END)->SetWindowText(r.end);
            // With true, UpdateData moves the control texts into the page's members and returns
            // false when a value fails its check.
            accepted = method.UpdateData(true);
            return fw::IDCANCEL;
        });
        CGraphPropaty dlg(list, 0, 1);
        // Must be set before DoModal, since the pages decide by it which controls to show and
        // which limit applies.
        dlg.m_nMonitor = r.monitor;
        dlg.DoModal();
        EXPECT_EQ(accepted, r.accepted) << r.name;
    }
}

TEST_F(GraphPropatyTest, AutomaticRangeDisablesTheRangeEdits)
{
    list.GetAt(0)->m_docIdent = first.GetDocIdent();
    // Starts with the automatic range off, so the one click below turns it on.
    list.GetAt(0)->m_autoRange = 0;
    dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
        auto& d = static_cast<CGraphPropaty&>(base);
        CGraphMoniPage& method = *d.MethodPage();
        EXPECT_TRUE(Enabled(method, CGraphMoniPage::IDC_START));
        Click(method, CGraphMoniPage::IDC_AUTO_RANGE);
        EXPECT_FALSE(Enabled(method, CGraphMoniPage::IDC_START));
        EXPECT_FALSE(Shown(method, CGraphMoniPage::IDC_ORDER));
        return fw::IDCANCEL;
    });
    CGraphPropaty dlg(list, 0, 1);
    dlg.DoModal();
}

// A measurement-data document's CAN channels follow its channels as "CAN"
// rows of the Y list.
TEST_F(GraphPropatyTest, CanChannelsOfADataDocumentAreOffered)
{
    CKivDataDoc data;
    data.SetTitle("can.kivd");
    auto* can = new CFltDataTank;
    can->SetName("speed");
    // The tank goes into the list of CAN tanks, apart from the document's channels.
    data.GetBoxArray().GetCanTanks().AddTank(can, false);
    // Replaces the fixture's two documents, so the dialog is offered just this one.
    host.m_documents[130] = {&data};
    list.m_creationKind = 2;
    list.GetAt(0)->m_docIdent = data.GetDocIdent();
    // Filled inside the handler and checked after DoModal, when the dialog's controls are no
    // longer needed.
    std::vector<std::string> rows;
    uint32_t itemData = 0;
    dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
        CGraphDataPage& page = *static_cast<CGraphPropaty&>(base).DataPage();
        rows = Names(*page.YList());
        if (page.YList()->GetItemCount() > 0)
            itemData = page.YList()->GetItemData(page.YList()->GetItemCount() - 1);
        return fw::IDCANCEL;
    });
    CGraphPropaty dlg(list, 0, 1);
    dlg.DoModal();
    // Stops the test on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "speed|CAN1");
    // The item data packs two numbers into 32 bits: 5 in the upper half and 0 in the lower, which
    // makes 327680.
    EXPECT_EQ(itemData, (5u << 16) | 0u);
}

} // namespace
