// A project is saved as CP932: the channel page's in-cell editor refuses a
// character CP932 cannot hold, however the user enters it, and names it,
// instead of letting the saved project hold '?'. What CP932 holds (a kanji
// of the IBM extension, a circled digit, half-width katakana) is taken and
// comes back from the saved project unchanged.

#include "docbase/resources/TableCommandIds.h"
#include "tests/project/views/ProjectWindowFixture.h"

#include "framework/core/Clipboard.h"
#include "framework/core/StandardCommands.h"
#include "grid/views/GridPane.h"
#include "grid/views/GridRichWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace prjview {
namespace {

constexpr int kColName = 1;

class CellCharacterTest : public ProjectWindowFixture {
protected:
    void SetUp() override
    {
        doc = NewProject();
        ASSERT_NE(doc, nullptr);
        frame = FrameOf(doc);
        page = ChannelPage(doc);
        ASSERT_NE(page, nullptr);
        window = frame->Widget()->window();
        window->resize(1200, 800);
        window->show();
    }
    void TearDown() override
    {
        if (window)
            window->hide();
    }

    // The editor of the name cell on `row`, opened as F2 opens it, with the
    // keyboard focus the edit commands need.
    // The editor of the row's name cell, opened in the active window; none
    // where it ended before it had the keyboard.
    CZELGridRichWnd* OpenEditor(int row)
    {
        Activate(*window);
        page->GetGrid()->SetSelection({row, kColName, row, kColName}, {row, kColName}, {row, kColName}, false);
        frame->ExecuteCommand(tablecmd::kEditCell);
        CZELGridRichWnd* editor = page->GetGrid()->GetSheetPane()->GetEditor();
        if (editor && !FocusEditor(*window, *editor))
            editor = page->GetGrid()->GetSheetPane()->GetEditor();
        return editor;
    }
    static void Key(CZELGridRichWnd& editor, Qt::Key key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.TextEdit(), &press);
    }
    // Selects the first row's shift cell, a numeric one.
    void SelectShiftCell()
    {
        constexpr int kShiftCode = 1001;
        int32_t shift = 0;
        while (shift < 64 && page->ColumnCode(shift) != kShiftCode)
            ++shift;
        ASSERT_EQ(page->ColumnCode(shift), kShiftCode);
        page->GetGrid()->SetSelection({0, shift, 0, shift}, {0, shift}, {0, shift}, false);
    }
    fw::CString Shown(int row)
    {
        fw::CString text;
        EXPECT_TRUE(page->GetSheetText(text, kColName, row, 1));
        return text;
    }

    CKIV5980Doc* doc = nullptr;
    CProjectFrame* frame = nullptr;
    CPrjChView* page = nullptr;
    QWidget* window = nullptr;
};

