/*
 * Backs CMenu with QMenu and carries menu choices to the program's windows. An item is a QAction
 * whose data holds the command id, and a popup is a QMenu reparented under the menu it opens from,
 * so walking up the widget parents leads to the owning window. Before a menu shows,
 * RunMenuAboutToShow has the owner or its top-level frame update the items. A choice then takes
 * one of two routes: ActionTriggered runs it for ordinary menus, while TrackPopupMenu runs or
 * returns it for menus it shows itself. A shared map ties QMenus to their non-owning wrappers.
 */
#include "framework/ui/Menu.h"

#include "framework/core/Message.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/CommandName.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/QtText.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>

#include <unordered_map>

namespace fw {

namespace {

// Holds the owner's pointer as an integer while TrackPopupMenu runs. Its presence alone marks the
// menu as tracked, even when the owner is null.
constexpr const char* kOwnerProperty = "fwMenuOwner";
// Stands for a popup where an id is expected, and for "not found" in the lookups and state calls,
// so a caller cannot tell the two apart by this value.
constexpr unsigned kPopupId = 0xFFFFFFFFu;

std::function<unsigned(CMenu&)>& TrackHook()
{
    static std::function<unsigned(CMenu&)> hook;
    return hook;
}

// The wrappers FromHandle made, keyed by their QMenu, so that asking twice for one menu gives the
// same CMenu. An entry leaves when its QMenu is destroyed or its wrapper is.
std::unordered_map<QMenu*, CMenu*>& Wrappers()
{
    static std::unordered_map<QMenu*, CMenu*> map;
    return map;
}

// The window a menu belongs to: set on menus shown by TrackPopupMenu, else
// the first window among the menu's parents.
CWnd* OwnerOf(QMenu* menu)
{
    for (QWidget* w = menu; w; w = w->parentWidget()) {
        const QVariant v = w->property(kOwnerProperty);
        if (v.isValid())
            return reinterpret_cast<CWnd*>(static_cast<uintptr_t>(v.toULongLong()));
        if (CWnd* wnd = CWnd::FromWidget(w))
            return wnd;
    }
    return nullptr;
}

// A dialog answers the menus it owns itself, as it received the original's
// popup and command messages: its handlers lie on no frame's route.
bool AnswersItsOwnMenus(const CWnd* owner)
{
    return dynamic_cast<const CDialog*>(owner) != nullptr;
}

bool IsTracked(QMenu* menu)
{
    // Climbs through the enclosing popups, since the property sits only on the menu that was
    // tracked. The first parent that is not a menu ends the search.
    for (QWidget* w = menu; w; w = w->parentWidget()) {
        if (w->property(kOwnerProperty).isValid())
            return true;
        if (!qobject_cast<QMenu*>(w))
            break;
    }
    return false;
}

// A command item was chosen (click or shortcut): the top-level frame of the
// menu's owner routes it. Items of a tracked menu are answered by
// TrackPopupMenu instead.
void ActionTriggered(QAction* action)
{
    auto* host = qobject_cast<QMenu*>(action->parent());
    // Qt emits triggered for tracked menus too; without this check the command would run here and
    // again in TrackPopupMenu.
    if (!host || IsTracked(host))
        return;
    const unsigned id = CMenu::CommandOf(action);
    CWnd* owner = OwnerOf(host);
    if (!owner || id == 0 || id == kPopupId)
        return;
    if (CFrameWnd* frame = owner->GetTopLevelFrame()) {
        frame->ExecuteCommand(id);
        return;
    }
    // Called from a Qt signal, through which an exception must not travel, so it is reported here.
    try {
        owner->DoCommand(id);
    } catch (const std::exception& e) {
        ReportFromCommand(*owner, id, e);
    }
}

} // namespace

CMenu::~CMenu()
{
    if (m_menu) {
        auto it = Wrappers().find(m_menu.data());
        // An owning CMenu may share its QMenu with a wrapper from FromHandle. That wrapper's entry
        // has to stay, because the destroyed handler finds the wrapper through it and deletes it.
        if (it != Wrappers().end() && it->second == this)
            Wrappers().erase(it);
        if (m_owned)
            delete m_menu.data();
    }
}

// Gives a wrapper that does not own the menu and lives as long as the QMenu does; callers must not
// delete it or keep it beyond the menu. Null gives null.
CMenu* CMenu::FromHandle(QMenu* menu)
{
    if (!menu)
        return nullptr;
    auto& map = Wrappers();
    const auto it = map.find(menu);
    if (it != map.end())
        return it->second;
    auto* wrapper = new CMenu(menu, false);
    map[menu] = wrapper;
    QObject::connect(menu, &QObject::destroyed, [menu] {
        auto& m = Wrappers();
        const auto found = m.find(menu);
        if (found != m.end()) {
            CMenu* w = found->second;
            // The entry goes before the wrapper is deleted, and the cleared pointer makes the
            // wrapper's destructor skip the map and the menu.
            m.erase(found);
            w->m_menu.clear();  // the menu is half destroyed already
            if (!w->m_owned)
                delete w;
        }
    });
    return wrapper;
}

QMenu* CMenu::NewQMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { RunMenuAboutToShow(menu); });
    // Fly-by help: the command's status text while an item is under the pointer.
    QObject::connect(menu, &QMenu::hovered, menu, [menu](QAction* a) {
        const unsigned id = CommandOf(a);
        CWnd* owner = OwnerOf(menu);
        CFrameWnd* frame = owner ? owner->GetTopLevelFrame() : nullptr;
        if (frame && id != 0 && id != kPopupId)
            frame->SetMessageText(CommandPromptText(id));
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] {
        CWnd* owner = OwnerOf(menu);
        if (CFrameWnd* frame = owner ? owner->GetTopLevelFrame() : nullptr)
            frame->SetMessageText(CString());
    });
    return menu;
}

