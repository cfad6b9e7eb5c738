// A data window under a user's hands where its files or its figures are
// at stake: a channel file cut by another program under an open value list
// is told once, after the paint, and the rows it lost show empty while the
// other channels keep theirs; units and formats are chosen from the edit
// menu and undone in one step; the graph list's cursor range shows the
// trace through it.

#include "tests/road/RoadDriver.h"
#include "tests/road/RoadFiles.h"
#include "tests/road/RoadRun.h"

#include "chart/model/GraphTimeListObj.h"
#include "chart/model/ListGraphDraw.h"
#include "data/views/KivDataChDataView.h"
#include "data/views/KivDataChView.h"
#include "data/views/KivDataGraphView.h"
#include "framework/ui/MDIFrameWnd.h"
#include "grid/views/GridPane.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace road {
namespace {

// Gives null when no child window is active or when its view is of another class, so callers must
// test the result. Each caller runs it inside OnGui, since the view belongs to the program's
// thread.
template <class View> View* ActiveView()
{
    fw::CMDIChildWnd* child = ActiveChild();
    return child ? dynamic_cast<View*>(child->GetActiveView()) : nullptr;
}

// Opens a page of the data window from its group button's drop-down menu.
bool ShowDataPage(const QString& group, const QString& page, const std::string& viewClass)
{
    // Buttons with another caption are passed over. A group whose menu lacks the page has that
    // menu closed again with Escape, and the search goes on to the failure at the end.
    for (const DropDown& button : DropDownButtons()) {
        if (button.text != group)
            continue;
        Click(button.arrow);
        if (!WaitFor(PopupShown, 5, "the page menu of " + group.toStdString()))
            return false;
        for (const MenuItem& item : PopupItems())
            if (PlainCaption(item.caption) == page) {
                Click(item.centre);
                // The click only starts the change of page, so success is judged by the class of
                // the view that becomes active, not by the click.
                return WaitFor([&] { return ActiveViewClass() == viewClass; }, 10, "the page " + page.toStdString());
            }
        Key("Escape");
    }
    ADD_FAILURE() << "no page " << page.toStdString() << " under " << group.toStdString();
    return false;
}

// The middle of a sheet cell in global coordinates, ready for Click. The rectangle is worked out
// afresh at every call, so a point taken before scrolling or resizing should not be kept. The
// point is null when the active view is not a View.
template <class View> QPoint SheetPoint(int32_t row, int32_t col)
{
    return OnGui([=] {
        View* view = ActiveView<View>();
        if (!view)
            return QPoint();
        CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
        const fw::CRect r = sheet->GetCellRect(CCellRange::Cell({row, col}));
        return sheet->Widget()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    });
}

// The text a cell shows, read from the view itself. An empty string means either an empty cell or
// that the active view is not a View, so a test that expects "" needs a second check that the page
// is the right one. GetSheetText takes the column before the row, the reverse of the order here.
template <class View> std::string SheetText(int32_t row, int32_t col)
{
    return OnGui([=] {
        fw::CString text;
        if (View* view = ActiveView<View>())
            view->GetSheetText(text, col, row, 0);
        return text.str();
    });
}

// The text of the message box on top; empty when nothing modal is shown or when the modal window
// is not a QMessageBox.
QString MessageText()
{
    return OnGui([] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box ? box->text() : QString();
    });
}

bool OpenDataWindow()
{
    if (!WaitFor([] { return ActiveChildClass() == "CKivDataFrame"; }, 30, "the data window"))
        return false;
    // A double click on the title maximises the window. The pause after the wait lets the layout
    // come to rest, because the cell points used next are computed from it. A window that fails to
    // maximise does not make this return false.
    DoubleClick(ChildTitlePoint());
    WaitFor(ActiveChildMaximized, 5, "the data window to maximise");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}

// A record longer than the rows a value list reads at once, in a folder of
// its own.
std::string MakeLongDataFile(int rows)
{
    const std::filesystem::path own = std::filesystem::path(HomeFolder()) / "long-data";
    std::filesystem::create_directories(own);
    const std::string path = (own / "long-data.kivd").string();
    // An empty path tells the caller that the record could not be written.
    return kivtest::WriteMeasurementDataFileApart(path, rows) ? path : std::string();
}

