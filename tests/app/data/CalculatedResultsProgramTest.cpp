// Calculated results in the running program: results a formula cannot
// store are told once, channel by channel, and not again each time the
// saved document opens; the graph list's cursor difference shows in the
// channel's own display format.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/data/MeasurementDataFile.h"

#include "chart/model/GraphTimeListObj.h"
#include "common/calc/KivSPTankData.h"
#include "data/model/KivDataBoxArray.h"
#include "data/model/KivDataDoc.h"
#include "data/views/DataCommandIds.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphView.h"

#include <cmath>
#include <sstream>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

class CalculatedResultsProgramTest : public ShellTest {
protected:
    // A data file of `rows` samples as a retrieval leaves it (CH-A, CH-B,
    // CH-C holding ch * 10000 + i, NO1 "SUM" = CH(1)+CH(2)), opened by the
    // program.
    CKivDataDoc* OpenData(int rows)
    {
        const fs::path path = dir / "data" / "RUN" / "RUN.kivd";
        fs::create_directories(path.parent_path());
        kivtest::MeasurementData data;
        data.rows = rows;
        if (!kivtest::WriteMeasurementDataFile(path.string(), data))
            return nullptr;
        return dynamic_cast<CKivDataDoc*>(app.OpenDocumentFile(fw::CString(path.string())));
    }
    static CKivDataFrame* FrameOf(CKivDataDoc* doc)
    {
        fw::POSITION pos = doc->GetFirstViewPosition();
        fw::CView* view = pos ? doc->GetNextView(pos) : nullptr;
        return view ? dynamic_cast<CKivDataFrame*>(view->GetParentFrame()) : nullptr;
    }
};

// A 1,000-sample record; three formulas each unable to store their first
// 500 results (the logarithm of a negative value).
TEST_F(CalculatedResultsProgramTest, UnstorableResultsAreToldPerChannelOnceNotAtEachOpen)
{
    ASSERT_TRUE(Start());
    CKivDataDoc* doc = OpenData(1000);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(services.prompt.Prompts().empty());
    const char* formulas[] = {"=LN(CH(1)-499.5)", "=LN(CH(2)-10499.5)", "=LN(CH(3)-20499.5)"};
    for (int row = 0; row < 3; ++row) {
        doc->SetDefinitionText(0, row, fw::CString("L" + std::to_string(row + 1)), nullptr);
        doc->SetDefinitionText(1, row, formulas[row], nullptr);
    }
    // 再計算, as the user asks for it.
    services.prompt.ExpectText("NO(1)", fw::IDOK);
    CKivDataFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    frame->ExecuteCommand(datacmd::kRecalculate);
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    const std::string told = services.prompt.Prompts()[0].text.str();
    for (const char* line : {"NO(1): 500データステップ分（最初のデータステップ: 0）",
                             "NO(2): 500データステップ分（最初のデータステップ: 0）",
                             "NO(3): 500データステップ分（最初のデータステップ: 0）"})
        EXPECT_NE(told.find(line), std::string::npos) << line << " in:\n" << told;
    EXPECT_EQ(told.find("1500"), std::string::npos) << "no channel is given the others' steps:\n" << told;

    const fs::path saved = dir / "saved" / "SAVED" / "SAVED.kivd";
    fs::create_directories(saved.parent_path());
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(saved.string())));
    doc->OnCloseDocument();

    // Opened again (twice): the document is as it was saved, and nothing
    // is told about it.
    for (int open = 0; open < 2; ++open) {
        auto* again = dynamic_cast<CKivDataDoc*>(app.OpenDocumentFile(fw::CString(saved.string())));
        ASSERT_NE(again, nullptr);
        CKivSPTankData& list = again->GetBoxArray().GetTankList();
        for (int ch = 500; ch < 503; ++ch) {
            ASSERT_NE(list.GetObjectAt(ch), nullptr) << ch;
            EXPECT_EQ(list.GetObjectAt(ch)->GetValue(0), HUGE_VAL) << ch;
            EXPECT_TRUE(std::isfinite(list.GetObjectAt(ch)->GetValue(999))) << ch;
        }
        EXPECT_FALSE(again->IsModified());
        again->OnCloseDocument();
    }
    EXPECT_EQ(services.prompt.Prompts().size(), 1u) << "opening the saved document tells nothing";
    EXPECT_EQ(services.prompt.Problems(), "");
}

// NO1 = CH(1)+CH(2) = 10000 + 2i shown with three decimals: the cursor
// values and their difference all read so.
TEST_F(CalculatedResultsProgramTest, TheCursorDifferenceShowsInTheChannelsFormat)
{
    ASSERT_TRUE(Start());
    CKivDataDoc* doc = OpenData(20);
    ASSERT_NE(doc, nullptr);
    CKivDataFrame* frame = FrameOf(doc);
    ASSERT_NE(frame, nullptr);
    frame->OnDataView(prjcmd::kPageGraphList);
    auto* view = dynamic_cast<CKivDataGraphView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    doc->SetDefinitionValue(3, 0, 3, view);  // ﾌｫｰﾏｯﾄ: three decimals
    view->GetGraphList()->SetSelection(3, 17);
    fw::CString text;
    view->GetSheetText(text, 2, 3, 0);  // NO1's row, after the three inputs
    std::istringstream lines(text.str());
    std::string header;
    std::string values;
    std::getline(lines, header);
    std::getline(lines, values);
    EXPECT_EQ(values, " 値\t10006.000\t10034.000\t28.000") << text.str();
}

} // namespace
} // namespace shelltest
