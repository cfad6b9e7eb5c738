/*
 * Keeps characters CP932 cannot hold out of what the user enters. Both kinds of edit go through
 * RefuseUnencodable, which decides at once but shows its message later, from the event loop. The
 * one-line validator sees the whole text and compares it with the count of such characters already
 * there; the multi-line edit checks just the piece being entered. The count follows textChanged,
 * and AllowProgramText must set it before the program changes the text.
 */
#include "framework/ui/Cp932Entry.h"

#include "framework/core/Cp932.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "framework/ui/QtText.h"

#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <utility>
#include <vector>

namespace fw {

namespace {

constexpr unsigned kIdpCharacterNotCp932 = 61717;

size_t CountUnencodable(const QString& text)
{
    return cp932::Unencodable(FromQ(text).view()).size();
}

} // namespace

bool RefuseUnencodable(std::string_view utf8, size_t held, std::function<void(bool)> telling)
{
    const std::vector<std::string> refused = cp932::Unencodable(utf8);
    if (refused.size() <= held)
        return false;
    // Told once the key, paste or composition has been handled: a box
    // opened inside a widget's own edit would run its event loop there.
    const CString character(refused[held]);
    // Comes before the event returns, so the owner knows of the message before the box takes the
    // focus, and before `telling` is moved into the timer.
    if (telling)
        telling(true);
    QTimer::singleShot(0, [character, telling = std::move(telling)] {
        AfxMessageBox(FormatString(kIdpCharacterNotCp932, character), MB_OK | MB_ICONEXCLAMATION);
        if (telling)
            telling(false);
    });
    return true;
}

// --- Cp932Validator --------------------------------------------------------

Cp932Validator::Cp932Validator(QLineEdit* edit) : QValidator(edit), m_edit(edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, this,
                     [this](const QString& text) { m_held = CountUnencodable(text); });
}

QValidator::State Cp932Validator::validate(QString& input, int&) const
{
    if (IsListEntry(input))
        return Acceptable;
    // With one such character held, a text with one passes and a text with two is Invalid.
    return RefuseUnencodable(FromQ(input).view(), m_held) ? Invalid : Acceptable;
}

bool Cp932Validator::IsListEntry(const QString& text) const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_edit->parentWidget());
    // MatchFixedString alone ignores case, so the second flag is needed for an exact match.
    return combo && combo->lineEdit() == m_edit && combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0;
}

void Cp932Validator::AllowProgramText(QLineEdit* edit, const QString& text)
{
    for (QValidator* child : edit->findChildren<QValidator*>(Qt::FindDirectChildrenOnly)) {
        // The class has no Q_OBJECT, so findChildren filters by QValidator and the cast picks out
        // this type.
        if (auto* validator = dynamic_cast<Cp932Validator*>(child))
            validator->m_held = CountUnencodable(text);
    }
}

// --- Cp932TextEdit ---------------------------------------------------------

bool Cp932TextEdit::Refuse(const QString& entered)
{
    if (isReadOnly())
        return false;
    // The edit may be gone when the message closes; the pointer is then null.
    QPointer<Cp932TextEdit> self(this);
    return RefuseUnencodable(FromQ(entered).view(), 0, [self](bool telling) {
        if (self)
            self->m_telling = telling;
    });
}

void Cp932TextEdit::keyPressEvent(QKeyEvent* event)
{
    if (Refuse(event->text())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void Cp932TextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!Refuse(event->commitString())) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    // The composition still ends; only its refused text stays out.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&withoutCommit);
}

void Cp932TextEdit::insertFromMimeData(const QMimeData* source)
{
    // The plain text is what a plain edit inserts; rich text would bring
    // the same characters.
    if (source && Refuse(source->text()))
        return;
    QTextEdit::insertFromMimeData(source);
}

} // namespace fw