TEST(DataDamageRoad, AChannelFileCutUnderTheValueListIsToldOnceAndItsRowsShowEmpty)
{
    constexpr int kRows = 50000;
    const std::string file = MakeLongDataFile(kRows);
    ASSERT_FALSE(file.empty());
    // The channel's values lie in a file of their own beside the record, so cutting it leaves the
    // other channels whole.
    const std::filesystem::path ch1 = std::filesystem::path(file).parent_path() / "CH1";
    const int code = RunRoad({file}, [&] {
        // Leaving the lambda early ends only the steps; the exit code is still checked below.
        if (!OpenDataWindow() || !ShowDataPage("計測データ", "データリスト", "CKivDataChDataView"))
            return;
        Click(SheetPoint<CKivDataChDataView>(2, 0));
        // Read before the cut, to show that the channel had values on display and that the empty
        // row found later is a loss.
        const std::string kept = SheetText<CKivDataChDataView>(20, 0);
        EXPECT_FALSE(kept.empty());
        // Mode and count, then 23 values and part of one.
        std::filesystem::resize_file(ch1, 100);
        // The last rows lie far beyond the 23 values left in the file, so going there makes the
        // list read the lost part.
        Key("ctrl+End");
        if (WaitFor([] { return !ModalTitle().isEmpty(); }, 10, "the cut to be told")) {
            const QString text = MessageText();
            // With 23 values whole, the first one lost is the 24th, and the message must name it
            // along with the channel.
            EXPECT_TRUE(text.contains("CH1") && text.contains("24 番目から後")) << text.toStdString();
            Key("Return");
        }
        EXPECT_FALSE(Holds([] { return !ModalTitle().isEmpty(); }, 3)) << "told once, not at every paint";
        EXPECT_EQ(SheetText<CKivDataChDataView>(kRows - 1, 0), "") << "a lost row is empty";
        // This also proves that the value list is still the active view, without which the empty
        // text above would mean nothing.
        EXPECT_NE(SheetText<CKivDataChDataView>(kRows - 1, 1), "") << "another channel's row is whole";
        // Back to the top, one page down ("Next" is the Page Down key) and to the end again, so
        // that whole and lost rows are both shown once more.
        Key("ctrl+Home");
        Key("Next");
        Key("ctrl+End");
        EXPECT_FALSE(Holds([] { return !ModalTitle().isEmpty(); }, 2)) << "nothing asked on scrolling";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

// The band's pixels, grabbed from the screen: inside it the background is
// inverted to black, and the trace is not.
struct BandPixels {
    int black = 0;
    int other = 0;
};

// Both counts stay 0 when there is no graph, no selected range or no rectangle for it, which fails
// the expectations on them.
BandPixels PixelsInTheBand()
{
    return OnGui([] {
        BandPixels pixels;
        auto* view = ActiveView<CKivDataGraphView>();
        CGraphTimeListObj* list = view ? view->GetGraphList() : nullptr;
        auto* row = list ? dynamic_cast<CTimeListGraphDraw*>(list->GetRow(0)) : nullptr;
        if (!row)
            return pixels;
        int32_t first = -1, last = -1;
        list->GetSelection(first, last);
        fw::CRect band;
        // The selection is held in samples, so its ends go through time to pixels. A negative
        // first sample is taken as no selection.
        if (first < 0 || !row->TimeRangeToRect(band, list->SampleToTime(first), list->SampleToTime(last)))
            return pixels;
        CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
        // The band and the plot are measured from the cell's corner but the picture from the
        // widget's, hence the cell's left and top are added to every pixel read.
        const fw::CRect cell = sheet->GetCellRect(CCellRange::Cell({0, 0}));
        const QImage picture = sheet->Widget()->grab().toImage();
        const fw::CRect& plot = row->Record().m_plotRect;
        // Eight pixels are left out on each side to keep clear of the edges: a band from 100 to
        // 300 is counted from 108 to 291. The mask drops the alpha byte, so opaque black compares
        // equal to 0.
        for (int y = plot.top + 8; y < plot.bottom - 8; ++y)
            for (int x = band.left + 8; x < band.right - 8; ++x)
                ++((picture.pixel(cell.left + x, cell.top + y) & 0xFFFFFF) == 0 ? pixels.black : pixels.other);
        return pixels;
    });
}

// A point of the first graph's plot at `fraction` of its width, on the
// middle line.
QPoint PlotPoint(double fraction)
{
    return OnGui([=] {
        auto* view = ActiveView<CKivDataGraphView>();
        CGraphTimeListObj* list = view ? view->GetGraphList() : nullptr;
        auto* row = list ? dynamic_cast<CTimeListGraphDraw*>(list->GetRow(0)) : nullptr;
        if (!row)
            return QPoint();
        CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
        const fw::CRect cell = sheet->GetCellRect(CCellRange::Cell({0, 0}));
        const fw::CRect& plot = row->Record().m_plotRect;
        // The plot's rectangle is relative to the cell. With a plot 500 pixels wide, a fraction of
        // 0.2 lies 100 pixels right of its left edge.
        const int x = cell.left + plot.left + static_cast<int>(fraction * plot.Width());
        return sheet->Widget()->mapToGlobal(QPoint(x, cell.top + (plot.top + plot.bottom) / 2));
    });
}

TEST(DataDamageRoad, UnitsAndFormatsFromTheEditMenuThenTheCursorRange)
{
    const std::string file = MakeDataFile(HomeFolder());
    ASSERT_FALSE(file.empty());
    const int code = RunRoad({file}, [] {
        if (!OpenDataWindow())
            return;
        // Kept so that the undo can be compared with the format the file came with.
        const std::string before = SheetText<CKivDataChView>(0, CKivDataChView::kKindFormat);
        Click(SheetPoint<CKivDataChView>(0, CKivDataChView::kKindFormat));
        if (ChooseMenu({"編集", "ﾌｫｰﾏｯﾄ", "0.00"}))
            WaitFor([] { return SheetText<CKivDataChView>(0, CKivDataChView::kKindFormat) == "0.00"; }, 5,
                    "the format 0.00 from the edit menu");
        if (ChooseMenu({"編集", "元に戻す"}))
            WaitFor([&] { return SheetText<CKivDataChView>(0, CKivDataChView::kKindFormat) == before; }, 5,
                    "元に戻す to undo the format in one step");
        Click(SheetPoint<CKivDataChView>(1, CKivDataChView::kKindUnit));
        if (ChooseMenu({"編集", "単位", "mm"}))
            WaitFor([] { return SheetText<CKivDataChView>(1, CKivDataChView::kKindUnit) == "mm"; }, 5,
                    "the unit mm from the edit menu");
        // The undo took the first format away, so one is chosen again; the value list below must
        // show its three decimals.
        Click(SheetPoint<CKivDataChView>(0, CKivDataChView::kKindFormat));
        if (ChooseMenu({"編集", "ﾌｫｰﾏｯﾄ", "0.000"}))
            WaitFor([] { return SheetText<CKivDataChView>(0, CKivDataChView::kKindFormat) == "0.000"; }, 5,
                    "the format 0.000 from the edit menu");

        if (!ShowDataPage("計測データ", "データリスト", "CKivDataChDataView"))
            return;
        const std::string value = SheetText<CKivDataChDataView>(3, 0);
        // For "1.234" the size is 5 and the point is at index 1, which leaves 4: the point and
        // three digits.
        EXPECT_EQ(value.size() - value.find('.'), 4u) << value << ": the channel's values with three decimals";

        if (!ShowDataPage("計測データ", "グラフリスト", "CKivDataGraphView"))
            return;
        const QPoint left = SheetPoint<CKivDataGraphView>(0, 0);
        Click(left, 3);
        if (WaitFor(PopupShown, 5, "the graph list's context menu")) {
            for (const MenuItem& item : PopupItems())
                if (PlainCaption(item.caption) == "カーソル情報表示")
                    Click(item.centre);
        }
        // The menu must be gone before the drag, or the press would go to it instead of the plot.
        WaitFor([] { return !PopupShown(); }, 5, "the context menu to close");
        const QPoint from = PlotPoint(0.2);
        // The button is pressed here and released only after the moves, so that the calls between
        // them form one drag.
        Xdo("mousemove " + std::to_string(from.x()) + " " + std::to_string(from.y()) + " mousedown 1");
        const QPoint to = PlotPoint(0.7);
        // Six moves at the same height. Multiplying before dividing makes the last one land
        // exactly on the end point: from 200 to 700 the first stop is 283 and the sixth 700.
        for (int step = 1; step <= 6; ++step)
            Xdo("mousemove " + std::to_string(from.x() + (to.x() - from.x()) * step / 6) + " " +
                std::to_string(from.y()));
        Xdo("mouseup 1");
        // Time for the band to be painted before the picture is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const BandPixels pixels = PixelsInTheBand();
        Shot("cursor-range");
        EXPECT_GT(pixels.black, 100) << "the band inverts the white background";
        EXPECT_GT(pixels.other, 5) << "the trace shows through the band";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

// Letters typed among the digits of a value are refused with the message
// that asks for a number; the cell keeps its value.
TEST(DataDamageRoad, LettersTypedIntoAValueAreRefusedAndTheValueKept)
{
    const std::string file = MakeDataFile(HomeFolder());
    ASSERT_FALSE(file.empty());
    const int code = RunRoad({file}, [] {
        if (!OpenDataWindow() || !ShowDataPage("計測データ", "データリスト", "CKivDataChDataView"))
            return;
        const std::string before = SheetText<CKivDataChDataView>(3, 1);
        // Inside the lambda a failed ASSERT returns from the lambda alone, so the program is still
        // ended and its exit code checked.
        ASSERT_FALSE(before.empty());
        Click(SheetPoint<CKivDataChDataView>(3, 1));
        Type("x1y2");
        // Return enters the typed text, which is when it is checked.
        Key("Return");
        if (WaitFor([] { return !ModalTitle().isEmpty(); }, 10, "the refusal of x1y2")) {
            Shot("x1y2");
            EXPECT_EQ(MessageText().toStdString(), "数値を入力してください。");
            Key("Return");
        }
        WaitFor([] { return ModalTitle().isEmpty(); }, 5, "the message to close");
        // Gives up an edit that may still be open after the refusal, so that the comparison reads
        // the cell's own value.
        Key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(SheetText<CKivDataChDataView>(3, 1), before) << "the value after x1y2 was refused";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

} // namespace
} // namespace road
