/*
 * Finds a readable name for a command by trying sources in turn: menu bars, then other actions
 * below the top-level window, then the string table, then the bare number. Captions pass through
 * CaptionAsName, and an empty result lets the search go on. ReportFromCommand puts the name into
 * the failure message.
 */
#include "framework/ui/CommandName.h"

#include "framework/core/ExceptionReport.h"
#include "framework/core/StringTable.h"
#include "framework/ui/Menu.h"
#include "framework/ui/QtText.h"
#include "framework/ui/Wnd.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QWidget>

#include <string>

namespace fw {

CString CaptionAsName(const CString& caption)
{
    QString text = ToQ(caption);
    // The accelerator goes first, because the pattern for trailing dots is anchored to the end of
    // the text.
    text = text.section(QLatin1Char('\t'), 0, 0);
    // This must precede the removal of single ampersands, or "(&O)" would leave "(O)" behind.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QRegularExpression(QStringLiteral("(\\.\\.\\.|\u2026)\\s*$")));
    // A doubled ampersand is a literal one. It is parked as \x01 while the access-key marks go, so
    // "Cut && &Paste" becomes "Cut & Paste".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return FromQ(text.trimmed());
}

namespace {

// The caption of command `id` among `actions` and their submenus.
CString FindCaption(const QList<QAction*>& actions, unsigned id, int depth = 0)
{
    for (const QAction* action : actions) {
        if (action->isSeparator())
            continue;
        // The depth limit ends the recursion even if a menu contains itself.
        if (QMenu* sub = action->menu(); sub && depth < 8) {
            if (CString found = FindCaption(sub->actions(), id, depth + 1); !found.IsEmpty())
                return found;
        } else if (CMenu::CommandOf(action) == id) {
            if (CString name = CaptionAsName(FromQ(action->text())); !name.IsEmpty())
                return name;
        }
    }
    return {};
}

} // namespace

CString CommandName(const CWnd& window, unsigned id)
{
    const QWidget* widget = window.Widget();
    const QWidget* top = widget ? widget->window() : nullptr;
    if (top) {
        for (const QMenuBar* bar : top->findChildren<QMenuBar*>())
            if (CString name = FindCaption(bar->actions(), id); !name.IsEmpty())
                return name;
        if (CString name = FindCaption(top->findChildren<QAction*>(), id); !name.IsEmpty())
            return name;
    }
    // The command's string: status-bar prompt, then its tool tip.
    const CString text = LoadStringText(id);
    // "Open a file\nOpen" yields "Open"; without a newline the whole string serves.
    const int nl = text.Find('\n');
    if (nl >= 0 && nl + 1 < text.GetLength())
        return text.Mid(nl + 1);
    if (!text.IsEmpty())
        return text;
    return CString(std::to_string(id));
}

void ReportFromCommand(const CWnd& window, unsigned id, const std::exception& e)
{
    ReportFailedStep(e, kIdpCommandFailed, CommandName(window, id));
}

} // namespace fw