// Returns 0 for no action or a separator and kPopupId for an item that opens a popup; callers
// filter out both before running a command.
unsigned CMenu::CommandOf(const QAction* action)
{
    if (!action || action->isSeparator())
        return 0;
    if (action->menu())
        return kPopupId;
    return action->data().toUInt();
}

bool CMenu::CreateMenu()
{
    return CreatePopupMenu();
}

bool CMenu::CreatePopupMenu()
{
    DestroyMenu();
    m_menu = NewQMenu(nullptr);
    m_owned = true;
    return true;
}

bool CMenu::LoadMenu(unsigned id)
{
    const MenuResource* res = FindMenuResource(id);
    return res && LoadMenu(*res);
}

// Replaces what this object held: CreatePopupMenu destroys an owned menu first. The overload
// taking an id leaves the old menu alone when the resource is not found.
bool CMenu::LoadMenu(const MenuResource& resource)
{
    CreatePopupMenu();
    Fill(resource);
    return true;
}

void CMenu::Fill(const MenuResource& resource)
{
    for (const MenuResource& item : resource.children) {
        if (item.IsSeparator()) {
            m_menu->addSeparator();
        } else if (item.IsPopup()) {
            // The popup is filled through a temporary CMenu. Detach gives up ownership before that
            // object dies, and AppendMenu then hands the QMenu to its new parent.
            CMenu sub;
            sub.CreatePopupMenu();
            sub.Fill(item);
            AppendMenu(MF_POPUP | (item.flags & ~MF_POPUP), reinterpret_cast<uintptr_t>(sub.Detach()), item.caption);
        } else {
            AppendMenu(item.flags, item.command, item.caption);
        }
    }
}

// The caller becomes responsible for the returned QMenu, which has no parent yet if it came from
// CreatePopupMenu.
QMenu* CMenu::Detach()
{
    QMenu* m = m_menu.data();
    m_owned = false;
    m_menu.clear();
    return m;
}

void CMenu::DestroyMenu()
{
    if (m_menu && m_owned)
        delete m_menu.data();
    m_menu.clear();
    m_owned = false;
}

int CMenu::GetMenuItemCount() const
{
    return m_menu ? static_cast<int>(m_menu->actions().size()) : -1;
}

unsigned CMenu::GetMenuItemID(int pos) const
{
    if (!m_menu || pos < 0 || pos >= GetMenuItemCount())
        return kPopupId;
    return CommandOf(m_menu->actions().at(pos));
}

QAction* CMenu::FindAction(unsigned idOrPos, unsigned flags) const
{
    QMenu* host = nullptr;
    return FindItem(idOrPos, flags, host);
}

// Besides the item, reports in `host` the menu that directly holds it, which may be a nested
// popup. InsertMenu, ModifyMenu and RemoveMenu need that menu to change the right list. A search
// by position looks at this menu only.
QAction* CMenu::FindItem(unsigned idOrPos, unsigned flags, QMenu*& host) const
{
    host = m_menu.data();
    if (!m_menu)
        return nullptr;
    const QList<QAction*> actions = m_menu->actions();
    if (flags & MF_BYPOSITION)
        return idOrPos < static_cast<unsigned>(actions.size()) ? actions.at(static_cast<int>(idOrPos)) : nullptr;
    // By command: this menu first, then its popups, as the original searched.
    for (QAction* a : actions) {
        if (!a->isSeparator() && !a->menu() && a->data().toUInt() == idOrPos)
            return a;
    }
    for (QAction* a : actions) {
        if (a->menu()) {
            if (QAction* found = FromHandle(a->menu())->FindItem(idOrPos, flags, host))
                return found;
        }
    }
    // The failed searches below left `host` at some popup, so it is set back to this menu.
    host = m_menu.data();
    return nullptr;
}

