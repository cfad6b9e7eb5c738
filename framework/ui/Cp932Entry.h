#pragma once

// Every text the program keeps is stored as CP932, where a character it
// cannot hold would silently become '?'. Such a character is refused where
// the user enters it (typed, pasted, dropped or composed by an input
// method), and the user is told which one. Text the program itself puts
// into a field is taken as it is: a name read from a file must still show.

#include <QTextEdit>
#include <QValidator>

#include <cstddef>
#include <functional>
#include <string_view>

class QLineEdit;
class QMimeData;

namespace fw {

// True when the text holds more characters CP932 cannot hold than the
// `held` ones already there; the user is then told, once the event under
// way is done, which character is refused. `telling`, when given, hears
// true as the message opens and false when it is closed.
bool RefuseUnencodable(std::string_view utf8, size_t held = 0, std::function<void(bool)> telling = {});

// The check on a one-line field: the edit fields and editable combo boxes.
// A line edit hands its validator the whole text, so characters of that
// kind already in the text are counted and do not block editing. A combo
// box's own entries are the program's text.
class Cp932Validator final : public QValidator {
public:
    explicit Cp932Validator(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

    // Takes `text` as the program's own before the program sets it.
    static void AllowProgramText(QLineEdit* edit, const QString& text);

private:
    bool IsListEntry(const QString& text) const;

    QLineEdit* m_edit;
    size_t m_held = 0;
};

// A text edit with the check on what the user enters. The program's own
// calls (setPlainText, a cursor's insertText) are not checked.
class Cp932TextEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

    // While the user is told of a refused character, the focus is on the
    // message, not lost for good: an editor that ends on losing the focus
    // goes on.
    bool IsTellingRefusal() const { return m_telling; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    // Pastes and drops.
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool Refuse(const QString& entered);

    bool m_telling = false;
};

} // namespace fw
