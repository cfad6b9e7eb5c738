// The value list's text exports read its columns a run at a time from the
// channels' tanks; every layout must still write what the list shows cell
// by cell, over more rows than one run holds.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "common/base/ValueFormat.h"
#include "common/tank/DataTankObject.h"
#include "common/tank/UseTankList.h"
#include "data/model/TextConvParam.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataFrame.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace dataview {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines;
    const std::string all = text.str();
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find("\r\n", at);
        if (end == std::string::npos)
            break;
        lines.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

class ValueListExport : public DataViewFixture {
protected:
    static constexpr int kRows = 9000;

    // Row r as the list shows it: `headers` of its row-header cells, then
    // every column's cell, joined by `separator`.
    std::string ShownRow(CKivDataChDataView* view, int r, int headers, char separator)
    {
        std::string line;
        fw::CString text;
        for (int c = 0; c < headers; ++c) {
            view->GetRowHeaderText(text, c, r, 0);
            line += (c ? std::string(1, separator) : std::string()) + text.str();
        }
        for (int col = 0; col < doc->GetUseTanks().GetSize(); ++col) {
            view->GetSheetText(text, col, r, 0);
            line += separator + text.str();
        }
        return line;
    }

    // The value list of a data file of kRows samples.
    CKivDataChDataView* OpenList()
    {
        doc = OpenData(kRows);
        if (!doc)
            return nullptr;
        FrameOf(doc)->OnDataView(prjcmd::kPageDataList);
        return ViewOf<CKivDataChDataView>(doc);
    }

    // Each layout's sample lines, exported whole, against the rows the
    // list shows cell by cell.
    void ExpectEveryLayoutWritesTheShownRows(CKivDataChDataView* view)
    {
        struct Layout {
            const char* name;
            int32_t page, format;
            const char* file;
            int headers; // row-header cells the list's own lines begin with
            char separator;
        };
        const Layout layouts[] = {
            {"TXT", tTextConvParam::kPageList, tTextConvParam::kTxt, "list_1_1.TXT", 2, '\t'},
            {"CSV", tTextConvParam::kPageList, tTextConvParam::kCsv, "list_1_1.CSV", 2, ','},
            {"LOB-5950", tTextConvParam::kPageLob, tTextConvParam::kCsv, "list_1_1.CSV", 0, ','},
            {"DADiSP", tTextConvParam::kPageDadisp, tTextConvParam::kHed, "list_1_1.DAT", 0, ','},
        };
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(layout.name);
            std::filesystem::remove_all(dir / "out");
            std::filesystem::create_directories(dir / "out");
            tTextConvParam options;
            options.page = layout.page;
            options.format = layout.format;
            ASSERT_TRUE(view->WriteSplitText(fw::CString((dir / "out" / "list.KIVD").string()), options));
            const std::vector<std::string> lines = Lines(dir / "out" / layout.file);
            ASSERT_GE(lines.size(), size_t(kRows));
            for (int r = 0; r < kRows; ++r) {
                std::string line = lines[lines.size() - kRows + size_t(r)];
                // LOB-5950 and DADiSP begin a line with a number of their own.
                if (layout.headers == 0)
                    line.erase(0, line.find(','));
                ASSERT_EQ(line, ShownRow(view, r, layout.headers, layout.separator)) << "row " << r;
            }
        }
    }

    CKivDataDoc* doc = nullptr;
};

TEST_F(ValueListExport, EveryLayoutWritesTheCellsTheListShows)
{
    CKivDataChDataView* view = OpenList();
    ASSERT_NE(view, nullptr);
    // Fixed, exponent and general forms, and values the list shows empty.
    CUseTankList& tanks = doc->GetUseTanks();
    ASSERT_GE(tanks.GetSize(), 4);
    const int16_t formats[] = {3, 53, kFormatNone, kFormatGeneral18};
    for (int col = 0; col < tanks.GetSize(); ++col)
        tanks.GetObjectAt(col)->SetFormat(formats[col % 4]);
    for (int r : {0, 4095, 4096, 8999})
        tanks.GetObjectAt(1)->SetValue(r, HUGE_VAL);
    tanks.GetObjectAt(0)->SetValue(7, -0.0004);
    tanks.GetObjectAt(1)->SetValue(8, 1.5e-120);

    ExpectEveryLayoutWritesTheShownRows(view);
}

// Columns the list does not show as plain numbers (dates, and a channel's
// cells past its last value) are read as texts beside the columns read as
// values, in the same run of rows, and a run may end inside a channel.
TEST_F(ValueListExport, TextColumnsBesideNumberColumnsKeepTheirCells)
{
    CKivDataChDataView* view = OpenList();
    ASSERT_NE(view, nullptr);
    CUseTankList& tanks = doc->GetUseTanks();
    ASSERT_GE(tanks.GetSize(), 3);
    tanks.GetObjectAt(0)->SetFormat(kFormatDateFirst);
    tanks.GetObjectAt(0)->SetValue(3, 1.7e9);
    tanks.GetObjectAt(1)->SetDataCount(kRows - 2500);
    ASSERT_EQ(tanks.GetObjectAt(1)->GetDataCount(), kRows - 2500);
    tanks.GetObjectAt(2)->SetFormat(2);
    ExpectEveryLayoutWritesTheShownRows(view);
}

} // namespace
} // namespace dataview
