// The project's data list exported the way a user exports it (the option
// sheet, the save dialog, the block files), byte for byte in every layout.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "common/tank/UseTankList.h"
#include "data/model/TextConvParam.h"
#include "framework/core/Cp932.h"
#include "framework/core/ServiceSlot.h"
#include "grid/views/GridPane.h"
#include "project/views/DataTextOptions.h"
#include "project/views/PrjChDataView.h"

#include <filesystem>

namespace prjview {
namespace {

// Stands in for the option sheet: it hands over the options the test prepared and answers as if
// the user had confirmed, without looking at the selected range or the document.
class ChosenOptions : public IDataListTextSheet {
public:
    bool Run(tTextConvParam& options, const CCellRange&, CKIV5980Doc&, fw::CWnd*) override
    {
        options = chosen;
        return true;
    }
    tTextConvParam chosen;
};

class DataListExportBytesTest : public ProjectWindowFixture {
protected:
    // The data list has to be the active page before its columns can be reached, so the frame
    // switches to it first. The title contains a comma to bring out the quoting in the
    // comma-separated layouts.
    void SetUp() override
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        doc->SetTestTitle("run, one");
        frame = FrameOf(doc);
        frame->OnPageCommand(prjcmd::kPageDataList);
        page = dynamic_cast<CPrjChDataView*>(frame->GetActiveView());
        ASSERT_NE(page, nullptr);
        const int cols = page->GetGrid()->GetSheetPane()->ColumnCount();
        ASSERT_GE(cols, 2);
        for (int c = 0; c < cols; ++c) {
            CDataTankObject* tank = page->GetColumnTank(c);
            ASSERT_TRUE(tank->SetSize(3, true));
            // Column 0 holds -1, -0.5 and 0, column 1 holds 9, 9.5 and 10. The halves show the
            // rounding to whole numbers in the exports: -0.5 is written as 0 without a minus sign,
            // and 9.5 as 10. The means, -0.5 and 9.5, come out the same way.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(tank->SetValue(i, 0.5 * i - 1 + 10 * c));
        }
        // The values went straight into the tanks, so the scale is worked out again before the
        // views are told. The notification takes the index of the last column, hence cols - 1.
        page->RecalcScale(0, cols);
        doc->NotifyColumnsChanged(nullptr, 0, cols - 1, 0x20, false);
    }
    // The first block file of an export of the first two columns.
    std::string Export(int32_t kind, const char* chosenName, const char* firstBlock, bool oneLine = false)
    {
        ChosenOptions sheet;
        sheet.chosen.page = kind;
        sheet.chosen.columnLimit = 2;
        sheet.chosen.bOneLine = oneLine;
        // Installed for this call only. It is declared after the sheet and so is removed before
        // the sheet goes out of scope.
        fw::ScopedInstall<IDataListTextSheet> install(sheet);
        // The files written do not bear the chosen name itself: "a.csv" becomes "a_1_1.CSV", which
        // is why the caller passes the name of the first block as well.
        dialogs.AnswerSave(fw::CString(PathOf(chosenName)));
        frame->ExecuteCommand(tablecmd::kTextSave);
        return ReadAll(PathOf(firstBlock));
    }

