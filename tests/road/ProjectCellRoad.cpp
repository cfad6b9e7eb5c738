// A channel name typed into the project window's cell editor: a character
// CP932 cannot hold is refused with a message naming it, whether typed in
// the editor or on a cell that is not being edited; the editor stays open
// and takes what follows, and the saved project holds the name as the cell
// shows it, never with a '?' in its place. A save or a close while a name
// is still being typed keeps it.

#include "tests/road/RoadDriver.h"
#include "tests/road/RoadRun.h"

#include "framework/ui/MDIFrameWnd.h"
#include "grid/views/GridPane.h"
#include "project/views/PrjChView.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace road {
namespace {

constexpr int kColName = 1;

CPrjChView* ChannelPage()
{
    fw::CMDIChildWnd* child = ActiveChild();
    return child ? dynamic_cast<CPrjChView*>(child->GetActiveView()) : nullptr;
}

QPoint CellPoint(int32_t row, int32_t col)
{
    return OnGui([=] {
        CPrjChView* page = ChannelPage();
        if (!page)
            return QPoint();
        CZELGridPane* sheet = page->GetGrid()->GetSheetPane();
        const fw::CRect r = sheet->GetCellRect(CCellRange::Cell({row, col}));
        return sheet->Widget()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    });
}

std::string CellText(int32_t row, int32_t col)
{
    return OnGui([=] {
        fw::CString text;
        if (CPrjChView* page = ChannelPage())
            page->GetSheetText(text, col, row, 1);
        return text.str();
    });
}

bool EditorOpen()
{
    return OnGui([] {
        CPrjChView* page = ChannelPage();
        return page && page->GetGrid()->GetSheetPane()->GetEditor() != nullptr;
    });
}

QString MessageText()
{
    return OnGui([] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box ? box->text() : QString();
    });
}

// Types an emoji and waits for the message naming it, then closes it.
bool EmojiRefusedByName()
{
    // Should the keystroke still get lost (see BindSpareKey), it is typed
    // again.
    const auto told = [] { return !MessageText().isEmpty(); };
    for (int attempt = 0; attempt < 3; ++attempt) {
        Type("😀");
        if (Holds(told, 3))
            break;
    }
    if (!WaitFor(told, 5, "a message after the emoji"))
        return false;
    EXPECT_TRUE(MessageText().contains(QStringLiteral("「😀」"))) << MessageText().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Key("Return");
    return WaitFor([] { return MessageText().isEmpty(); }, 5, "the message to close");
}