// Looks at this menu's own items, not inside its popups, and gives -1 when the id is absent or
// there is no menu.
int CMenu::PositionOf(unsigned id) const
{
    for (int i = 0; i < GetMenuItemCount(); ++i) {
        if (GetMenuItemID(i) == id)
            return i;
    }
    return -1;
}

CString CMenu::GetMenuString(unsigned idOrPos, unsigned flags) const
{
    QAction* a = FindAction(idOrPos, flags);
    if (!a)
        return {};
    CString text = FromQ(a->text());
    // Puts the keys back behind a tab, as MakeAction keeps them apart from the text in the
    // action's shortcut.
    if (!a->shortcut().isEmpty())
        text += CString("\t") + FromQ(a->shortcut().toString(QKeySequence::PortableText));
    return text;
}

CMenu* CMenu::GetSubMenu(int pos) const
{
    QAction* a = FindAction(static_cast<unsigned>(pos), MF_BYPOSITION);
    return a && a->menu() ? FromHandle(a->menu()) : nullptr;
}

unsigned CMenu::GetMenuState(unsigned idOrPos, unsigned flags) const
{
    QAction* a = FindAction(idOrPos, flags);
    if (!a)
        return kPopupId;
    unsigned state = 0;
    if (a->isSeparator())
        state |= MF_SEPARATOR;
    if (!a->isEnabled())
        state |= MF_GRAYED;
    if (a->isChecked())
        state |= MF_CHECKED;
    // The item count sits above the low byte: a popup with three items adds 0x300 to the flags.
    if (a->menu())
        state |= MF_POPUP | (static_cast<unsigned>(a->menu()->actions().size()) << 8);
    return state;
}

