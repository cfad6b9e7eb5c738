/*
 * Shows the engineering units as a Qt menu that paints its own items, so that script markers in a
 * text appear as raised characters. A proxy style set on the menu turns Qt's draw and size
 * requests into DrawItem and MeasureItem calls and hands them the action's text. AttachToItem
 * hangs the unit list under an item of another menu and numbers the commands from that item's id.
 * GetUnitText reverses this numbering, so it depends on LoadUnits having run. TrackUnitEditMenu
 * joins the unit list to the registered edit menu for one context-menu call.
 */
#include "docbase/resources/TableCommandIds.h"
#include "docview/instrumentdlg/KivUnitMenu.h"

#include "chart/model/GrText.h"
#include "docbase/controls/SysColors.h"
#include "docview/controls/ContextMenus.h"
#include "framework/core/DC.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/QPainterSink.h"
#include "framework/ui/QtText.h"
#include "instrument/unit/EngUnitTable.h"

#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

// Draws the unit menu's items with the menu's own owner-draw operations.
class UnitMenuStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators and submenu entries have other item types and keep the base style's look.
        if (element != CE_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Normal) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        appctl::DrawItemInfo info;
        // Qt asks for the whole item each time, so both actions are set; ODA_SELECT makes DrawItem
        // fill the background in the unselected state too.
        info.itemAction = appctl::ODA_DRAWENTIRE | appctl::ODA_SELECT;
        if (item->state & State_Selected)
            info.itemState |= appctl::ODS_SELECTED;
        if (!(item->state & State_Enabled))
            info.itemState |= appctl::ODS_GRAYED;
        info.rcItem = fw::FromQ(item->rect);
        // The drawing goes through the painter Qt lent, so its state is restored for the items
        // that follow.
        painter->save();
        fw::QPainterSink sink(painter);
        fw::CDC dc(&sink);
        CKivUnitMenu::DrawItem(dc, fw::FromQ(item->text), info);
        painter->restore();
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !item || item->menuItemType != QStyleOptionMenuItem::Normal)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        // Measured on the display's information context.
        QImage display(1, 1, QImage::Format_RGB32);
        fw::CImageDC dc(display);
        appctl::MeasureItemInfo info;
        CKivUnitMenu::MeasureItem(dc, fw::FromQ(item->text), info);
        // DrawItem starts the text one check mark in from the left, and the second check width
        // leaves the same room on the right: a 40 pixel text with a 15 pixel check mark gives 70.
        return QSize(static_cast<int>(info.itemWidth) + 2 * appctl::GetSystemMetrics(appctl::SM_CXMENUCHECK),
                     static_cast<int>(info.itemHeight) + 4);
    }
};

} // namespace

CKivUnitMenu::CKivUnitMenu()
{
    CreatePopupMenu();
    if (QMenu* menu = Menu()) {
        auto* style = new UnitMenuStyle;
        // QWidget::setStyle does not take ownership, so the menu is made the parent and deletes
        // the style with itself.
        style->setParent(menu);
        menu->setStyle(style);
    }
}

CKivUnitMenu::~CKivUnitMenu()
{
    DestroyMenu();
}

void CKivUnitMenu::LoadUnits(unsigned itemId)
{
    m_firstId = itemId + 1;
    // Runs from the last position down, because deleting an item moves the ones behind it and
    // would upset an upward count.
    for (int pos = GetMenuItemCount() - 1; pos >= 0; --pos)
        DeleteMenu(static_cast<unsigned>(pos), fw::MF_BYPOSITION);
    // Every index gets an item, even one without text, since GetUnitText finds the unit by id
    // distance and a skipped entry would shift all later units.
    for (int i = 0; i < engunit::kCount; ++i) {
        fw::CString text = engunit::DisplayText(i);
        if (text.IsEmpty())
            text = " ";
        AppendMenu(fw::MF_OWNERDRAW, m_firstId + static_cast<unsigned>(i), text);
        // The item's data is its text, markers and all.
        if (QAction* action = FindAction(m_firstId + static_cast<unsigned>(i), fw::MF_BYCOMMAND))
            action->setText(fw::ToQ(text));
    }
}

