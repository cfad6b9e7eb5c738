// The channel tables of the data window and of the project window as the
// running program draws them: one line on every row boundary and a
// heavier one where a control unit's channels end, in the row header and
// in the sheet; one cell font for both tables, captions centred as the
// project centres them, and upright names drawn whole however few rows
// their group has.

#include "tests/app/shell/ShellFixture.h"

#include "data/model/KivDataDoc.h"
#include "data/views/KivDataChView.h"
#include "docview/instrumentdlg/UnitTypeTable.h"
#include "framework/core/DC.h"
#include "framework/core/Gdi.h"
#include "framework/core/PrintInfo.h"
#include "framework/core/RecordingSink.h"
#include "framework/ui/MDIFrameWnd.h"
#include "grid/model/GridStyle.h"
#include "grid/views/GridPane.h"
#include "project/views/PrjChView.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// A run of line pixels down one pixel column: where it starts, how many
// pixels it has and whether all of them are black.
struct LineRun {
    int top = 0;
    int length = 0;
    bool black = true;
    bool operator==(const LineRun& o) const { return top == o.top && length == o.length && black == o.black; }
};

std::ostream& operator<<(std::ostream& out, const LineRun& r)
{
    return out << "{" << r.top << "+" << r.length << (r.black ? " black" : "") << "}";
}

int ColumnRight(const CZELGridPane* pane, int32_t col)
{
    int x = 0;
    for (int32_t c = 0; c <= col; ++c)
        x += pane->GetColumnWidth(c);
    return x;
}

int RowsBottom(const CZELGridPane* pane, int32_t rows)
{
    int y = 0;
    for (int32_t r = 0; r < rows; ++r)
        y += pane->GetRowHeight(r);
    return y;
}

// The pane as the screen shows it.
QImage Shown(CZELGridPane* pane)
{
    QWidget* widget = pane->Widget();
    widget->resize(std::max(widget->width(), ColumnRight(pane, pane->ColumnCount() - 1) + 2), 400);
    return widget->grab().toImage();
}

// The runs of line pixels (anything darker than the cells' light
// backgrounds) down column `x`, from below the pane's top line to the line
// under its last row at `bottom`.
std::vector<LineRun> LineRuns(const QImage& image, int x, int bottom)
{
    std::vector<LineRun> runs;
    for (int y = 1; y <= bottom && y < image.height(); ++y) {
        const int grey = qGray(image.pixel(x, y));
        if (grey >= 224)
            continue;
        if (!runs.empty() && runs.back().top + runs.back().length == y) {
            ++runs.back().length;
            runs.back().black = runs.back().black && grey < 32;
        } else {
            runs.push_back({y, 1, grey < 32});
        }
    }
    return runs;
}

// What a drawn table shows down a column: on each row boundary one line
// of one pixel, or where a control unit of `perBox` channels ends two
// black pixels; merged cells show no lines between their own rows.
std::vector<LineRun> Expected(const CZELGridPane* pane, int32_t rows, int perBox, int merged)
{
    std::vector<LineRun> runs;
    int y = 0;
    for (int32_t r = 0; r < rows; ++r) {
        y += pane->GetRowHeight(r);
        if ((r + 1) % perBox == 0 || r + 1 == rows)
            runs.push_back({y - 1, 2, true});
        else if ((r + 1) % merged == 0)
            runs.push_back({y, 1, false});
    }
    return runs;
}