// Builds an item with m_menu as parent but does not add it to a list; the callers do that. For
// MF_POPUP, `idOrPopup` is a QMenu pointer and the menu passes to m_menu, otherwise it is the
// command id.
QAction* CMenu::MakeAction(unsigned flags, uintptr_t idOrPopup, const CString& caption)
{
    if (flags & MF_SEPARATOR) {
        auto* sep = new QAction(m_menu);
        sep->setSeparator(true);
        return sep;
    }
    QAction* a;
    if (flags & MF_POPUP) {
        auto* sub = reinterpret_cast<QMenu*>(idOrPopup);
        // The flags are passed along because setParent without them would turn the popup window
        // into an embedded child widget.
        sub->setParent(m_menu, sub->windowFlags());
        sub->setTitle(CaptionText(caption));
        a = sub->menuAction();
    } else {
        a = new QAction(CaptionText(caption), m_menu);
        a->setData(static_cast<unsigned>(idOrPopup));
        QObject::connect(a, &QAction::triggered, a, [a] { ActionTriggered(a); });
        const QString keys = ShortcutText(caption);
        if (!keys.isEmpty()) {
            a->setShortcut(QKeySequence(keys, QKeySequence::PortableText));
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
    a->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    if (flags & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
    }
    return a;
}

bool CMenu::AppendMenu(unsigned flags, uintptr_t idOrPopup, const CString& caption)
{
    if (!m_menu)
        return false;
    m_menu->addAction(MakeAction(flags, idOrPopup, caption));
    return true;
}

bool CMenu::InsertMenu(unsigned pos, unsigned flags, uintptr_t idOrPopup, const CString& caption)
{
    if (!m_menu)
        return false;
    QMenu* host = m_menu.data();
    // Position 0xFFFFFFFF appends. A position past the end also finds nothing and appends, since
    // insertAction with null adds at the end, but an unknown command id fails.
    QAction* before = (pos == 0xFFFFFFFFu) ? nullptr : FindItem(pos, flags & MF_BYPOSITION, host);
    if (!before && !(flags & MF_BYPOSITION) && pos != 0xFFFFFFFFu)
        return false;
    QMenu* saved = m_menu.data();
    m_menu = host;  // the new item belongs to the menu it is inserted into
    QAction* a = MakeAction(flags & ~MF_BYPOSITION, idOrPopup, caption);
    m_menu = saved;
    host->insertAction(before, a);
    return true;
}

bool CMenu::ModifyMenu(unsigned pos, unsigned flags, uintptr_t idOrPopup, const CString& caption)
{
    QMenu* host = nullptr;
    QAction* old = FindItem(pos, flags & MF_BYPOSITION, host);
    if (!old)
        return false;
    QMenu* saved = m_menu.data();
    m_menu = host;
    QAction* a = MakeAction(flags & ~MF_BYPOSITION, idOrPopup, caption);
    m_menu = saved;
    // Inserting before the old item and only then removing it keeps the position.
    host->insertAction(old, a);
    host->removeAction(old);
    if (QMenu* sub = old->menu())
        delete sub;  // a replaced popup is destroyed, as on Windows
    else
        delete old;
    return true;
}

bool CMenu::RemoveMenu(unsigned pos, unsigned flags)
{
    QMenu* host = nullptr;
    QAction* a = FindItem(pos, flags, host);
    if (!a)
        return false;
    host->removeAction(a);
    // A removed popup survives without a parent, so whoever holds it must now delete it; a plain
    // item is deleted at once.
    if (QMenu* sub = a->menu())
        sub->setParent(nullptr, sub->windowFlags());
    else
        delete a;
    return true;
}

bool CMenu::DeleteMenu(unsigned pos, unsigned flags)
{
    QAction* a = FindAction(pos, flags);
    if (!a)
        return false;
    if (QMenu* sub = a->menu()) {
        delete sub;  // its menu action goes with it
        return true;
    }
    delete a;  // leaves every widget it was added to
    return true;
}

unsigned CMenu::EnableMenuItem(unsigned idOrPos, unsigned flags)
{
    QAction* a = FindAction(idOrPos, flags);
    if (!a)
        return kPopupId;
    const unsigned before = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled((flags & (MF_GRAYED | MF_DISABLED)) == 0);
    return before;
}

unsigned CMenu::CheckMenuItem(unsigned idOrPos, unsigned flags)
{
    QAction* a = FindAction(idOrPos, flags);
    if (!a)
        return kPopupId;
    const unsigned before = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    // A QAction takes a check mark only while it is checkable, so this comes before setChecked.
    a->setCheckable((flags & MF_CHECKED) != 0);
    a->setChecked((flags & MF_CHECKED) != 0);
    return before;
}

bool CMenu::CheckMenuRadioItem(unsigned first, unsigned last, unsigned check, unsigned flags)
{
    bool found = false;
    for (unsigned i = first; i <= last; ++i) {
        QAction* a = FindAction(i, flags);
        // Gaps in the range are skipped; the result tells whether `check` itself was found.
        if (!a)
            continue;
        a->setCheckable(i == check);
        a->setChecked(i == check);
        found = found || i == check;
    }
    return found;
}

void CMenu::SetTrackHook(std::function<unsigned(CMenu&)> hook)
{
    TrackHook() = std::move(hook);
}

// With TPM_RETURNCMD the chosen id is returned and nothing runs. Otherwise the command is run for
// the owner and the result is 1, or 0 when nothing was chosen.
unsigned CMenu::TrackPopupMenu(unsigned flags, int x, int y, CWnd* owner)
{
    if (!m_menu)
        return 0;
    m_menu->setProperty(kOwnerProperty, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(owner)));
    unsigned chosen = 0;
    if (TrackHook()) {
        // The hook stands in for exec, so aboutToShow is not emitted by it and the update pass is
        // run by hand.
        RunMenuAboutToShow(m_menu);
        chosen = TrackHook()(*this);
    } else {
        ModalScope modal;
        QAction* a = m_menu->exec(QPoint(x, y));
        chosen = a ? CommandOf(a) : 0;
        if (chosen == kPopupId)
            chosen = 0;
    }
    // The menu may have been destroyed while it was open. An invalid QVariant removes the
    // property, which ends the tracked state.
    if (m_menu)
        m_menu->setProperty(kOwnerProperty, QVariant());
    if (flags & TPM_RETURNCMD)
        return chosen;
    if (chosen && owner) {
        CFrameWnd* frame = AnswersItsOwnMenus(owner) ? nullptr : owner->GetTopLevelFrame();
        if (frame)
            frame->ExecuteCommand(chosen);
        else
            owner->DoCommand(chosen);
    }
    return chosen ? 1 : 0;
}

void RunMenuAboutToShow(QMenu* menu)
{
    CWnd* owner = OwnerOf(menu);
    if (!owner)
        return;
    if (AnswersItsOwnMenus(owner)) {
        // Items without a handler stay as the menu has them.
        owner->Guard([&] { UpdateMenuItems(CMenu::FromHandle(menu), owner, false); });
        return;
    }
    // The main window runs every popup's pass, as it received the original's
    // popup message; its route reaches the active child and view.
    CFrameWnd* frame = owner->GetTopLevelFrame();
    if (!frame)
        return;
    owner->Guard([&] {
        // The popup's position within its parent menu; 0 when its parent is not a menu.
        unsigned index = 0;
        if (auto* parent = qobject_cast<QMenu*>(menu->parentWidget()))
            index = static_cast<unsigned>(parent->actions().indexOf(menu->menuAction()));
        frame->OnInitMenuPopup(CMenu::FromHandle(menu), index, false);
    });
}

} // namespace fw
