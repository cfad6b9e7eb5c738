// What a user meets with the mouse and the eye on the data window's
// tables: a right click on a sheet cell opens the view's own menu (as the
// pane hands the request to its view), and the graph list paints its
// current cell as the graph, not inverted into a black block.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/data/views/DataViewFixture.h"

#include "data/views/KivDataChView.h"
#include "data/views/KivDataFrame.h"
#include "data/views/KivDataGraphView.h"
#include "docview/graphpage/QtBitmap.h"
#include "framework/ui/Menu.h"
#include "grid/views/GridPane.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <string>
#include <vector>

namespace dataview {
namespace {

class GraphListLook : public DataViewFixture {
protected:
    // The captions of the menu a right click in the middle of a sheet cell
    // opens (none chosen).
    std::vector<std::string> RightClick(CDocTableView* view, int32_t row, int32_t col)
    {
        std::vector<std::string> items;
        fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
            for (int i = 0; i < popup.GetMenuItemCount(); ++i)
                items.push_back(popup.GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str());
            return 0;
        });
        CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
        sheet->Widget()->resize(1200, 800);
        const fw::CRect cell = sheet->GetCellRect({row, col, row, col});
        const QPoint at(cell.CenterPoint().x, cell.CenterPoint().y);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, sheet->Widget()->mapToGlobal(at));
        QApplication::sendEvent(sheet->Widget(), &event);
        fw::CMenu::SetTrackHook(nullptr);
        return items;
    }
    static bool Has(const std::vector<std::string>& items, const char* caption)
    {
        for (const std::string& item : items)
            if (item == caption)
                return true;
        return false;
    }
};

TEST_F(GraphListLook, ARightClickOnACellOpensTheViewsMenu)
{
    CKivDataDoc* doc = OpenData(20);
    FrameOf(doc)->OnDataView(prjcmd::kPageGraphList);
    auto* graphs = ViewOf<CKivDataGraphView>(doc);
    ASSERT_NE(graphs, nullptr);
    const std::vector<std::string> graphMenu = RightClick(graphs, 0, 0);
    EXPECT_TRUE(Has(graphMenu, "グラフ列の幅...")) << graphMenu.size();
    // The one graph-list menu of the program, shared with the project page.
    for (const char* caption : {"カーソル情報表示", "最大最小表示", "範囲選択...", "テキストで保存...", "前後削除"})
        EXPECT_TRUE(Has(graphMenu, caption)) << caption;
    auto* channels = ViewOf<CKivDataChView>(doc);
    ASSERT_NE(channels, nullptr);
    const std::vector<std::string> channelMenu = RightClick(channels, 0, CKivDataChView::kKindName);
    EXPECT_FALSE(channelMenu.empty()) << "the channel table's menu";
    EXPECT_FALSE(Has(channelMenu, "グラフ列の幅..."));
}

TEST_F(GraphListLook, TheCurrentGraphCellKeepsItsPicture)
{
    CKivDataDoc* doc = OpenData(20);
    FrameOf(doc)->OnDataView(prjcmd::kPageGraphList);
    auto* view = ViewOf<CKivDataGraphView>(doc);
    ASSERT_NE(view, nullptr);
    CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    sheet->Widget()->resize(1200, 800);
    ASSERT_EQ(sheet->GetCurrentCell().row, 0);
    ASSERT_EQ(sheet->GetCurrentCell().col, 0);
    const QImage shot = sheet->Widget()->grab().toImage();
    const fw::CRect cell = sheet->GetCellRect({0, 0, 0, 0});
    int black = 0;
    int all = 0;
    for (int y = cell.top + 2; y < cell.bottom - 2 && y < shot.height(); ++y)
        for (int x = cell.left + 2; x < cell.right - 2 && x < shot.width(); ++x) {
            ++all;
            black += (shot.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
        }
    ASSERT_GT(all, 1000);
    EXPECT_LT(black * 4, all) << black << " of " << all << " pixels black";
}

TEST_F(GraphListLook, EachRowShowsItsGraph)
{
    // The program's own pictures, as the running program keeps each row's.
    CQtBitmapMaker bitmaps;
    fw::ScopedInstall<IBitmapMaker> installBitmaps{bitmaps};
    CKivDataDoc* doc = OpenData(20);
    FrameOf(doc)->OnDataView(prjcmd::kPageGraphList);
    auto* view = ViewOf<CKivDataGraphView>(doc);
    ASSERT_NE(view, nullptr);
    CZELGridPane* sheet = view->GetGrid()->GetSheetPane();
    sheet->Widget()->resize(1200, 800);
    const QImage shot = sheet->Widget()->grab().toImage();
    const fw::CRect cell = sheet->GetCellRect({1, 0, 1, 0});
    int drawn = 0;
    for (int y = cell.top + 2; y < cell.bottom - 2 && y < shot.height(); ++y)
        for (int x = cell.left + 2; x < cell.right - 2 && x < shot.width(); ++x)
            drawn += (shot.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(drawn, 100) << "the graph's axes and trace";
}

} // namespace
} // namespace dataview
