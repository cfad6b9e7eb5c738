#include "framework/ui/MenuShortcuts.h"

#include "framework/ui/CmdUI.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/Menu.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMainWindow>

namespace fw {

namespace {

void UpdateItemsOf(CFrameWnd& frame, const QMenu* menu, const QKeySequence& keys)
{
    for (QAction* a : menu->actions()) {
        if (const QMenu* sub = a->menu()) {
            UpdateItemsOf(frame, sub, keys);
            continue;
        }
        const unsigned id = CMenu::CommandOf(a);
        if (id == 0 || a->shortcut() != keys)
            continue;
        CActionCmdUI ui(a, id);
        frame.Guard([&] { ui.DoUpdate(&frame, frame.m_bAutoMenuEnable); });
    }
}

// Qt offers a key to the focus widget and its parents as a shortcut
// override before it looks for a shortcut; the window sees it only when no
// widget inside claimed the key for itself (an editor's own undo), that is
// exactly when a shortcut may fire.
class KeyWatcher final : public QObject {
public:
    static constexpr const char* kName = "fwMenuKeyWatcher";

    KeyWatcher(CFrameWnd& frame, QWidget& window) : QObject(&window), m_frame(frame), m_window(window)
    {
        setObjectName(kName);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched == parent() && m_window.isWindow()) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const QKeySequence keys(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
            if (CMenu* menu = m_frame.GetActiveMenu(); menu && menu->Menu())
                UpdateItemsOf(m_frame, menu->Menu(), keys);
        }
        return false;
    }

private:
    CFrameWnd& m_frame;
    // A child frame's window lies inside the main window, whose frame
    // updates the child's menu as the one it shows.
    const QWidget& m_window;
};

} // namespace

void UpdateMenuItemsOnTheirKeys(CFrameWnd& frame)
{
    QMainWindow* window = frame.MainWindow();
    if (!window || window->findChild<QObject*>(KeyWatcher::kName, Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new KeyWatcher(frame, *window));
}

} // namespace fw