TEST_F(CellCharacterTest, TheCellEditorRefusesWhatCp932CannotHoldHoweverItIsEntered)
{
    struct Row {
        const char* name;
        const char* entered;
        const char* named;  // the character the message names; none when taken
    };
    const Row rows[] = {
        {"emoji", "😀", "😀"},
        {"hangul", "글", "글"},
        {"kanji of the IBM extension", "髙", nullptr},
        {"circled digit", "①", nullptr},
        {"half-width katakana", "ｶﾅ", nullptr},
    };
    struct Way {
        const char* name;
        std::function<void(CZELGridRichWnd&, const QString&)> enter;
    };
    const Way ways[] = {
        {"typed",
         [](CZELGridRichWnd& editor, const QString& text) {
             // A character outside the basic plane comes as one key with both halves.
             for (const QString& key : {QStringLiteral("A"), QStringLiteral("B"), text})
                 Key(editor, Qt::Key_unknown, key);
         }},
        {"pasted",
         [this](CZELGridRichWnd&, const QString& text) {
             QApplication::clipboard()->setText(QStringLiteral("AB") + text);
             frame->ExecuteCommand(fw::ID_EDIT_PASTE);
         }},
        {"input method",
         [](CZELGridRichWnd& editor, const QString& text) {
             QInputMethodEvent compose(QStringLiteral("AB") + text, {});
             QApplication::sendEvent(editor.TextEdit(), &compose);
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("AB") + text);
             QApplication::sendEvent(editor.TextEdit(), &commit);
         }},
    };
    std::vector<std::pair<int, std::string>> kept;
    int row = 0;
    for (const Way& way : ways) {
        for (const Row& r : rows) {
            const std::string trace = std::string(way.name) + ", " + r.name;
            SCOPED_TRACE(trace);
            const fw::CString before = Shown(row);
            CZELGridRichWnd* editor = OpenEditor(row);
            ASSERT_NE(editor, nullptr);
            if (!editor->HasKeyboardFocus())
                GTEST_SKIP() << "no keyboard focus on this display";
            if (r.named)
                services.prompt.ExpectText(fw::CString("「") + r.named + "」", fw::IDOK);
            way.enter(*editor, QString::fromUtf8(r.entered));
            QApplication::processEvents();
            EXPECT_EQ(services.prompt.PendingExpectations(), 0u) << "the refused character is named";
            // A refused key leaves what was typed before it; a refused paste
            // or composition brings none of its text.
            const bool typed = std::string(way.name) == "typed";
            const std::string expected = r.named ? (typed ? "AB" : "") : std::string("AB") + r.entered;
            EXPECT_EQ(editor->GetText().str(), before.str() + expected);
            Key(*editor, Qt::Key_Return, QStringLiteral("\r"));
            EXPECT_EQ(Shown(row).str(), before.str() + expected);
            kept.emplace_back(row, before.str() + expected);
            ++row;
        }
    }
    // What the program itself puts into the editor is taken as it is.
    CZELGridRichWnd* editor = OpenEditor(row);
    ASSERT_NE(editor, nullptr);
    const fw::CString last = Shown(row);
    editor->ReplaceSel("한");
    EXPECT_EQ(editor->GetText(), last + "한");
    Key(*editor, Qt::Key_Escape, QString());

    const std::string path = PathOf("names.kivp");
    ASSERT_TRUE(doc->DoSave(fw::CString(path), true));
    window->hide();
    window = nullptr;
    doc->OnCloseDocument();
    CKIV5980Doc* again = Open(path);
    ASSERT_NE(again, nullptr);
    page = ChannelPage(again);
    ASSERT_NE(page, nullptr);
    for (const auto& [keptRow, text] : kept)
        EXPECT_EQ(Shown(keptRow).str(), text) << "row " << keptRow;
}

// A character typed on a cell that is not being edited starts the editor
// with it, as any printable key does; one CP932 cannot hold is then refused
// by the editor, which names it whole (an emoji is one key with both halves
// of a surrogate pair) and stays open for what follows.
TEST_F(CellCharacterTest, ACharacterTypedOnACellStartsItsEditorWithIt)
{
    struct Row {
        const char* name;
        const char* typed;
        const char* named;  // the character the message names; none when taken
    };
    const Row rows[] = {
        {"emoji", "😀", "😀"},
        {"hangul", "글", "글"},
        {"kanji of the IBM extension", "髙", nullptr},
        {"letter", "A", nullptr},
    };
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    int row = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        page->GetGrid()->SetSelection({row, kColName, row, kColName}, {row, kColName}, {row, kColName}, false);
        ASSERT_EQ(sheet->GetEditor(), nullptr);
        if (r.named)
            services.prompt.ExpectText(fw::CString("「") + r.named + "」", fw::IDOK);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(r.typed));
        QApplication::sendEvent(sheet->Widget(), &press);
        CZELGridRichWnd* editor = sheet->GetEditor();
        ASSERT_NE(editor, nullptr) << "typing did not start the editor";
        QApplication::processEvents();
        EXPECT_EQ(services.prompt.PendingExpectations(), 0u) << "the refused character is named";
        const std::string kept = r.named ? "" : r.typed;
        EXPECT_EQ(editor->TextEdit()->toPlainText().toStdString(), kept);
        if (!FocusEditor(*window, *editor))
            GTEST_SKIP() << "no keyboard focus on this display";
        Key(*editor, Qt::Key_B, QStringLiteral("B"));
        Key(*editor, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(Shown(row).str(), kept + "B");
        ++row;
    }
}

