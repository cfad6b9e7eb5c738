/*
 * Edits popups in place just before they are shown. EditFramePopup alternates between two
 * table-driven operations: filling a popup from a menu resource, chosen by the popup's first item,
 * and deleting items by id or caption. Each step works on what the step before it left, so a popup
 * filled early is trimmed by the later removals, and a removal can bring a new first item up for
 * the next fill. ExpandRecentFileItems is a separate operation that swaps the recent-file range of
 * a popup for the current list. All of this looks at top-level items only, so a sub-menu needs its
 * own call.
 */
#include "app/shell/MainFrameMenus.h"

#include "app/shell/MenuEditing.h"
#include "app/shell/ShellIds.h"
#include "canvoicegps/views/CanCommandIds.h"
#include "data/views/DataCommandIds.h"
#include "docbase/resources/GraphCommandIds.h"
#include "docbase/resources/MeasureCommandIds.h"
#include "docbase/resources/ProjectCommandIds.h"
#include "framework/core/Document.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/RecentFileList.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/Menu.h"

namespace {

using fw::CMenu;

// The match is on the id of the first item alone; captions and further items are not looked at.
// Whatever the popup held is cleared when the resource is copied in. Two ids may share one
// resource, as with 141, but within a table the first entry for an id wins.
struct Placeholder {
    unsigned firstItem;
    unsigned menuResource;
};

// A popup whose first item is one of these shows the resource's items.
constexpr Placeholder kPlaceholders[] = {
    {prjcmd::kGroupChannel, 139}, {prjcmd::kGroupSetting, 140}, {prjcmd::kGroupData, 141},
    {datacmd::kFamilyDataButton, 141}, {prjcmd::kGroupHistory, 313}, {datacmd::kFamilyChannel, 314},
    {prjcmd::kChoiceControl, 150}, {prjcmd::kChoiceTriggerMode, 356}, {prjcmd::kChoiceOutputRange, 352},
    {prjcmd::kChoiceInputMode, 348}, {prjcmd::kChoiceHighPass, 418}, {prjcmd::kChoiceLowPass, 351},
    {prjcmd::kChoiceRange, 350}, {prjcmd::kChoiceOnOff, 165}, {ID_AUTO_MENU, 306},
    {ID_GRAPH_PLACEHOLDER, 333}, {prjcmd::kChoiceOutputVoltage, 353}, {33105, 109},
    {prjcmd::kChoiceJunction, 365}, {prjcmd::kChoiceFilterKind, 372}, {prjcmd::kChoiceHistOperation, 375},
    {prjcmd::kChoiceHistClock, 374}, {prjcmd::kChoiceBalance, 419},
};
// Tried after kRemovals has run. A popup whose original first item was deleted there is matched
// here by the item that moved up to position 0.
constexpr Placeholder kLatePlaceholders[] = {
    {prjcmd::kGroupCan, 395}, {datacmd::kFamilyCanGps, 396}, {cancmd::kChoiceLength, 401},
    {cancmd::kChoiceIdType, 400}, {cancmd::kChoiceSign, 402}, {cancmd::kChoiceOrder, 403},
};
constexpr Placeholder kLastPlaceholder = {graphcmd::kMarkerMenu, 415};

enum class Extra {
    none,
    // After the deletion: when a separator now stands there, the item
    // before it goes too.
    itemBeforeSeparator,
    // The item before the found one goes with it.
    itemBefore,
};

// One deletion rule. Exactly one of id and caption selects the item, and a non-null caption takes
// precedence. A caption must equal the item's whole text, so half-width and full-width spellings
// are different captions.
struct Removal {
    unsigned id;          // 0: by caption
    const char* caption;  // null: by id
    // Number of items deleted from the found one onwards, whatever they are: with 2, the item that
    // follows goes too, so reordering a menu resource can change what is lost.
    int count;
    Extra extra;
};

// Commands this program keeps out of every popup.
constexpr Removal kRemovals[] = {
    {0, "ｺﾝﾄﾛｰﾙ", 1, Extra::none},
    {prjcmd::kFunctionPaste, nullptr, 1, Extra::none},
    {prjcmd::kDataSelect, nullptr, 1, Extra::none},
    {prjcmd::kPageCheck, nullptr, 1, Extra::none},
    {ID_METER_CHECK, nullptr, 1, Extra::none},
    {graphcmd::kBatchPrint, nullptr, 1, Extra::none},
    {0, "データグラフ", 1, Extra::none},
    {0, "履歴グラフ", 1, Extra::none},
    {graphcmd::kAddMonitor, nullptr, 1, Extra::none},
    {graphcmd::kAddText, nullptr, 1, Extra::itemBeforeSeparator},
    {graphcmd::kSpectrumGraph, nullptr, 1, Extra::none},
    {graphcmd::kBlankForm, nullptr, 2, Extra::none},
    {graphcmd::kRegression, nullptr, 2, Extra::none},
    {graphcmd::kPlotRange, nullptr, 1, Extra::none},
    {fw::ID_OLE_INSERT_NEW, nullptr, 1, Extra::itemBefore},
    {57857, nullptr, 1, Extra::none},
    {57872, nullptr, 1, Extra::none},
    {graphcmd::kSavePicture, nullptr, 2, Extra::none},
    {ID_INTERVAL, nullptr, 1, Extra::none},
    {ID_COMPARATOR, nullptr, 1, Extra::none},
    {ID_CYCLE_TRIGGER, nullptr, 1, Extra::none},
    {ID_AUTO_SAVE, nullptr, 1, Extra::none},
    {ID_CARD_AUTO_DELETE, nullptr, 1, Extra::none},
    {0, "アラーム", 1, Extra::none},
    {prjcmd::kPageCalc, nullptr, 1, Extra::none},
    {prjcmd::kPageInterval, nullptr, 1, Extra::none},
    {prjcmd::kPageComparator, nullptr, 1, Extra::none},
    {prjcmd::kPageCycle, nullptr, 1, Extra::none},
    {datacmd::kRecalculate, nullptr, 2, Extra::none},
    {datacmd::kPageCalc, nullptr, 1, Extra::none},
    {0, "最大最小表示", 1, Extra::none},
    {0, "グラフのコピー", 1, Extra::none},
    {0, "測定器", 1, Extra::itemBefore},
    {1306, nullptr, 1, Extra::none},
    {33202, nullptr, 1, Extra::none},
};

// Applied after the late fill, so these also reach items that came in with a resource of
// kLatePlaceholders.
constexpr Removal kLateRemovals[] = {
    {datacmd::kPageGpsMap, nullptr, 1, Extra::none},
    {ID_UNIT_KIV489, nullptr, 1, Extra::none},
    {0, "出力ﾚﾝｼﾞ", 1, Extra::none},
    {33530, nullptr, 1, Extra::none},
};

// An empty popup answers 0, the same value as one that opens with a separator.
unsigned FirstItemOf(CMenu* popup)
{
    return popup->GetMenuItemCount() > 0 ? popup->GetMenuItemID(0) : 0;
}

// Makes at most one replacement per call. The first item is read once, before the search, and the
// function returns after the copy, so the new contents are not matched against the same table
// again.
void FillPlaceholder(CMenu* popup, const Placeholder* first, const Placeholder* last)
{
    const unsigned item = FirstItemOf(popup);
    for (const Placeholder* p = first; p != last; ++p) {
        if (p->firstItem == item) {
            CopyMenuFromResource(p->menuResource, popup, true);
            return;
        }
    }
}

// Deletes the first match only; a second item with the same id or caption stays. An item that is
// not in the popup is normal, because every rule is tried on every popup, and then nothing
// changes.
void Remove(CMenu* popup, const Removal& r)
{
    if (r.extra == Extra::itemBefore) {
        const int pos = r.caption ? DeleteMenuItemByText(popup, r.caption, r.count)
                                  : DeleteMenuItemById(popup, r.id, r.count);
        // Position -1 means nothing was found and 0 means nothing stands before the item, so both
        // are left out. Deleting from pos onwards does not move the items above it: an item found
        // at 3 still has its predecessor at 2.
        if (pos > 0)
            popup->DeleteMenu(static_cast<unsigned>(pos - 1), fw::MF_BYPOSITION);
        return;
    }
    const int pos = r.caption ? DeleteMenuItemByText(popup, r.caption, r.count)
                              : DeleteMenuItemById(popup, r.id, r.count);
    // After the deletion pos names the item that moved up, or equals the item count if the last
    // item went, hence the bounds test before the id is read. With X, separator, kAddText,
    // separator, Y the deletion answers 2, the second separator now stands at 2, and the item at 1
    // goes, leaving X, separator, Y. The item before is deleted whatever its kind.
    if (r.extra == Extra::itemBeforeSeparator && pos > 0 && pos < popup->GetMenuItemCount() &&
        popup->GetMenuItemID(pos) == 0)
        popup->DeleteMenu(static_cast<unsigned>(pos - 1), fw::MF_BYPOSITION);
}

// Rules run in table order on the same popup, so a rule sees the positions and neighbours left by
// the rules above it.
template <size_t N> void RemoveAll(CMenu* popup, const Removal (&table)[N])
{
    for (const Removal& r : table)
        Remove(popup, r);
}

} // namespace