// Where the ink of a drawn caption lies inside `cell` of `image` (empty
// when nothing darker than the light background is there).
QRect InkIn(const QImage& image, const QRect& cell)
{
    QRect ink;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A caption stands centred when the room left and right of its ink, and
// above and below it, differ by a pixel or two of rounding at most.
void ExpectCentred(const QRect& cell, const QRect& ink)
{
    ASSERT_FALSE(ink.isEmpty()) << "the caption is drawn";
    EXPECT_LE(std::abs((ink.left() - cell.left()) - (cell.right() - ink.right())), 2)
        << "ink " << ink.left() << ".." << ink.right() << " in " << cell.left() << ".." << cell.right();
    EXPECT_LE(std::abs((ink.top() - cell.top()) - (cell.bottom() - ink.bottom())), 3)
        << "ink " << ink.top() << ".." << ink.bottom() << " in " << cell.top() << ".." << cell.bottom();
}

// One line of an upright name as the recording device drew it.
struct UprightLine {
    int x = 0;
    std::string text;
    fw::LOGFONT lf;
    fw::CRect cut;
};

std::vector<UprightLine> UprightLines(const fw::RecordingSink& sink)
{
    std::vector<UprightLine> lines;
    for (const std::string& entry : sink.Log()) {
        if (entry.rfind("text ", 0) != 0 || entry.find(" esc=900") == std::string::npos)
            continue;
        const size_t open = entry.find('"');
        const size_t close = entry.find('"', open + 1);
        const size_t font = entry.find(" font=", close);
        const size_t slash = entry.find('/', font);
        const size_t cut = entry.find(" cut=");
        if (close == std::string::npos || slash == std::string::npos || cut == std::string::npos)
            continue;
        UprightLine line;
        line.x = std::stoi(entry.substr(5));
        line.text = entry.substr(open + 1, close - open - 1);
        line.lf.SetFaceName(fw::CString(entry.substr(font + 6, slash - font - 6)));
        line.lf.lfHeight = std::stoi(entry.substr(slash + 1));  // as made for the device
        line.lf.lfEscapement = 900;
        line.lf.lfOrientation = 900;
        std::sscanf(entry.c_str() + cut + 5, "%d,%d,%d,%d", &line.cut.left, &line.cut.top, &line.cut.right,
                    &line.cut.bottom);
        lines.push_back(line);
    }
    return lines;
}

// Every upright name drawn on `dc`: its lines, put together in their order,
// give the name the table holds for that row, and each line runs no
// longer than its group's rows and the lines together stand no wider than
// the cell, so that nothing of the name is cut.
void ExpectNamesWhole(fw::CDC& dc, const fw::RecordingSink& sink, CKivDataChView& view)
{
    // Each row of a group draws the group's name again, its lines at the
    // same places: one drawing is kept, its lines in order across.
    std::map<std::pair<int, int>, std::map<int, UprightLine>> groups;
    for (const UprightLine& line : UprightLines(sink))
        groups[{line.cut.left, line.cut.top}].emplace(line.x, line);
    ASSERT_FALSE(groups.empty()) << "names are drawn upright";
    for (const auto& [at, lines] : groups) {
        std::string name;
        int across = 0;
        for (const auto& [x, line] : lines) {
            SCOPED_TRACE(line.text);
            name += line.text;
            fw::CFont font;
            font.CreateFontIndirect(line.lf);
            fw::CFont* old = dc.SelectObject(&font);
            EXPECT_LE(dc.GetTextExtent(fw::CString(line.text)).cx, line.cut.Height()) << "along the group";
            fw::TEXTMETRIC tm{};
            dc.GetTextMetrics(&tm);
            across += tm.tmHeight;
            dc.SelectObject(old);
        }
        EXPECT_LE(across, lines.begin()->second.cut.Width()) << name << ": across the cell";
        std::vector<std::string> held;
        for (int col = 1; col <= 2; ++col)
            for (int32_t row = 0; row < view.GetGrid()->GetPane(kIndexRowHeader)->RowCount(); ++row) {
                fw::CString text;
                view.GetRowHeaderText(text, col, row, 1);
                held.push_back(text.str());
            }
        EXPECT_NE(std::find(held.begin(), held.end(), name), held.end()) << "drawn \"" << name << "\"";
    }
}

class ChannelTableLookTest : public ShellTest {
protected:
    CKivDataChView* OpenTwoBoxData()
    {
        kivtest::MeasurementData data;
        data.names = {"CH-A", "CH-B", "CH-C", "CH-D"};
        data.boxes = 2;
        const fs::path path = dir / "work" / "RUN1" / "RUN1.kivd";
        fs::create_directories(path.parent_path());
        if (!kivtest::WriteMeasurementDataFile(path.string(), data) ||
            !app.OpenDocumentFile(fw::CString(path.string())))
            return nullptr;
        return ActiveView<CKivDataChView>();
    }

    CPrjChView* NewProject()
    {
        app.OnFileNew();
        return ActiveView<CPrjChView>();
    }

    template <class V> V* ActiveView()
    {
        auto* main = dynamic_cast<fw::CMDIFrameWnd*>(app.GetMainWnd());
        fw::CMDIChildWnd* child = main ? main->MDIGetActive() : nullptr;
        return child ? dynamic_cast<V*>(child->GetActiveView()) : nullptr;
    }
};

TEST_F(ChannelTableLookTest, TheDataTableDrawsOneLinePerRowAndAHeavierOneBetweenControlUnits)
{
    ASSERT_TRUE(Start());
    CKivDataChView* view = OpenTwoBoxData();
    ASSERT_NE(view, nullptr);
    CZELGridPane* header = view->GetGrid()->GetPane(kIndexRowHeader);
    CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    const int32_t rows = 4;
    ASSERT_EQ(header->RowCount(), rows);
    const int bottom = RowsBottom(header, rows);
    const QImage headerShown = Shown(header);
    const QImage sheetShown = Shown(sheet);

    // The channel number, clear of its left-aligned digits.
    EXPECT_EQ(LineRuns(headerShown, ColumnRight(header, 0) - 3, bottom), Expected(header, rows, 2, 1)) << "CH";
    // The control unit's merged label, and its left edge kept whole.
    EXPECT_EQ(LineRuns(headerShown, ColumnRight(header, 0) + 2, bottom), Expected(header, rows, 2, 2)) << "unit";
    EXPECT_EQ(LineRuns(headerShown, ColumnRight(header, 0), bottom), (std::vector<LineRun>{{1, bottom, true}}))
        << "the line left of the merged labels";
    EXPECT_EQ(LineRuns(headerShown, ColumnRight(header, 3) - 3, bottom), Expected(header, rows, 2, 1)) << "ch.";
    // An empty settings column of the sheet.
    EXPECT_EQ(LineRuns(sheetShown, ColumnRight(sheet, 2) - 3, bottom), Expected(sheet, rows, 2, 1)) << "sheet";
}

TEST_F(ChannelTableLookTest, TheProjectsChannelPageDrawsItsRowsTheSameWay)
{
    ASSERT_TRUE(Start());
    CPrjChView* view = NewProject();
    ASSERT_NE(view, nullptr);
    CZELGridPane* header = view->GetGrid()->GetPane(kIndexRowHeader);
    CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    const int32_t rows = header->RowCount();
    ASSERT_GE(rows, 2);
    const int bottom = RowsBottom(header, rows);
    const QImage headerShown = Shown(header);
    const QImage sheetShown = Shown(sheet);

    EXPECT_EQ(LineRuns(headerShown, ColumnRight(header, 0) - 2, bottom), Expected(header, rows, rows, 1)) << "CH";
    EXPECT_EQ(LineRuns(headerShown, ColumnRight(header, 0) + 2, bottom), Expected(header, rows, rows, rows))
        << "control unit";
    EXPECT_EQ(LineRuns(sheetShown, ColumnRight(sheet, 2) - 2, bottom), Expected(sheet, rows, rows, 1)) << "sheet";
}

TEST_F(ChannelTableLookTest, BothChannelTablesWriteInTheSameFont)
{
    ASSERT_TRUE(Start());
    CPrjChView* project = NewProject();
    ASSERT_NE(project, nullptr);
    CKivDataChView* data = OpenTwoBoxData();
    ASSERT_NE(data, nullptr);
    for (int pane = kPaneCorner; pane <= kPaneSheet; ++pane) {
        SCOPED_TRACE(pane);
        const fw::LOGFONT& theirs = project->GetGrid()->GetStyle()->GetPane(pane).m_format.lf;
        const fw::LOGFONT& mine = data->GetGrid()->GetStyle()->GetPane(pane).m_format.lf;
        EXPECT_EQ(mine.lfHeight, theirs.lfHeight);
        EXPECT_EQ(mine.GetFaceName(), theirs.GetFaceName());
    }
}

// The captions of the data window's channel table stand centred in their
// cells and keep their line breaks, as on every page of the project.
TEST_F(ChannelTableLookTest, TheDataTablesCaptionsStandCentredAsTheProjectsDo)
{
    ASSERT_TRUE(Start());
    CKivDataChView* view = OpenTwoBoxData();
    ASSERT_NE(view, nullptr);
    CZELGridPane* header = view->GetGrid()->GetPane(kIndexColumnHeader);
    const QImage shown = Shown(header);
    const int bottom = RowsBottom(header, 2);
    // "名前" over both header rows; inside the cell's edge lines.
    const QRect name(ColumnRight(header, 0) + 2, 2, header->GetColumnWidth(1) - 4, bottom - 4);
    ExpectCentred(name, InkIn(shown, name));
    // "単位", likewise.
    const QRect unit(ColumnRight(header, 12) + 2, 2, header->GetColumnWidth(13) - 4, bottom - 4);
    ExpectCentred(unit, InkIn(shown, unit));
    // "ﾊｲﾊﾟｽ\nﾌｨﾙﾀ\n(Hz)" on its three lines, the block centred.
    const QRect highPass(ColumnRight(header, 5) + 2, 2, header->GetColumnWidth(6) - 4, bottom - 4);
    const QRect highPassInk = InkIn(shown, highPass);
    ExpectCentred(highPass, highPassInk);
    int lines = 0;
    bool inked = false;
    for (int y = highPass.top(); y <= highPass.bottom(); ++y) {
        const bool row = !InkIn(shown, QRect(highPass.left(), y, highPass.width(), 1)).isEmpty();
        lines += row && !inked;
        inked = row;
    }
    EXPECT_EQ(lines, 3) << "one line of ink per line of the caption";
    // The channel numbers of the row header.
    CZELGridPane* rows = view->GetGrid()->GetPane(kIndexRowHeader);
    const QImage numbers = Shown(rows);
    const QRect first(1, 1, rows->GetColumnWidth(0) - 2, rows->GetRowHeight(0) - 2);
    ExpectCentred(first, InkIn(numbers, first));
}

// A control unit of two channels gives its names two rows: they are drawn
// whole, on the screen and on paper, even a unit's long "4ゲージユニット(1)".
TEST_F(ChannelTableLookTest, UprightNamesOfShortGroupsAreDrawnWhole)
{
    ASSERT_TRUE(Start());
    CKivDataChView* view = OpenTwoBoxData();
    ASSERT_NE(view, nullptr);
    const int gauge = CUnitTypeTable::GetTypeCode("KIV-417");
    ASSERT_GT(gauge, 0);
    CKivDataBoxArray& boxes = view->GetDataDoc()->GetBoxArray();
    for (int b = 0; b < 2; ++b)
        boxes.GetBox(b)->SetUnitType(0, gauge);
    fw::CString label;
    view->GetRowHeaderText(label, 2, 0, 1);
    ASSERT_EQ(label.str(), "4ゲージユニット(1)");
    CZELGridPane* header = view->GetGrid()->GetPane(kIndexRowHeader);
    {
        SCOPED_TRACE("on the screen");
        fw::RecordingSink sink;
        fw::CDC dc(&sink);
        header->Paint(dc, 0, 0);
        ExpectNamesWhole(dc, sink, *view);
    }
    {
        SCOPED_TRACE("printed");
        fw::RecordingSink sink(4960, 7016, 600, true);
        fw::CDC dc(&sink);
        fw::CPrintInfo info;
        info.m_rectDraw = fw::CRect(0, 0, 4960, 7016);
        view->OnBeginPrinting(&dc, &info);
        info.m_nCurPage = 1;
        view->OnPrepareDC(&dc, &info);
        view->OnPrint(&dc, &info);
        ExpectNamesWhole(dc, sink, *view);
    }
}

} // namespace
} // namespace shelltest
