/*
 * Checks the helpers that copy, replace and delete menu items, and then the passes that the
 * program runs over a popup before it shows. Menus are built from item lists, edited, and turned
 * into one line of text by Describe, so a single comparison covers order, separators and nesting.
 * The fixture composes the program before each test, because the frame's pass fills popups from
 * registered menu resources. The recent file test needs no resources and stands outside the
 * fixture.
 */
#include "app/shell/MainFrameMenus.h"
#include "app/shell/MenuEditing.h"
#include "app/shell/ProgramComposition.h"
#include "docbase/resources/ProgramMenus.h"
#include "framework/core/MenuResource.h"
#include "framework/core/RecentFileList.h"
#include "framework/ui/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fw::CMenu;
using M = fw::MenuResource;

// A resource number for the tests' own menu, registered anew in each SetUp.
constexpr unsigned kSource = 9001;

// The items of a menu as "id" / "-" / "[caption: items]" for popups.
std::string Describe(CMenu* menu)
{
    std::string out;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        if (!out.empty())
            out += " ";
        // The id decides the kind of entry: all bits set marks a popup, which is described by
        // recursion, and 0 marks a separator. Both have to be sorted out before the number is
        // printed as a command.
        const unsigned id = menu->GetMenuItemID(i);
        if (id == 0xFFFFFFFFu)
            out += "[" + menu->GetMenuString(static_cast<unsigned>(i), fw::MF_BYPOSITION).str() + ": " +
                   Describe(menu->GetSubMenu(i)) + "]";
        else if (id == 0)
            out += "-";
        else
            out += std::to_string(id);
    }
    return out;
}

// A popup built from the items (tests build menus the way resources do).
std::unique_ptr<CMenu> PopupOf(std::vector<M> items)
{
    // The caller owns the menu. The outer popup with the empty caption only carries the items; its
    // contents are copied, not the popup itself.
    auto menu = std::make_unique<CMenu>();
    menu->CreatePopupMenu();
    CopyMenuItems(menu.get(), M::Popup("", std::move(items)));
    return menu;
}

// ComposeProgram runs before each test of this fixture, so it has to bear being called many times
// in one process.
class MenuEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's own menu resources, as the running program has them.
        ComposeProgram();
        // The resource has one captioned popup at its top. CopyMenuFromResource takes the items
        // inside it, while ReplaceMenuItemByPopup also uses its caption, as the expected texts
        // below show.
        fw::RegisterMenuResource(kSource, M::Popup("", {M::Popup("共有(&S)", {
            M::Item("a", 1), M::Separator(), M::Popup("sub", {M::Item("b", 2), M::Popup("deep", {M::Item("c", 3)})}),
        })}));
    }
};

TEST_F(MenuEditing, CopyMenuItemsCopiesSeparatorsAndPopupsToAnyDepth)
{
    auto source = PopupOf({M::Item("a", 1), M::Separator(), M::Popup("sub", {M::Item("b", 2),
                           M::Popup("deep", {M::Item("c", 3)})})});
    CMenu target;
    target.CreatePopupMenu();
    // An item is there before the copy, which shows that copied items are appended behind it and
    // that nothing is cleared.
    target.AppendMenu(fw::MF_STRING, 7, "kept");
    CopyMenuItems(&target, source.get());
    EXPECT_EQ(Describe(&target), "7 1 - [sub: 2 [deep: 3]]");
    EXPECT_EQ(target.GetMenuString(1, fw::MF_BYPOSITION), "a");
}