// Opens the name cell of `row` with a double click and types `text`, the
// editor left open.
bool TypeWithEditorOpen(int32_t row, const std::string& text)
{
    DoubleClick(CellPoint(row, kColName));
    if (!WaitFor(EditorOpen, 5, "the name cell's editor of row " + std::to_string(row) + " after a double click"))
        return false;
    Type(text);
    return true;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ProjectCellRoad, ACharacterCp932CannotHoldIsNamedAndNeverSaved)
{
    const fs::path saved = fs::path(HomeFolder()) / "named.kivp";
    const int code = RunRoad({"--no-start-page"}, [&] {
        ASSERT_TRUE(BindSpareKey("U1F600")) << "xmodmap could not bind the emoji to a spare key";
        if (!WaitFor([] { return ActiveChildClass() == "CProjectFrame"; }, 30, "the project window") ||
            !WaitForSettledChild(10))
            return;
        const std::string before = CellText(0, kColName);
        DoubleClick(CellPoint(0, kColName));
        if (!WaitFor(EditorOpen, 5, "the name cell's editor after a double click"))
            return;
        Type("AB");
        if (!EmojiRefusedByName())
            return;
        EXPECT_TRUE(EditorOpen()) << "the editor ended when the message took the focus";
        Type("C");
        Key("Return");
        if (!WaitFor([&] { return CellText(0, kColName) == before + "ABC"; }, 5,
                     "the cell to read " + before + "ABC, not " + CellText(0, kColName)))
            return;

        // Typed on a cell that is not being edited, the emoji starts the
        // editor as any typed character does, and is refused there.
        Click(CellPoint(1, kColName));
        if (!WaitFor([] { return !EditorOpen(); }, 5, "the editor to end on a click on another cell"))
            return;
        if (!EmojiRefusedByName())
            return;
        EXPECT_TRUE(EditorOpen()) << "the emoji typed on the cell did not start its editor";
        Type("D");
        Key("Return");
        if (!WaitFor([] { return CellText(1, kColName) == "D"; }, 5,
                     "the second name to read D, not " + CellText(1, kColName)))
            return;

        Key("ctrl+s");
        if (!WaitFor([] { return !ModalTitle().isEmpty(); }, 10, "Ctrl+S to ask for a file name"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Key("ctrl+a");
        Type(saved.string());
        Key("Return");
        if (!WaitFor([&] { return fs::exists(saved) && ModalTitle().isEmpty(); }, 15, "the project to be saved"))
            return;
        const std::string bytes = ReadAll(saved);
        EXPECT_NE(bytes.find(before + "ABC"), std::string::npos) << "the saved project lacks the name as typed";
        EXPECT_EQ(bytes.find(before + "AB?"), std::string::npos) << "the saved project holds a '?' for the emoji";

        // Ctrl+S on a named project while a name is still being typed saves
        // the name as typed: the save asks nothing, so no focus change ends
        // the edit first.
        if (!TypeWithEditorOpen(2, "Typed"))
            return;
        const auto savedAt = fs::last_write_time(saved);
        Key("ctrl+s");
        if (!WaitFor([&] { return fs::last_write_time(saved) != savedAt; }, 15, "Ctrl+S to save the named project"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NE(ReadAll(saved).find("Typed"), std::string::npos)
            << "the save left out the name still in the cell's editor";
        EXPECT_FALSE(EditorOpen()) << "the editor stayed open after its text was saved";
        EXPECT_NE(CellText(2, kColName).find("Typed"), std::string::npos) << CellText(2, kColName);

        // A second window of the project closes unasked while a name is
        // typed in it; the name stays in the project, which the first
        // window then saves.
        if (!ChooseMenu({"ウィンドウ", "新しいウィンドウを開く"}) ||
            !WaitFor([] { return ChildCount() == 2; }, 10, "a second project window") || !WaitForSettledChild(10))
            return;
        if (!TypeWithEditorOpen(4, "Second"))
            return;
        Key("ctrl+F4");
        if (!WaitFor([] { return ChildCount() == 1; }, 10, "Ctrl+F4 to close the second window"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(ModalTitle().isEmpty()) << "closing the second window asked: " << ModalTitle().toStdString();
        if (!ModalTitle().isEmpty())
            return;
        const auto secondAt = fs::last_write_time(saved);
        Key("ctrl+s");
        if (!WaitFor([&] { return fs::last_write_time(saved) != secondAt; }, 15, "Ctrl+S after the second window"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NE(ReadAll(saved).find("Second"), std::string::npos)
            << "the name typed in the closed second window was lost";

        // Closing the window while a name is being typed asks whether to
        // save it, and a yes keeps the name.
        if (!TypeWithEditorOpen(3, "Kept"))
            return;
        const auto typedAt = fs::last_write_time(saved);
        Key("ctrl+F4");
        if (!WaitFor([] { return !ModalTitle().isEmpty(); }, 5, "the question whether to save the typed name"))
            return;
        ClickDialogButton("はい");
        if (!WaitFor([&] { return fs::last_write_time(saved) != typedAt && ModalTitle().isEmpty(); }, 15,
                     "the answer yes to save the project"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_NE(ReadAll(saved).find("Kept"), std::string::npos) << "closing lost the name still being typed";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

} // namespace
} // namespace road