void EditFramePopup(CMenu* popup)
{
    if (!popup)
        return;
    // The order of these steps matters: a fill clears the popup, so removals made before it do not
    // carry over to the new items, and each fill is therefore followed by a removal step.
    FillPlaceholder(popup, std::begin(kPlaceholders), std::end(kPlaceholders));
    RemoveAll(popup, kRemovals);
    FillPlaceholder(popup, std::begin(kLatePlaceholders), std::end(kLatePlaceholders));
    RemoveAll(popup, kLateRemovals);
    // A single object counts as an array of one element, so its address and the address plus one
    // form a valid range.
    FillPlaceholder(popup, &kLastPlaceholder, &kLastPlaceholder + 1);
    DeleteMenuItemById(popup, 33558, 1);
}

// Can be run again on the same popup, since the items it inserts carry ids from the range it
// searches for. That includes the disabled item of an empty list. The popup must not be null.
void ExpandRecentFileItems(CMenu* popup, const fw::CRecentFileList& files)
{
    int pos = -1;
    for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
        const unsigned id = popup->GetMenuItemID(i);
        if (id >= fw::ID_FILE_MRU_FILE1 && id <= fw::ID_FILE_MRU_LAST) {
            pos = i;
            break;
        }
    }
    if (pos < 0)
        return;
    const fw::CString emptyCaption = "最近使ったファイル";
    // pos stays put while the items below move up into it. The loop ends at the first id outside
    // the range, so only the unbroken run starting at pos is replaced.
    while (pos < popup->GetMenuItemCount()) {
        const unsigned id = popup->GetMenuItemID(pos);
        if (id < fw::ID_FILE_MRU_FILE1 || id > fw::ID_FILE_MRU_LAST)
            break;
        popup->DeleteMenu(static_cast<unsigned>(pos), fw::MF_BYPOSITION);
    }
    if (files.GetCount() == 0) {
        popup->InsertMenu(static_cast<unsigned>(pos), fw::MF_BYPOSITION | fw::MF_GRAYED, fw::ID_FILE_MRU_FILE1,
                          emptyCaption);
        return;
    }
    for (int i = 0; i < files.GetCount(); ++i) {
        // '&' in a file name is text, not a mnemonic.
        fw::CString name = fw::fs::FileNameOf(files[i]);
        name.Replace("&", "&&");
        // The id minus ID_FILE_MRU_FILE1 is the index in `files`, while the caption counts from 1:
        // index 1 with the file A&B.txt becomes "&2 A&&B.txt". Inserting at pos + i keeps the list
        // order and pushes the items below down.
        popup->InsertMenu(static_cast<unsigned>(pos + i), fw::MF_BYPOSITION,
                          fw::ID_FILE_MRU_FILE1 + static_cast<unsigned>(i), fw::Format("&%d %s", i + 1, name));
    }
}