    CKIV5980Doc* doc = nullptr;
    CProjectFrame* frame = nullptr;
    CPrjChDataView* page = nullptr;
};

TEST_F(DataListExportBytesTest, EveryLayoutWritesTheSameBytes)
{
    // The title is quoted only where the comma separates, so the tab-separated text leaves it
    // bare, and the LOB layout quotes its whole comment line. With name and unit on one line, "CH1
    // " keeps the space before an empty unit, and the unit, maximum, minimum and mean lines are
    // left out.
    struct Case {
        const char* name;
        int32_t kind;
        const char* chosen;
        const char* file;
        bool oneLine;
        const char* text;
    } cases[] = {
        {"titled CSV", tTextConvParam::kPageList, "a.csv", "a_1_1.CSV", false,
         "\"run, one\"\r\n"
         "計測時間,1,秒間,サンプルクロック,1,ミリ秒\r\n"
         "名前,計測時間,CH1,CH2\r\n"
         "単位,sec,,\r\n"
         "最大値,1.000,0,10\r\n"
         "最小値,0.000,-1,9\r\n"
         "平均値,,0,10\r\n"
         "1,0.000,-1,9\r\n"
         "2,0.001,0,10\r\n"
         "3,0.002,0,10\r\n"},
        {"TXT, name and unit on one line", tTextConvParam::kPageList, "b.txt", "b_1_1.TXT", true,
         "run, one\r\n"
         "計測時間\t1\t秒間\tサンプルクロック\t1\tミリ秒\r\n"
         "名前\t計測時間\tCH1 \tCH2 \r\n"
         "1\t0.000\t-1\t9\r\n"
         "2\t0.001\t0\t10\r\n"
         "3\t0.002\t0\t10\r\n"},
        {"LOB-5950", tTextConvParam::kPageLob, "c.csv", "c_1_1.CSV", false,
         "Data Type         : Dynamic\r\n"
         "\"File Comment      : run, one\"\r\n"
         "Record Word       : 1001 word\r\n"
         "Sampling Cycle    : 1 msec.\r\n"
         "Pretrigger Memory : 0 word\r\n"
         "No.,CH.001,CH.002\r\n"
         "Mode,4G 2.0V,4G 2.0V\r\n"
         "L.P.F.,0,0\r\n"
         "Coeff.,1,1\r\n"
         "Unit,,\r\n"
         "MAX,0,10\r\n"
         "MIN,-1,9\r\n"
         "MEAN,0,10\r\n"
         "1,-1,9\r\n"
         "2,0,10\r\n"
         "3,0,10\r\n"},
        {"DADiSP header", tTextConvParam::kPageDadisp, "d.hed", "d_1_1.HED", false,
         "DATASET\t\r\n"
         "VERSION\tNext\r\n"
         "FILE_TYPE\tASCII\r\n"
         "STORAGE_MODE\tINTERLACED\r\n"
         "DATE\t12-30-1899\r\n"
         "TIME\t00:00:00.00\r\n"
         "INTERVAL\t0.001\r\n"
         "HORZ_UNITS\tSecs\r\n"
         "NUM_SERIES\t2\r\n"
         "NUM_COLUMNS\t3\r\n"
         "COLUMN\t2\r\n"
         "SERIES\tCH1,CH2\r\n"
         "VERT_UNITS\t,\r\n"
         "FILE_OFFSET\t2\r\n"
         "DATA\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The files are written in code page 932, while the literals here are not, so the bytes
        // are converted before comparing. Line ends and separators are still compared exactly.
        EXPECT_EQ(fw::cp932::FromCp932(Export(c.kind, c.chosen, c.file, c.oneLine)), c.text);
    }
    // The last case above wrote this second file next to its header. Its times carry 20 decimals,
    // which brings out that 0.001 has no exact double: the nearest one prints as
    // 0.00100000000000000002.
    EXPECT_EQ(ReadAll(PathOf("d_1_1.DAT")), "X,CH1,CH2\r\n"
                                            "SEC,,\r\n"
                                            "0,-1,9\r\n"
                                            "0.00100000000000000002,0,10\r\n"
                                            "0.00200000000000000004,0,10\r\n");
}

// A header's data file is named from the header's ".HED": a DADiSP export
// saved under another extension still gives the pair, not a header that
// its own data file would replace.
TEST_F(DataListExportBytesTest, DadispBlocksAreHeadersWhateverTheChosenExtension)
{
    // Only the files matter here, so the returned text is dropped. The user's ".csv" must give way
    // to ".HED", with the data in ".DAT" beside it.
    Export(tTextConvParam::kPageDadisp, "e.csv", "e_1_1.HED");
    EXPECT_TRUE(std::filesystem::exists(dir / "e_1_1.HED"));
    EXPECT_TRUE(std::filesystem::exists(dir / "e_1_1.DAT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "e_1_1.CSV"));
}

} // namespace
} // namespace prjview