TEST_F(MenuEditing, CopyMenuFromResourceClearsOnlyWhenAskedAndIgnoresMissingResources)
{
    struct Row { const char* name; unsigned resource; bool clear; const char* expected; };
    // The last row asks for clearing but names a resource that does not exist. The 7 must stay, so
    // the menu may be emptied only once the resource has been found.
    const Row rows[] = {
        {"appends", kSource, false, "7 1 - [sub: 2 [deep: 3]]"},
        {"clears_first", kSource, true, "1 - [sub: 2 [deep: 3]]"},
        {"missing_resource", 9999, true, "7"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto target = PopupOf({M::Item("x", 7)});
        CopyMenuFromResource(r.resource, target.get(), r.clear);
        EXPECT_EQ(Describe(target.get()), r.expected);
    }
}

TEST_F(MenuEditing, ReplaceMenuItemByPopupPutsThePopupInThePlaceOfTheItem)
{
    auto menu = PopupOf({M::Item("x", 7), M::Item("Graph", 32936), M::Item("y", 8)});
    // The popup takes position 1, between 7 and 8, and the item's command id disappears with it.
    // That is why the same call answers false the second time.
    EXPECT_TRUE(ReplaceMenuItemByPopup(32936, kSource, menu.get()));
    EXPECT_EQ(Describe(menu.get()), "7 [共有(&S): 1 - [sub: 2 [deep: 3]]] 8");

    EXPECT_FALSE(ReplaceMenuItemByPopup(32936, kSource, menu.get())) << "the item is gone";
    auto other = PopupOf({M::Item("Graph", 32936)});
    // A missing resource leaves the item where it was, so the menu does not lose a command without
    // getting a popup for it.
    EXPECT_FALSE(ReplaceMenuItemByPopup(32936, 9999, other.get()));
    EXPECT_EQ(Describe(other.get()), "32936");
}

TEST_F(MenuEditing, DeleteByIdOrTextTakesTheCountAndAnswersThePosition)
{
    auto menu = PopupOf({M::Item("a", 1), M::Item("b", 2), M::Separator(), M::Item("c", 3)});
    // An id that is not found answers -1 and leaves the menu untouched.
    EXPECT_EQ(DeleteMenuItemById(menu.get(), 99, 1), -1);
    EXPECT_EQ(Describe(menu.get()), "1 2 - 3");
    // The count runs on from the item found and includes separators: from position 1 two entries
    // go, item 2 and the separator, leaving 1 and 3.
    EXPECT_EQ(DeleteMenuItemById(menu.get(), 2, 2), 1);
    EXPECT_EQ(Describe(menu.get()), "1 3");
    EXPECT_EQ(DeleteMenuItemByText(menu.get(), "c", 1), 1);
    EXPECT_EQ(DeleteMenuItemByText(menu.get(), "zzz", 1), -1);
    EXPECT_EQ(Describe(menu.get()), "1");
}

// One popup as the resources would give it and the text that Describe must return after the
// frame's pass. The name becomes the test's name, so it may hold only letters, digits and
// underscores.
struct PopupCase {
    const char* name;
    std::vector<M> items;
    const char* expected;
};

// Takes SetUp from MenuEditing, so the program's menus are registered before a case is edited.
class FramePopups : public MenuEditing, public ::testing::WithParamInterface<PopupCase> {};

// EditFramePopup gets only the popup, so what it fills in or removes is decided by the ids and
// captions found there.
TEST_P(FramePopups, TheMainFrameEditsEveryPopupBeforeItShows)
{
    auto popup = PopupOf(GetParam().items);
    EditFramePopup(popup.get());
    EXPECT_EQ(Describe(popup.get()), GetParam().expected);
}

// Neighbours matter in the removals. For 1, 32881, separator, 3 the item before goes too and "- 3"
// is left, but without the separator 1 stays. For 57856 and the instrument popup the separator in
// front goes with them, which leaves "1 3".
INSTANTIATE_TEST_SUITE_P(Shell, FramePopups, ::testing::Values(
    // The graph menu never shows the data and history sub-menus, the
    // spectrum graph or the blank form (with the separator after it).
    PopupCase{"graph_placeholder", {M::Item("Graph", 32936)},
              "[モニタグラフ: 32821 32822 32876 32877 32874 32875] 33191 - 32882 32883 32884 32886 32823 32887 - 32888 32889 - 32892 32890 32896 32895"},
    // The calculated channels are never offered.
    PopupCase{"channel_pages", {M::Item("ch", 32782)}, "32786 32787 32788 33338"},
    PopupCase{"data_window_can_gps_voice_pages_without_the_map", {M::Item("c", 33299)},
              "33300 33302 33301 33326 33298"},
    PopupCase{"help_of_the_graph_window", {M::Item("h", 33105)}, "57664"},
    PopupCase{"removal_with_separator_after", {M::Item("a", 1), M::Item("b", 32881), M::Separator(), M::Item("c", 3)},
              "- 3"},
    PopupCase{"removal_without_separator_after", {M::Item("a", 1), M::Item("b", 32881), M::Item("c", 3)}, "1 3"},
    PopupCase{"insert_object_takes_the_item_before", {M::Item("a", 1), M::Separator(), M::Item("obj", 57856),
              M::Item("c", 3)}, "1 3"},
    PopupCase{"instrument_caption_takes_the_item_before", {M::Item("a", 1), M::Separator(),
              M::Popup("測定器", {M::Item("x", 5)}), M::Item("c", 3)}, "1 3"},
    PopupCase{"measurement_menu", {M::Item("p", 32779), M::Item("i", 32905), M::Item("d", 32904), M::Item("c", 32906),
              M::Item("y", 32907), M::Item("chk", 32898), M::Item("auto", 32955), M::Item("del", 33156)}, "32779 32904"},
    PopupCase{"marker_menu", {M::Item("x", 33537)}, "33531 - 33532 33533 33534 - 33535 33536"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every menu the main frame fills a popup from exists in the running
// program, whichever window opens first.
TEST_F(MenuEditing, EveryMenuThePopupPassFillsFromExists)
{
    // A missing resource would leave the placeholder in place even though clearing is asked for.
    // The count alone would then pass, so the first id is also checked not to be 1.
    for (unsigned id : {139u, 140u, 141u, 313u, 314u, 150u, 356u, 352u, 348u, 418u, 351u, 350u, 165u, 306u, 333u,
                        353u, 109u, 365u, 372u, 375u, 374u, 419u, 395u, 396u, 401u, 400u, 402u, 403u, 415u}) {
        SCOPED_TRACE(id);
        auto popup = PopupOf({M::Item("placeholder", 1)});
        CopyMenuFromResource(id, popup.get(), true);
        EXPECT_GT(popup->GetMenuItemCount(), 0);
        EXPECT_NE(popup->GetMenuItemID(0), 1u);
    }
}

TEST(RecentFileItems, TheRecentFileItemBecomesOneItemPerFileAndBack)
{
    fw::CRecentFileList files(4);
    auto popup = PopupOf({M::Item("open", 57601), M::Item("最近使ったファイル", 57616), M::Separator(),
                          M::Item("exit", 57665)});
    // With no files the item stays as a single disabled entry, which keeps its place in the menu
    // for later passes.
    ExpandRecentFileItems(popup.get(), files);
    EXPECT_EQ(Describe(popup.get()), "57601 57616 - 57665");
    EXPECT_FALSE(popup->FindAction(57616, fw::MF_BYCOMMAND)->isEnabled());

    files.Add("/d/one.kivp");
    files.Add("/d/R&D.kivd");
    // The pass runs on a menu that it has expanded before. Files get ids counting up from 57616,
    // newest first, and an ampersand in a name is doubled so that it is shown and not taken for a
    // shortcut mark.
    ExpandRecentFileItems(popup.get(), files);
    EXPECT_EQ(Describe(popup.get()), "57601 57616 57617 - 57665");
    EXPECT_EQ(popup->FindAction(57616, fw::MF_BYCOMMAND)->text(), "&1 R&&D.kivd");
    EXPECT_EQ(popup->FindAction(57617, fw::MF_BYCOMMAND)->text(), "&2 one.kivp");

    // Going from two files to none must remove 57617 again; otherwise a stale entry would stay
    // behind in the menu.
    files.Clear();
    ExpandRecentFileItems(popup.get(), files);
    EXPECT_EQ(Describe(popup.get()), "57601 57616 - 57665");
}

} // namespace
