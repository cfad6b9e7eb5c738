// The frequency document's text save in the running program: every
// analysis's counts in a file of their own, headed by the analysis list's
// two header rows in the columns they head.

#include "tests/app/shell/ShellFixture.h"

#include "framework/core/Cp932.h"
#include "frequency/document/HistDoc.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistTables.h"
#include "frequency/views/HistOpeView.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; at = end + 2, end = text.find("\r\n", at))
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// 全てのカウントデータを保存: the second header row leaves the corner
// and columns 0 to 6 empty, so that "正側" stands under ｵｰﾊﾞｰｶｳﾝﾄ.
TEST_F(ShellTest, AllCountsFilesKeepTheListsSecondHeaderRowInItsColumns)
{
    ASSERT_TRUE(Start());
    CHistDoc made;
    ASSERT_TRUE(made.CreateNewContents());
    fs::create_directories(dir / "h");
    ASSERT_TRUE(made.CreateFile(fw::CString((dir / "h").string()), fw::CString(), "頻度試験", PeakValleyRecord(),
                                "HIST0001.DAT"));
    auto* doc = dynamic_cast<CHistDoc*>(app.OpenDocumentFile(made.GetPathName()));
    ASSERT_NE(doc, nullptr);
    CHistOpeView* list = nullptr;
    for (fw::POSITION pos = doc->GetFirstViewPosition(); pos && !list;)
        list = dynamic_cast<CHistOpeView*>(doc->GetNextView(pos));
    ASSERT_NE(list, nullptr);

    const fs::path out = dir / "OUT.CSV";
    list->SetTextMode(CHistOpeView::kSaveAllCounts);
    ASSERT_TRUE(list->ExportEachAnalysis(fw::CString(out.string()), 1, true));
    const std::vector<std::string> lines = Lines(dir / "OUT_DN_1.CSV");
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2].rfind(fw::cp932::ToCp932("NO,入力ｃｈ.,解析方法,"), 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], fw::cp932::ToCp932(",,,,,,,,正側,負側,値,日時,値,日時"));
    EXPECT_EQ(lines[4].rfind("DN_1,", 0), 0u) << lines[4];
    EXPECT_EQ(std::count(lines[4].begin(), lines[4].end(), ','), 13) << "the analysis row has the same columns";
}

} // namespace
} // namespace shelltest
