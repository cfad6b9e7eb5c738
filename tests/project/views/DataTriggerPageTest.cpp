// The data-trigger page: rows are the measuring channels, cells their
// trigger attributes; toggles, choice menus and typed levels reach the
// measuring system through the document, and a trigger measurement of the
// project locks every cell.

#include "docbase/resources/ProjectCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/core/StandardCommands.h"
#include "framework/ui/Menu.h"
#include "framework/ui/QPainterSink.h"
#include "grid/model/GridStyle.h"
#include "grid/views/Grid.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"
#include "project/views/PrjDataTrgView.h"
#include "project/views/ProjectMenus.h"

#include <QImage>

#include <memory>
#include <sstream>
#include <string>

namespace prjview {
namespace {

// Works on the trigger page of a fresh project and checks what the measuring system holds after
// clicks, menu choices, commands and typed text. OpenPage must come first, as it sets the pointers
// to the document, frame, page and system. Select fixes the rows that an action applies to, and
// Update asks the page how a command would be shown. Popup menus are answered by a track hook, and
// the host's counts of stops and restarts show that the system was halted around a change.
class DataTriggerPageTest : public ProjectWindowFixture {
protected:
    void OpenPage()
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        frame->OnPageCommand(prjcmd::kPageDataTrigger);
        page = dynamic_cast<CPrjDataTrgView*>(frame->GetActiveView());
        ASSERT_NE(page, nullptr);
        // Points into the document, which keeps ownership.
        system = &doc->GetBoxArray();
        // The tests select as far as row 3, so at least four channels are needed.
        ASSERT_GT(system->GetMeasuringCount(), 3);
    }
    void Select(int top, int col, int bottom, int right)
    {
        page->GetGrid()->SetSelection({top, col, bottom, right}, {top, col}, {top, col}, false);
    }
    fw::CCmdUI Update(unsigned id)
    {
        fw::CCmdUI ui(id);
        // The page fills in the enabled and checked state, and the copy returned carries both to
        // the caller.
        page->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui;
    }

