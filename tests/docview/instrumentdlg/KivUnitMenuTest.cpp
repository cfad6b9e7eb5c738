/*
 * Checks a popup menu of measuring units from loading to the command that a choice sends. The ids
 * follow one another from kFirst, so an item's position added to kFirst is its command, and from
 * the command the menu finds the unit text again. Texts may hold \super markers around a raised
 * part: measuring leaves them out, and drawing switches to a smaller font between them. The
 * drawing tests compare the recorded calls in order, and the last tests use a small dialog whose
 * edit control plays the cell editor.
 */
#include "docbase/resources/TableCommandIds.h"
#include "docview/controls/ContextMenus.h"
#include "docview/instrumentdlg/KivUnitMenu.h"
#include "framework/core/DC.h"
#include "framework/core/RecordingSink.h"
#include "framework/ui/DialogBuilder.h"
#include "tests/support/ui/DialogFixture.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned kFirst = tablecmd::kUnitMenu + 1;  // 33109

TEST(KivUnitMenu, LoadsTheFortyOneUnitsOnceWithTheirCommands)
{
    CKivUnitMenu menu;
    menu.LoadUnits(tablecmd::kUnitMenu);
    // The second call must add nothing; otherwise the count would be 82.
    menu.LoadUnits(tablecmd::kUnitMenu);
    ASSERT_EQ(menu.GetMenuItemCount(), 41);
    EXPECT_EQ(menu.GetMenuItemID(0), kFirst);
    EXPECT_EQ(menu.GetMenuItemID(40), kFirst + 40);
    EXPECT_EQ(menu.GetUnitText(kFirst), "μStrain");
    // The markers stay in the text handed back; only measuring and drawing take them out.
    EXPECT_EQ(menu.GetUnitText(kFirst + 13), "kg/mm\\super2\\super");
    // No unit: a blank item that gives back the empty text.
    EXPECT_EQ(menu.GetUnitText(kFirst + 29), "");
    EXPECT_EQ(menu.Menu()->actions().at(29)->text().toStdString(), " ");
    EXPECT_EQ(menu.GetUnitText(kFirst + 40), "km/h");
}

TEST(KivUnitMenu, AttachingToAnItemWithoutTextChangesNothing)
{
    fw::CMenu parent;
    parent.CreatePopupMenu();
    parent.AppendMenu(fw::MF_STRING, tablecmd::kUnitMenu, "");
    CKivUnitMenu units;
    units.AttachToItem(parent, tablecmd::kUnitMenu);
    EXPECT_EQ(parent.GetMenuItemID(0), tablecmd::kUnitMenu);
    // The units are not even loaded when the item is left alone.
    EXPECT_EQ(units.GetMenuItemCount(), 0);
}

TEST(KivUnitMenu, AttachingTurnsTheItemIntoTheUnitPopup)
{
    fw::CMenu parent;
    parent.CreatePopupMenu();
    parent.AppendMenu(fw::MF_STRING, 100, "前");
    parent.AppendMenu(fw::MF_STRING, tablecmd::kUnitMenu, "単位");
    CKivUnitMenu units;
    units.AttachToItem(parent, tablecmd::kUnitMenu);
    // An item that opens a popup has no command id any more and reports this value, so the checks
    // below go by position.
    EXPECT_EQ(parent.GetMenuItemID(1), 0xFFFFFFFFu);
    EXPECT_EQ(parent.GetMenuString(1, fw::MF_BYPOSITION), "単位");
    ASSERT_NE(parent.GetSubMenu(1), nullptr);
    EXPECT_EQ(parent.GetSubMenu(1)->GetMenuItemCount(), 41);
    EXPECT_EQ(units.GetFirstId(), kFirst);
}

TEST(KivUnitMenu, MeasuresWithoutMarkersAndDrawsTheSuperscriptSmallerAtTheTop)
{
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    fw::LOGFONT lf;
    lf.lfHeight = -20;
    fw::CFont font;
    font.CreateFontIndirect(lf);
    dc.SelectObject(&font);

    appctl::MeasureItemInfo measure;
    CKivUnitMenu::MeasureItem(dc, "kg/mm\\super2\\super", measure);
    // Taken from the same context as the measurement, so the test holds for whatever widths the
    // sink reports.
    EXPECT_EQ(measure.itemWidth, static_cast<unsigned>(dc.GetTextExtent("kg/mm2").cx));
    EXPECT_EQ(measure.itemHeight, 20u);

    appctl::DrawItemInfo item;
    item.itemAction = appctl::ODA_DRAWENTIRE | appctl::ODA_SELECT;
    item.itemState = appctl::ODS_SELECTED;
    item.rcItem = fw::CRect(0, 40, 120, 60);
    CKivUnitMenu::DrawItem(dc, "kg/mm\\super2\\super", item);
    // The selection is filled first, then the text goes over it. The raised 2 starts at 65, where
    // the 50 pixels of "kg/mm" from 15 end; it shares the top of 40 and is raised merely by its
    // smaller font.
    const std::vector<std::string> expected = {
        "fill 0,40,120,60 brush=solid #0078D7",
        "text 15,40 \"kg/mm\" top|left #FFFFFF font=/-20",
        "text 65,40 \"2\" top|left #FFFFFF font=/-16",
    };
    EXPECT_EQ(sink.Log(), expected);
}

