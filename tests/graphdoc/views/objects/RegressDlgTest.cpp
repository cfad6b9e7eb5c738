// The regression dialog on a page: its defaults, the record it stores, the
// formula box it creates, and the delete button.

#include "chart/model/RegressionSettings.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/Controls.h"
#include "framework/ui/testing/ScriptedDialogs.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "graphdoc/model/objects/DrawRegressObj.h"
#include "graphdoc/views/objects/RegressDlg.h"

#include <gtest/gtest.h>

namespace {

// The regression dialog is given a whole page and works on the graph it finds there. The first
// test confirms the defaults and checks the settings stored in the graph and the formula box added
// to the page; the second starts with a stored regression and deletes it. Both changes are visible
// directly after DoModal, without a separate store call.
class RegressDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page size has to be set before GetPageRect is called, because the graph takes its
        // rectangle from it.
        page.m_pageSize = fw::CSize(2000, 1500);
        graph = new CDrawGraphObj(page.GetPageRect());
        page.AddObject(graph);
    }

    fw::test::ServiceScope services;
    fw::test::ScriptedDialogs runner;
    CGraphViewDoc page;
    CDrawGraphObj* graph = nullptr;
};

TEST_F(RegressDlgTest, DefaultsStoreAStraightLineAndCreateTheFormula)
{
    // Starts as the opposite of the expected value, so the check fails if the handler does not
    // run.
    bool deleteEnabled = true;
    std::string degreeShown;
    runner.On(CRegressDlg::IDD, [&](fw::CDialog& d) {
        deleteEnabled = d.GetDlgItem(CRegressDlg::IDC_DELETE)->IsWindowEnabled();
        EXPECT_EQ(d.GetDlgItemText(CRegressDlg::IDC_LEFT_NAME), "y");
        EXPECT_EQ(d.GetDlgItemText(CRegressDlg::IDC_RIGHT_NAME), "x");
        EXPECT_EQ(d.GetDlgItemText(CRegressDlg::IDC_DIVISIONS), "100");
        EXPECT_EQ(d.GetDlgItemText(CRegressDlg::IDC_FORMULA), "y=f(x)");
        // The left name is the one field changed; it must reach the formula box as m_strYName,
        // while the rest keeps its defaults.
        d.SetDlgItemText(CRegressDlg::IDC_LEFT_NAME, "P");
        d.OnOK();
        return fw::IDCANCEL;
    });
    CRegressDlg dlg(page);
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_FALSE(deleteEnabled);

    tRegressionSettings settings;
    ASSERT_TRUE(graph->GraphDraw().GetRegression(settings));
    EXPECT_EQ(settings.recompute, 1);
    // Degree 1 is the straight line, evaluated at the 100 divisions that the dialog showed.
    EXPECT_EQ(settings.degree, 1);
    EXPECT_EQ(settings.curvePoints, 100);
    EXPECT_EQ(settings.square, 1);
    EXPECT_EQ(settings.plotRange, 1);
    EXPECT_EQ(settings.lineWidth, 1);
    auto* formula = dynamic_cast<CDrawRegressObj*>(page.FindRegressObj());
    ASSERT_NE(formula, nullptr);
    // The test adds no series to the graph, and the formula box then shows asterisks in place of
    // an equation.
    EXPECT_EQ(formula->GetFormulaText(), "******");
    EXPECT_EQ(formula->m_strYName, "P");
    // The new box must end within the page width of 2000.
    EXPECT_LE(formula->m_position.right, 2000);
}

TEST_F(RegressDlgTest, DeleteRemovesTheRegression)
{
    tRegressionSettings settings;
    settings.degree = 3;
    // Stored before the dialog is constructed, because the constructor reads the existing
    // regression: kind and degree are checked before DoModal.
    graph->GraphDraw().SetRegression(settings);
    bool deleteEnabled = false;
    runner.On(CRegressDlg::IDD, [&](fw::CDialog& d) {
        deleteEnabled = d.GetDlgItem(CRegressDlg::IDC_DELETE)->IsWindowEnabled();
        // The button ends the dialog with its own result code, so the handler's IDCANCEL has no
        // effect and a caller can tell deletion from cancelling.
        d.GetDlgItemAs<fw::CButton>(CRegressDlg::IDC_DELETE)->Click();
        return fw::IDCANCEL;
    });
    CRegressDlg dlg(page);
    EXPECT_EQ(dlg.m_nKind, 1);
    EXPECT_EQ(dlg.m_nDegree, 3);
    EXPECT_EQ(dlg.DoModal(), CRegressDlg::kResultDeleted);
    EXPECT_TRUE(deleteEnabled);
    EXPECT_FALSE(graph->GraphDraw().HasRegression());
}

} // namespace