void CKivUnitMenu::AttachToItem(fw::CMenu& parent, unsigned itemId)
{
    fw::CString text = parent.GetMenuString(itemId, fw::MF_BYCOMMAND);
    if (text.GetLength() > kMaxItemText) {
        // Cut before a character's continuation bytes, never inside it.
        int end = kMaxItemText;
        // Looks at the first byte to be dropped: when a three-byte character fills bytes 254 to
        // 256, byte 255 is a continuation byte, so the cut moves back to 254 and the character
        // goes as a whole.
        while (end > 0 && (static_cast<unsigned char>(text.str()[static_cast<size_t>(end)]) & 0xC0) == 0x80)
            --end;
        text = text.Left(end);
    }
    if (text.IsEmpty())
        return;
    LoadUnits(itemId);
    // The parent item opens this very menu, so this object has to live as long as the parent can
    // be shown.
    parent.ModifyMenu(itemId, fw::MF_BYCOMMAND | fw::MF_POPUP, reinterpret_cast<uintptr_t>(Menu()), text);
}

fw::CString CKivUnitMenu::GetUnitText(unsigned commandId) const
{
    // The difference is unsigned, so an id below the first one would wrap round to a huge number.
    if (commandId < m_firstId)
        return {};
    // With item id 33108 the first unit is 33109, so command 33111 gives index 2.
    return engunit::DisplayText(static_cast<int>(commandId - m_firstId));
}

void CKivUnitMenu::MeasureItem(fw::CDC& dc, const fw::CString& text, appctl::MeasureItemInfo& info)
{
    // The markers are not drawn as characters, so measuring them would make the item too wide.
    const fw::CSize extent = dc.GetTextExtent(StripSuperMarkers(text));
    info.itemWidth = static_cast<unsigned>(extent.cx);
    info.itemHeight = static_cast<unsigned>(extent.cy);
}

void CKivUnitMenu::DrawItem(fw::CDC& dc, const fw::CString& text, const appctl::DrawItemInfo& info)
{
    using namespace appctl;
    if (!(info.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const fw::COLORREF oldText = dc.SetTextColor(GetSysColor(COLOR_MENUTEXT));
    dc.SetBkColor(GetSysColor(COLOR_MENU));
    const int oldMode = dc.SetBkMode(fw::TRANSPARENT);
    const bool selected = (info.itemState & ODS_SELECTED) != 0;
    // The background is painted only for a selection change; a pure ODA_DRAWENTIRE call draws the
    // text over what is there.
    if (info.itemAction & ODA_SELECT) {
        if (selected) {
            dc.FillSolidRect(info.rcItem, GetSysColor(COLOR_HIGHLIGHT));
            dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            dc.FillSolidRect(info.rcItem, GetSysColor(COLOR_MENU));
        }
    }
    const int x = info.rcItem.left + GetSystemMetrics(SM_CXMENUCHECK);
    const int y = info.rcItem.top;
    if (info.itemState & ODS_GRAYED) {
        // An unselected grayed item gets an embossed look: a light copy one pixel right and down,
        // then the gray text over it. On the highlight colour the light copy is left out.
        if (!selected) {
            const fw::COLORREF keep = dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
            GrTextOut(dc, x + 1, y + 1, text);
            dc.SetTextColor(keep);
        }
        dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    }
    GrTextOut(dc, x, y, text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
}

void EnsureUnitEditMenu()
{
    // Called before each tracking, so a menu that is already registered is kept.
    if (fw::FindMenuResource(151))
        return;
    using M = fw::MenuResource;
    fw::RegisterMenuResource(151, M::Popup("", {M::Popup("編集", {
                                                                 M::Item("元に戻す(&U)", fw::ID_EDIT_UNDO),
                                                                 M::Separator(),
                                                                 M::Item("切り取り(&T)", fw::ID_EDIT_CUT),
                                                                 M::Item("コピー(&C)", fw::ID_EDIT_COPY),
                                                                 M::Item("貼り付け(&P)", fw::ID_EDIT_PASTE),
                                                                 M::Item("消去(&D)", fw::ID_EDIT_CLEAR),
                                                                 M::Separator(),
                                                                 M::Item("すべて選択\tCtrl+A", fw::ID_EDIT_SELECT_ALL),
                                                                 M::Separator(),
                                                                 M::Item("上付き", tablecmd::kSuperscript),
                                                                 M::Item("標準", tablecmd::kNormalScript),
                                                                 M::Separator(),
                                                                 M::Item("単位", tablecmd::kUnitMenu),
                                                             })}));
}

void TrackUnitEditMenu(fw::CWnd& editor, fw::CPoint requested)
{
    EnsureUnitEditMenu();
    // Lives on the stack until tracking returns, as the tracked popup opens it as its submenu.
    CKivUnitMenu units;
    appctl::TrackControlMenu(151, editor, requested,
                             [&](fw::CMenu& popup) { units.AttachToItem(popup, tablecmd::kUnitMenu); });
}