// A character typed on a cell that the page was scrolled away from brings
// the cell back into view with its editor, whatever the character: '!' and
// '#' share their codes with Page Up and End, '%' with the left arrow.
TEST_F(CellCharacterTest, TypingOnACellScrolledOutOfViewBringsItBack)
{
    struct Case {
        const char* name;
        Qt::Key key;
        const char* typed;
    };
    const Case cases[] = {
        {"exclamation mark", Qt::Key_Exclam, "!"}, {"quotation mark", Qt::Key_QuoteDbl, "\""},
        {"number sign", Qt::Key_NumberSign, "#"},  {"dollar sign", Qt::Key_Dollar, "$"},
        {"percent sign", Qt::Key_Percent, "%"},    {"letter", Qt::Key_A, "A"},
    };
    // A low window, so that the page's sixteen channels scroll.
    window->resize(1200, 300);
    QApplication::processEvents();
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    int32_t cols = 0;
    int32_t rows = 0;
    sheet->GetVisibleCounts(cols, rows);
    const int32_t farDown = sheet->RowCount() - rows;
    ASSERT_GT(farDown, 2) << "the page scrolls well past its first row";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page->GetGrid()->SetSelection({0, kColName, 0, kColName}, {0, kColName}, {0, kColName}, false);
        page->GetGrid()->ScrollTo(0, farDown);
        ASSERT_EQ(sheet->GetTopLeft().row, farDown);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromUtf8(c.typed));
        QApplication::sendEvent(sheet->Widget(), &press);
        CZELGridRichWnd* editor = sheet->GetEditor();
        ASSERT_NE(editor, nullptr) << "typing did not start the editor";
        EXPECT_EQ(sheet->GetTopLeft().row, 0) << "the edited cell is in view";
        EXPECT_TRUE(sheet->Widget()->rect().contains(editor->Widget()->geometry())) << "its editor shows on it";
        Key(*editor, Qt::Key_Escape, QString());
        QApplication::processEvents();
    }
}

// A numeric cell (the shift) starts its editor for a digit or one of its
// own characters only: a character whose low byte reads as one of them
// ("ī" is U+012B, the emoji U+1F62B, both ending in the byte of '+') is no
// key of a number.
TEST_F(CellCharacterTest, ANumericCellStartsItsEditorOnlyForItsOwnCharacters)
{
    struct Row {
        const char* name;
        const char* typed;
        bool starts;
    };
    const Row rows[] = {
        {"plus", "+", true},
        {"digit", "7", true},
        {"i with macron", "ī", false},
        {"emoji ending in the byte of a plus", "😫", false},
    };
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SelectShiftCell();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(r.typed));
        QApplication::sendEvent(sheet->Widget(), &press);
        CZELGridRichWnd* editor = sheet->GetEditor();
        EXPECT_EQ(editor != nullptr, r.starts);
        if (editor)
            Key(*editor, Qt::Key_Escape, QString());
        QApplication::processEvents();
    }
}

// An open numeric editor takes a digit or one of its own characters and
// ignores every other character, an emoji as quietly as a letter: its first
// half alone read as no character at all and went on to the text, which
// then named it as a character the project cannot hold.
TEST_F(CellCharacterTest, ANumericCellsEditorIgnoresEveryOtherCharacterAlike)
{
    struct Row {
        const char* name;
        const char* typed;
        bool taken;
    };
    const Row rows[] = {
        {"digit", "7", true},
        {"minus", "-", true},
        {"letter", "x", false},
        {"i with macron", "ī", false},
        {"emoji", "😫", false},
        {"kanji outside the basic plane", "𠮷", false},
    };
    CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SelectShiftCell();
        QKeyEvent start(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(sheet->Widget(), &start);
        CZELGridRichWnd* editor = sheet->GetEditor();
        ASSERT_NE(editor, nullptr);
        Key(*editor, Qt::Key_unknown, QString::fromUtf8(r.typed));
        QApplication::processEvents();
        EXPECT_TRUE(services.prompt.Unexpected().empty()) << "no message for a character of no number";
        EXPECT_EQ(editor->TextEdit()->toPlainText().toStdString(), std::string("1") + (r.taken ? r.typed : ""));
        Key(*editor, Qt::Key_Escape, QString());
        QApplication::processEvents();
    }
}

// Cells pasted from another program's text: a character CP932 cannot hold
// would have become '?' in every cell it reached.
TEST_F(CellCharacterTest, ABlockPastedFromAnotherProgramWithSuchACharacterIsRefused)
{
    window->hide();
    const fw::CString before = Shown(3);
    fw::Clipboard().Clear();
    fw::Clipboard().SetText("NAME1\r\nNAME😀\r\n");
    services.prompt.ExpectText("「😀」", fw::IDOK);
    page->GetGrid()->SetSelection({2, kColName, 2, kColName}, {2, kColName}, {2, kColName}, false);
    frame->ExecuteCommand(fw::ID_EDIT_PASTE);
    QApplication::processEvents();
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u);
    EXPECT_EQ(Shown(3), before);

    fw::Clipboard().Clear();
    fw::Clipboard().SetText("髙木\r\nｶﾅ①\r\n");
    frame->ExecuteCommand(fw::ID_EDIT_PASTE);
    EXPECT_EQ(Shown(2).str(), "髙木");
    EXPECT_EQ(Shown(3).str(), "ｶﾅ①");
}

} // namespace
} // namespace prjview