    CKIV5980Doc* doc = nullptr;
    CProjectFrame* frame = nullptr;
    CPrjDataTrgView* page = nullptr;
    CBoxArray* system = nullptr;
};

TEST_F(DataTriggerPageTest, CellsAreTheChannelsTriggerAttributes)
{
    OpenPage();
    // The very same table object is expected, not an equal one, so a change to the document's
    // table is a change to the grid's.
    EXPECT_EQ(page->GetGrid()->GetStyle(), doc->GetTable(CKIV5980Doc::kTabDataTrigger));
    // The first and the last channel stand for the rest.
    for (int row : {0, system->GetMeasuringCount() - 1})
        for (int col = 0; col < 4; ++col) {
            fw::CString expected, shown;
            // The expected text comes straight from the system through the column's code, so the
            // test needs no fixed channel texts.
            system->GetChannelDisplayText(CPrjDataTrgView::ColumnCode(col), row, expected);
            ASSERT_TRUE(page->GetSheetText(shown, col, row, 1));
            EXPECT_EQ(shown, expected) << row << " " << col;
        }
    fw::CString text;
    // The count itself is the first row past the end, and the page refuses it.
    EXPECT_FALSE(page->GetSheetText(text, 0, system->GetMeasuringCount(), 1));
    // Corner captions: drawn over the unit columns, copied as their names.
    ASSERT_TRUE(page->GetTagText(text, 1, 0, 1));
    EXPECT_EQ(text.str(), "測定器");
    ASSERT_TRUE(page->GetTagText(text, 3, 0, 0));
    EXPECT_EQ(text.str(), "ch.");
    ASSERT_TRUE(page->GetColumnHeaderText(text, 2, 0, 0));
    EXPECT_EQ(text.str(), "ﾄﾘｶﾞﾚﾍﾞﾙ\n[μ.mV.℃]");
    // Only the level opens an editor; the SET column is shown, not edited.
    EXPECT_FALSE(page->GetSheetEditText(0, CPrjDataTrgView::kColOnOff, text));
    EXPECT_FALSE(page->GetSheetEditText(0, CPrjDataTrgView::kColMode, text));
    // Starts zeroed, so the grey found below must have been set by the page.
    CellFormat format{};
    page->GetSheetCellFormat(format, CPrjDataTrgView::kColSet, 0);
    EXPECT_EQ(format.crText, fw::RGB(175, 175, 175));
}

TEST_F(DataTriggerPageTest, DoubleClickTogglesOnOffOverTheSelectionAndUndoes)
{
    OpenPage();
    const int col = CPrjDataTrgView::kColOnOff;
    // Both starting states are run, since a toggle that just switched on would pass the first
    // round.
    for (double start : {0.0, 1.0}) {
        SCOPED_TRACE(start);
        Select(0, col, 2, col);
        // Brings the three rows to a known state by command, which is also an undo step of its
        // own.
        frame->ExecuteCommand(start == 0 ? prjcmd::kOff : prjcmd::kOn);
        ASSERT_EQ(system->GetChannelValue(0, 11), start);
        const int stops = projectHost.stops;
        // The click hits row 0 only, yet the whole selection must follow.
        page->OnSheetDoubleClick(0, col, 0, {});
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(system->GetChannelValue(row, 11), 1 - start) << row;
        EXPECT_GT(projectHost.stops, stops);
        // Equal counts mean that each stop was followed by a restart.
        EXPECT_EQ(projectHost.stops, projectHost.restarts);
        EXPECT_EQ(Update(start == 0 ? prjcmd::kOn : prjcmd::kOff).m_nCheck, 1);
        // Takes back the toggle alone: the rows return to the start value set by the earlier
        // command, not to what they had before it.
        frame->ExecuteCommand(fw::ID_EDIT_UNDO);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(system->GetChannelValue(row, 11), start) << row;
    }
}

TEST_F(DataTriggerPageTest, TriggerModeMenuOpensUnderTheCellAndSetsTheSelectedRows)
{
    OpenPage();
    const int col = CPrjDataTrgView::kColMode;
    Select(1, col, 3, col);
    std::vector<std::string> items;
    // Stands in for the user: it notes the item texts and returns the command chosen. Nothing is
    // shown on screen.
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            items.push_back(popup.GetMenuString(i, fw::MF_BYPOSITION).str());
        return prjcmd::kTriggerFirst + 2;
    });
    page->OnSheetDoubleClick(1, col, 0, {});
    // The hook is static and refers to locals of this test, so it must be removed before they go
    // out of scope.
    fw::CMenu::SetTrackHook(nullptr);
    EXPECT_EQ(items, (std::vector<std::string>{"相対", "アッパー", "ロワー"}));
    // The command's distance from kTriggerFirst is the value stored, so the third item gives 2.
    // Row 1 was clicked, and rows 2 and 3 follow as part of the selection.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(system->GetChannelValue(row, 13), 2) << row;
    EXPECT_EQ(Update(prjcmd::kTriggerFirst + 2).m_nCheck, 1);
    // The choices exclude each other, so the mark must not appear on the first item as well.
    EXPECT_FALSE(Update(prjcmd::kTriggerFirst).m_nCheck);
}

TEST_F(DataTriggerPageTest, TypedLevelReachesTheChannel)
{
    OpenPage();
    const int col = CPrjDataTrgView::kColLevel;
    Select(0, col, 0, col);
    // Has to precede the change, so that Undo below has the former level to go back to.
    page->GetGrid()->RecordUndo(page->GetGrid()->GetSheetPane(), kChangeEdit, nullptr);
    ASSERT_TRUE(page->GetGrid()->SetSheetText(0, col, "150", 1));
    fw::CString raw;
    system->GetChannelText(0, 1006, raw);
    EXPECT_DOUBLE_EQ(system->GetChannelValue(0, 1006), 150) << raw.str();
    fw::CString edit;
    ASSERT_TRUE(page->GetSheetEditText(0, col, edit));
    // The editor starts from the raw channel text and not from the display text shown in the cell.
    EXPECT_EQ(edit, raw);
    page->Undo();
    EXPECT_NE(system->GetChannelValue(0, 1006), 150);
}

