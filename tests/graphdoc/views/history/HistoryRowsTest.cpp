// The plot-data dialog of a cycle graph lists the project's measurement
// history: its per-channel values (maximum, minimum, average) as Y rows and
// the cycle column of the history steps as the X row; its range counts the
// history's steps.

#include "docview/naming/NameListCtrl.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/graphdoc/GraphPageHostStub.h"
#include "graphdoc/model/objects/SimpleGraphObj.h"
#include "graphdoc/views/GraphDataPages.h"
#include "graphdoc/views/GraphPropaty.h"
#include "project/model/KIV5980Doc.h"
#include "tests/support/ui/DialogFixture.h"
#include "tests/support/data/DataDocHostScope.h"

#include <QTableWidget>

namespace {

// A project with three history steps is opened in the plot-data dialog, once for a cycle graph and
// once for a history graph. The handler copies the X and Y lists into plain rows and cancels, and
// the test body compares them afterwards. A row's item data packs two numbers, a list number in
// the upper 16 bits and an index within that list in the lower 16. The dialog reaches the project
// through the document identity in the first list entry, which must match a document of the host
// stub.
struct Row {
    std::string name;
    uint32_t itemData;
    bool operator==(const Row&) const = default;
};

// Copies text and item data out of the control, because the dialog's lists are not available to
// the test body once DoModal has returned.
std::vector<Row> Rows(CNameListCtrl& control)
{
    std::vector<Row> rows;
    for (int row = 0; row < control.GetItemCount(); ++row)
        rows.push_back({control.GetItemText(row, 0).str(), control.GetItemData(row)});
    return rows;
}

class HistoryRowsTest : public appuitest::DialogFixture {
protected:
    // Declared before the project, so it is constructed first and destroyed last.
    kivtest::DataDocHostScope documents;
    HistoryRowsTest() : scope(host)
    {
        project.SetTitle("bench.kivp");
        project.SetDocIdent(CDocIdent(9, 99));
        CMMAObject& history = project.GetHistory();
        history.InitColumns();
        // The last index is 2, so the history has the steps 0, 1 and 2, with the cycle counts 10,
        // 20 and 30.
        history.Grow(2);
        history.SetLastIndex(2);
        for (int step = 0; step < 3; ++step) {
            history.SetCycleCount(step, 10.0 * (step + 1));
            // One channel gets three values per step; at step 0 they are 5, -1 and 2. That is why
            // one channel gives three Y rows.
            history.MergeChannelValues(step, {8, 0, "CH1", 0}, {5.0 + step, -1.0, 2.0, "V"}, 0);
        }
        host.m_documents[129] = {&project};
        host.m_documents[130] = {};
        auto* head = new CGraphPrf;
        head->m_docIdent = project.GetDocIdent();
        list.Add(head);
    }

    CKIV5980Doc project;
    kivtest::GraphPageHostStub host;
    fw::ScopedInstall<IGraphPageHost> scope;
    CSimpleGraphPrfList list;
};

TEST_F(HistoryRowsTest, CycleAndHistoryGraphsListTheProjectsHistory)
{
    struct Case {
        const char* name;
        int creationKind;
        int layoutMode;
        int graphType;
        uint32_t xRow; // cycle-list entry
    };
    // The X entry is list 3 with a column index: column 6 for the cycle graph and column 1 for the
    // history graph.
    const Case cases[] = {{"cycle graph", 7, 0, 1, (3u << 16) | 6u}, {"history graph", 8, 2, 10, (3u << 16) | 1u}};
    for (const Case& c : cases) {
        CSimpleGraphPrfList edited;
        edited.m_creationKind = c.creationKind;
        auto* head = new CGraphPrf;
        head->m_docIdent = project.GetDocIdent();
        edited.Add(head);
        std::vector<Row> x, y;
        // Registered again in each round, because the handler refers to variables that live for
        // one round of the loop.
        dialogs.On(CGraphPropaty::IDD, [&](fw::CDialog& base) -> int {
            CGraphDataPage& page = *static_cast<CGraphPropaty&>(base).DataPage();
            x = Rows(*page.XList());
            y = Rows(*page.YList());
            return fw::IDCANCEL;
        });
        CGraphPropaty dlg(edited, c.layoutMode, c.graphType);
        dlg.DoModal();
        ASSERT_EQ(x.size(), 1u) << c.name;
        EXPECT_EQ(x[0].itemData, c.xRow) << c.name;
        // The lower 16 bits are used as an index into the step columns, so the label must be the
        // name of the same column that the item data points to.
        EXPECT_EQ(x[0].name, project.GetHistory().GetStepColumns().GetObjectAt(int(c.xRow & 0xFFFF))->GetName().str())
            << c.name;
        ASSERT_EQ(y.size(), 3u) << c.name;
        for (uint32_t k = 0; k < 3; ++k) {
            // The Y rows belong to list 2 and are numbered 0, 1 and 2 in order.
            EXPECT_EQ(y[k].itemData, (2u << 16) | k) << c.name;
            EXPECT_EQ(y[k].name.substr(0, 4), "CH1 ") << c.name;
        }
        // The range counts the history's three steps.
        EXPECT_EQ(edited.GetAt(0)->m_rangeEnd, 3) << c.name;
    }
}

} // namespace