TEST(KivUnitMenu, AGreyedItemHasAnEmbossedShadowUnlessSelected)
{
    fw::RecordingSink sink;
    fw::CDC dc(&sink);
    appctl::DrawItemInfo item;
    item.itemAction = appctl::ODA_DRAWENTIRE;
    item.itemState = appctl::ODS_GRAYED;
    item.rcItem = fw::CRect(0, 0, 100, 16);
    CKivUnitMenu::DrawItem(dc, "mm", item);
    // The white copy, one pixel right and down, has to come first so that the grey text covers it.
    // Without a selection there is no fill.
    const std::vector<std::string> expected = {
        "text 16,1 \"mm\" top|left #FFFFFF font=MS UI Gothic/-12",
        "text 15,0 \"mm\" top|left #6D6D6D font=MS UI Gothic/-12",
    };
    EXPECT_EQ(sink.Log(), expected);
}

// A window that takes the unit commands, as the table views do.
class UnitCommandTarget : public fw::CDialog {
    FW_DECLARE_COMMANDS()
public:
    UnitCommandTarget() : fw::CDialog(9001) {}
    void BuildControls(fw::DialogBuilder& b) override { b.Edit(1000); }
    void OnUnit(unsigned id) { chosen = id; }
    unsigned chosen = 0;
};

// The range spans the 41 unit commands, kFirst to kFirst + 40. It is written in plain numbers and
// must be changed along with kUnitMenu.
FW_BEGIN_COMMANDS(UnitCommandTarget, fw::CDialog)
    FW_ON_COMMAND_RANGE(33109, 33149, &UnitCommandTarget::OnUnit)
FW_END_COMMANDS

TEST(KivUnitMenu, TheCellEditorMenuOffersTheUnitsAndSendsTheChoiceToItsWindow)
{
    UnitCommandTarget target;
    target.EnsureBuilt();
    fw::CWnd& editor = *target.GetDlgItem(1000);
    int units = -1;
    fw::CString superscriptItem;
    // Takes the user's place: the hook is given the popup and returns the command picked. The
    // units are expected in the last item, and `units` stays -1 if that has no popup.
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        const int unitPos = popup.GetMenuItemCount() - 1;
        superscriptItem = popup.GetMenuString(57340, fw::MF_BYCOMMAND);
        if (fw::CMenu* sub = popup.GetSubMenu(unitPos))
            units = sub->GetMenuItemCount();
        return kFirst + 13;
    });
    TrackUnitEditMenu(editor, appctl::kKeyboardMenuPoint);
    // The hook is static and refers to locals of this test, so it must be gone before they are.
    fw::CMenu::SetTrackHook(nullptr);
    EXPECT_EQ(units, 41);
    EXPECT_EQ(superscriptItem, "上付き");
    EXPECT_EQ(target.chosen, kFirst + 13);
}

TEST(KivUnitMenu, AKeyboardMenuOpensFivePixelsInsideTheEditor)
{
    UnitCommandTarget target;
    target.EnsureBuilt();
    fw::CWnd& editor = *target.GetDlgItem(1000);
    // Both windows are moved off the origin before the corner is taken, so a position left in
    // window coordinates would show.
    target.Widget()->move(200, 100);
    editor.Widget()->move(30, 40);
    const QPoint corner = editor.Widget()->mapToGlobal(QPoint(0, 0));
    const fw::CPoint at = appctl::ContextMenuPoint(editor, appctl::kKeyboardMenuPoint);
    EXPECT_EQ(at.x, corner.x() + 5);
    EXPECT_EQ(at.y, corner.y() + 5);
    // A mouse request stays where the mouse was.
    const fw::CPoint mouse = appctl::ContextMenuPoint(editor, fw::CPoint(7, 9));
    EXPECT_EQ(mouse.x, 7);
    EXPECT_EQ(mouse.y, 9);
}

} // namespace