TEST_F(DataTriggerPageTest, TriggerMeasurementOfTheProjectLocksEveryCell)
{
    OpenPage();
    Select(0, 0, 2, 3);
    // The panel is attached to this very document; the lock depends on that and not on the page.
    panel.Attach(*doc, EPanelPhase::Armed, true);
    const double before = system->GetChannelValue(0, 11);
    bool opened = false;
    // Returning 0 chooses nothing; the flag alone tells whether a menu was opened.
    fw::CMenu::SetTrackHook([&](fw::CMenu&) -> unsigned {
        opened = true;
        return 0;
    });
    page->OnSheetDoubleClick(0, CPrjDataTrgView::kColOnOff, 0, {});
    // This cell would open the mode menu if it were not locked.
    page->OnSheetDoubleClick(0, CPrjDataTrgView::kColMode, 0, {});
    fw::CMenu::SetTrackHook(nullptr);
    EXPECT_FALSE(opened);
    EXPECT_EQ(system->GetChannelValue(0, 11), before);
    fw::CString text;
    EXPECT_FALSE(page->GetSheetEditText(0, CPrjDataTrgView::kColLevel, text));
    EXPECT_FALSE(Update(prjcmd::kOn).m_bEnabled);
    EXPECT_FALSE(Update(fw::ID_EDIT_CLEAR).m_bEnabled);
    // Without a trigger measurement on this project nothing is locked.
    panel.Detach();
    // The selection has not changed since the lock, so the detached panel is the sole reason for
    // the new answer.
    EXPECT_TRUE(Update(prjcmd::kOn).m_bEnabled);
    EXPECT_TRUE(Update(fw::ID_EDIT_CLEAR).m_bEnabled);
}

// Each line of a column's caption fits the width its cell gives the text
// (the column less its grid line) in the font the header pane draws with:
// the level's unit line "[μ.mV.℃]" showed with its brackets cut.
TEST_F(DataTriggerPageTest, EachCaptionLineFitsItsColumn)
{
    OpenPage();
    CZELGridPane* header = page->GetGrid()->GetPane(kIndexColumnHeader);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(header->GetPaneStyle(), nullptr);
    // Nothing is drawn on it. The image merely gives the device context something to measure text
    // against, so its size does not matter.
    QImage image(8, 8, QImage::Format_RGB32);
    fw::CImageDC dc(image);
    fw::CFont font;
    ASSERT_TRUE(font.CreatePointFontIndirect(header->GetPaneStyle()->m_format.lf));
    // Text is measured in the selected font, so this must come before the first GetTextExtent.
    dc.SelectObject(&font);
    for (int32_t col = 0; col < 4; ++col) {
        fw::CString caption;
        ASSERT_TRUE(page->GetColumnHeaderText(caption, col, 0, 1));
        // One pixel of the column belongs to the grid line.
        const int32_t room = header->GetColumnWidth(col) - 1;
        // Captions may hold line breaks, and each line must fit alone: the level's caption gives
        // its name and its unit as two lines.
        std::stringstream lines(caption.str());
        for (std::string line; std::getline(lines, line, '\n');)
            EXPECT_LE(dc.GetTextExtent(fw::CString(line)).cx, room) << "column " << col << ": " << line;
    }
}

} // namespace
} // namespace prjview

namespace prjview {
namespace {

TEST_F(DataTriggerPageTest, ContextMenuFromTheKeyboardCarriesThePagesChoices)
{
    OpenPage();
    Select(0, CPrjDataTrgView::kColOnOff, 1, CPrjDataTrgView::kColOnOff);
    std::vector<std::string> items;
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        for (int i = 0; i < popup.GetMenuItemCount(); ++i)
            items.push_back(popup.GetMenuString(i, fw::MF_BYPOSITION).str());
        return prjcmd::kOn;
    });
    // A position of -1, -1 is the Windows convention for a context menu asked for by keyboard,
    // where there is no mouse point.
    EXPECT_EQ(page->ShowContextMenu({-1, -1}), prjcmd::kOn);
    fw::CMenu::SetTrackHook(nullptr);
    EXPECT_NE(std::find(items.begin(), items.end(), "ﾄﾘｶﾞﾓｰﾄﾞ"), items.end());
    EXPECT_EQ(items.back(), "テキストで保存...");
    // The choice is not just returned but also carried out, on both selected rows.
    EXPECT_EQ(system->GetChannelValue(0, 11), 1);
    EXPECT_EQ(system->GetChannelValue(1, 11), 1);
}

} // namespace
} // namespace prjview
