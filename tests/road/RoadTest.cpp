// The program on the user's road: started as main() starts it, in a real X
// session with a window manager, driven by real mouse and keyboard events.
// Each test is its own process and session (see CMakeLists.txt).

#include "framework/ui/MDIFrameWnd.h"
#include "instrument/system/BoxArray.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "project/model/KIV5980Doc.h"
#include "tests/road/RoadDriver.h"
#include "tests/road/PanelRoadSteps.h"
#include "tests/road/RoadEmulator.h"
#include "tests/road/RoadFiles.h"
#include "tests/road/RoadRun.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

namespace road {
namespace {

namespace fs = std::filesystem;

// The window types a user opens, how the road reaches each, and what its
// menu bar must offer while it is active.
struct WindowType {
    const char* name;
    const char* frameClass;          // the active child frame's class
    QStringList menus;               // menu bar captions, without accelerators
};

const WindowType kProject{"project", "CProjectFrame", {"ファイル", "計測", "グラフ", "ウィンドウ", "ヘルプ"}};
const WindowType kData{"data", "CKivDataFrame", {"ファイル", "計測", "グラフ", "ウィンドウ", "ヘルプ"}};
const WindowType kGraph{"graph", "CGraphViewFrame", {"ファイル", "ウィンドウ", "ヘルプ"}};
const WindowType kFrequency{"frequency", "CHistFrame", {"ファイル", "ウィンドウ", "ヘルプ"}};

std::string DataFile()
{
    const std::string path = MakeDataFile(HomeFolder());
    EXPECT_FALSE(path.empty()) << "the data file for the road could not be written";
    return path;
}

// The arguments that open the window type at start-up.
std::vector<std::string> ArgsFor(const WindowType& type)
{
    if (&type == &kData)
        return {DataFile()};
    if (&type == &kFrequency) {
        const std::string path = MakeFrequencyFile(HomeFolder());
        EXPECT_FALSE(path.empty()) << "the frequency file for the road could not be written";
        return {path};
    }
    return {"--no-start-page"};
}

bool WaitForFrame(const char* frameClass)
{
    return WaitFor([frameClass] { return ActiveChildClass() == frameClass; }, 30,
                   std::string("an active ") + frameClass + " window") &&
           WaitForSettledChild(10);
}

// Puts the window type in front; the graph window is a line monitor made
// from the project window's グラフ menu, its plot settings accepted as offered.
bool Reach(const WindowType& type)
{
    if (&type != &kGraph)
        return WaitForFrame(type.frameClass);
    return WaitForFrame(kProject.frameClass) && OpenGraphWindow();
}

QStringList Plain(const QStringList& captions)
{
    QStringList plain;
    for (const QString& c : captions)
        plain << PlainCaption(c);
    return plain;
}

void ExpectMenuBar(const WindowType& type)
{
    const QStringList shown = Plain(MenuBarCaptions());
    for (const QString& wanted : type.menus)
        EXPECT_TRUE(shown.contains(wanted)) << "with the " << type.name << " window active the menu bar lacks "
                                            << wanted.toStdString() << "; it shows: " << shown.join(" ").toStdString();
}

void FocusActiveChild()
{
    Click(ChildTitlePoint());
}

// A new window opens at about three quarters of the area; the title bar
// moves it, and a double click on it maximises it; Ctrl+F4 closes it.
void WindowHandling(const WindowType& type)
{
    const QRect area = MdiAreaRect();
    const QRect opened = ChildGeometry();
    ASSERT_FALSE(area.isEmpty()) << "no MDI area";
    const double w = double(opened.width()) / area.width();
    const double h = double(opened.height()) / area.height();
    EXPECT_TRUE(w > 0.6 && w < 0.9 && h > 0.6 && h < 0.9)
        << "the new " << type.name << " window is " << opened.width() << " x " << opened.height() << " in an area of "
        << area.width() << " x " << area.height() << " (expected about three quarters)";

    const QPoint grip = ChildTitlePoint();
    Xdo("mousemove --sync " + std::to_string(grip.x()) + " " + std::to_string(grip.y()));
    Xdo("mousedown 1");
    for (int step = 1; step <= 6; ++step)
        Xdo("mousemove --sync " + std::to_string(grip.x() + 10 * step) + " " + std::to_string(grip.y() + 6 * step));
    Xdo("mouseup 1");
    WaitFor([&] { return ChildGeometry().topLeft() != opened.topLeft(); }, 5,
            std::string("the ") + type.name + " window to move when its title bar is dragged");

    DoubleClick(ChildTitlePoint());
    if (WaitFor(ActiveChildMaximized, 5,
                std::string("the ") + type.name + " window to maximise on a double click on its title bar")) {
        const QRect maximised = ChildGeometry();
        EXPECT_GE(maximised.width(), area.width() - 2);
        EXPECT_GE(maximised.height(), area.height() - 2);
    }

    const int before = ChildCount();
    Key("ctrl+F4");
    // A graph made on the road is a new document with content: closing it
    // asks whether to save it, and the road leaves it unsaved.
    if (&type == &kGraph && WaitFor([] { return !ModalTitle().isEmpty(); }, 5, "the question whether to save the graph"))
        ClickDialogButton("いいえ");
    WaitFor([before] { return ChildCount() == before - 1; }, 5, std::string("Ctrl+F4 to close the ") + type.name + " window");
}

class WindowRoad : public ::testing::TestWithParam<const WindowType*> {};

TEST_P(WindowRoad, MenuBarSizeMaximiseAndClose)
{
    const WindowType& type = *GetParam();
    const int code = RunRoad(ArgsFor(type), [&] {
        if (!Reach(type))
            return;
        ExpectMenuBar(type);
        EXPECT_TRUE(ActiveChildHasIcon()) << "the " << type.name << " window's title bar has no icon of the program";
        WindowHandling(type);
    });
    EXPECT_EQ(code, 0) << "exit code";
    EXPECT_TRUE(fs::exists(ProfileFile())) << "no profile written at " << ProfileFile();
}

// Every page of a group opens from the arrow beside the group's button, and
// the window's title then names that page.
void PagesFromDropDowns(const WindowType& type, size_t minimumButtons)
{
    const std::vector<DropDown> buttons = DropDownButtons();
    ASSERT_GE(buttons.size(), minimumButtons) << "the " << type.name << " window's tool bar has " << buttons.size()
                                              << " group buttons with a drop-down arrow";
    for (size_t b = 0; b < buttons.size(); ++b) {
        const std::string group = buttons[b].text.toStdString();
        // A page switch rebuilds the bar, and the buttons that come and go
        // with a page (the markers of a graph) move the others: the arrow
        // is looked up anew by its button's text.
        const auto arrowOf = [&]() -> std::optional<QPoint> {
            for (const DropDown& now : DropDownButtons())
                if (now.text == buttons[b].text)
                    return now.arrow;
            ADD_FAILURE() << "the drop-down button " << group << " went away";
            return std::nullopt;
        };
        const auto first = arrowOf();
        if (!first)
            break;
        Click(*first);
        if (!WaitFor(PopupShown, 5, "the page menu of " + group))
            continue;
        const std::vector<MenuItem> items = PopupItems();
        Key("Escape");
        std::set<QString> titles;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_FALSE(PlainCaption(items[i].caption).isEmpty()) << group << ": item " << i << " has no caption";
            if (!items[i].enabled)
                continue;
            const QString before = ActiveChildTitle();
            const auto arrow = arrowOf();
            if (!arrow)
                break;
            Click(*arrow);
            if (!WaitFor(PopupShown, 5, "the page menu of " + group))
                break;
            const std::vector<MenuItem> again = PopupItems();
            if (i >= again.size()) {
                ADD_FAILURE() << group << ": the page menu changed between two openings";
                Key("Escape");
                break;
            }
            Click(again[i].centre);
            const QString caption = PlainCaption(items[i].caption);
            WaitFor([] { return !PopupShown(); }, 5, "the page menu to close");
            // A loaded machine may take a while to switch the page; an item
            // that names the page already shown leaves the title as it was.
            const auto settleEnd = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (ActiveChildTitle() == before && std::chrono::steady_clock::now() < settleEnd)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const QString title = ActiveChildTitle();
            static const QRegularExpression page(R"( - \((.+)\)$)");
            const auto match = page.match(title);
            EXPECT_TRUE(match.hasMatch()) << group << " > " << caption.toStdString()
                                          << ": the window title names no page: " << title.toStdString();
            if (match.hasMatch()) {
                EXPECT_TRUE(titles.insert(match.captured(1)).second)
                    << group << " > " << caption.toStdString() << ": shows the same page as another item ("
                    << title.toStdString() << ", before: " << before.toStdString() << ")";
            }
            std::printf("[road] %s > %s: %s (%s)\n", group.c_str(), caption.toStdString().c_str(),
                        title.toStdString().c_str(), ActiveViewClass().c_str());
        }
    }
}

TEST(PageRoad, ProjectPagesFromDropDowns)
{
    const int code = RunRoad(ArgsFor(kProject), [] {
        if (WaitForFrame(kProject.frameClass))
            PagesFromDropDowns(kProject, 4);
    });
    EXPECT_EQ(code, 0) << "exit code";
}

TEST(PageRoad, DataPagesFromDropDowns)
{
    const std::vector<std::string> args = ArgsFor(kData);
    const int code = RunRoad(args, [] {
        if (WaitForFrame(kData.frameClass))
            PagesFromDropDowns(kData, 2);
    });
    EXPECT_EQ(code, 0) << "exit code";
}

std::set<fs::path> FilesUnder(const fs::path& folder, const std::string& ending, const std::string& prefix = "")
{
    std::set<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && name.ends_with(ending) && name.starts_with(prefix))
            found.insert(it->path());
    }
    return found;
}

// Ctrl+S on a new project asks for a name (Qt's file dialog, the name typed
// with its folder); after that Ctrl+S (上書き保存) writes the same file again
// without asking.
TEST(SaveRoad, CtrlSNamesThenOverwrites)
{
    const fs::path home = HomeFolder();
    const int code = RunRoad(ArgsFor(kProject), [&] {
        if (!WaitForFrame(kProject.frameClass))
            return;
        FocusActiveChild();
        Key("ctrl+s");
        if (!WaitFor([] { return !ModalTitle().isEmpty(); }, 10, "Ctrl+S to ask for a file name"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Key("ctrl+a");
        Type((home / "road-save").string());
        Key("Return");
        if (!WaitFor([&] { return !FilesUnder(home, "", "road-save").empty() && ModalTitle().isEmpty(); }, 15,
                     "the named project file to be written"))
            return;
        const fs::path saved = *FilesUnder(home, "", "road-save").begin();
        EXPECT_GT(fs::file_size(saved), 0u);
        fs::remove(saved);
        FocusActiveChild();
        Key("ctrl+s");
        WaitFor([&] { return fs::exists(saved); }, 10, "上書き保存 (Ctrl+S) to write " + saved.string() + " again");
        EXPECT_TRUE(ModalTitle().isEmpty()) << "上書き保存 asked again: " << ModalTitle().toStdString();
        EXPECT_NE(ActiveChildTitle().indexOf("road-save"), -1) << "the window title does not name the saved file: "
                                                               << ActiveChildTitle().toStdString();
    });
    EXPECT_EQ(code, 0) << "exit code";
}

// Ctrl+P shows Qt's print dialog; without a print server its one printer is
// "print to PDF file", with a file name in the home folder, and accepting it
// writes the PDF. The program's own option dialogs on the way are accepted
// as they come.
class PrintRoad : public ::testing::TestWithParam<const WindowType*> {};

TEST_P(PrintRoad, CtrlPWritesPdf)
{
    const WindowType& type = *GetParam();
    const fs::path home = HomeFolder();
    const int code = RunRoad(ArgsFor(type), [&] {
        if (!Reach(type))
            return;
        const std::set<fs::path> before = FilesUnder(home, ".pdf");
        FocusActiveChild();
        Key("ctrl+p");
        if (!WaitFor([] { return !ModalTitle().isEmpty(); }, 10, std::string("Ctrl+P in the ") + type.name + " window to show a dialog"))
            return;
        const auto written = [&] { return FilesUnder(home, ".pdf").size() > before.size(); };
        for (int round = 0; round < 6 && !written(); ++round) {
            const QString modal = ModalTitle();
            std::printf("[road] print: dialog %s\n", modal.toStdString().c_str());
            if (modal.isEmpty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            Key("Return");
            WaitFor([&] { return written() || ModalTitle() != modal; }, 10, "the dialog " + modal.toStdString() + " to go");
        }
        if (WaitFor(written, 20, std::string("a PDF from the ") + type.name + " window under " + home.string())) {
            std::set<fs::path> after = FilesUnder(home, ".pdf");
            for (const fs::path& p : before)
                after.erase(p);
            const fs::path pdf = *after.begin();
            WaitFor([&] {
                std::error_code ec;
                return fs::file_size(pdf, ec) > 1000 && !ec;
            }, 10, "the PDF to be complete");
            std::ifstream in(pdf, std::ios::binary);
            std::string head(5, '\0');
            in.read(head.data(), 5);
            EXPECT_EQ(head, "%PDF-") << pdf;
        }
    });
    EXPECT_EQ(code, 0) << "exit code";
}

// Closes the measurement panel as its title bar's close box does.
void ClosePanel(const TopWindow& panel)
{
    CloseWindow(panel.wid);
    WaitFor([&] {
        for (const TopWindow& w : OtherWindows())
            if (w.wid == panel.wid)
                return false;
        return true;
    }, 15, "the measurement panel to close");
}

// A user who set the connection to 127.0.0.1 and the emulator's port in an
// earlier session opens the measurement panel (F9) with the new project,
// answers what it asks, closes it and ends the program: exit code 0.
TEST(PanelRoad, PanelAgainstEmulatorThenExit)
{
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    const auto seeded = SeedEmulatorProfile(emulator);
    const int code = RunRoad(ArgsFor(kProject), [] {
        if (!WaitForFrame(kProject.frameClass))
            return;
        const std::optional<TopWindow> panel = OpenPanelByF9();
        if (!panel)
            return;
        ClosePanel(*panel);
    });
    EXPECT_EQ(code, 0) << "exit code after the panel was used";
    EXPECT_GT(fs::last_write_time(ProfileFile()), seeded) << "the profile was not written at the end";
}

// Whether the window system shows the window `wid` (mapped, not iconified).
bool Viewable(unsigned long wid)
{
    std::string state;
    if (FILE* out = popen(("xwininfo -id " + std::to_string(wid) + " 2>/dev/null").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, out))
            if (std::strstr(line, "Map State:"))
                state = line;
        pclose(out);
    }
    return state.find("IsViewable") != std::string::npos;
}

// Minimising the measurement panel (the window manager's iconify, as its
// title bar button asks) minimises the panel alone: the main window stays
// on the screen, and the panel comes back when the user picks it. The
// panel goes with the main window and comes back with it.
TEST(PanelRoad, MinimisingThePanelLeavesTheProgramShown)
{
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    SeedEmulatorProfile(emulator);
    const int code = RunRoad(ArgsFor(kProject), [] {
        if (!WaitForFrame(kProject.frameClass))
            return;
        const std::optional<TopWindow> panel = OpenPanelByF9();
        if (!panel)
            return;
        const unsigned long main = MainWindowId();
        ASSERT_NE(main, 0ul);
        const auto shown = [&](bool mainShown, bool panelShown) {
            return [=] { return Viewable(main) == mainShown && Viewable(panel->wid) == panelShown; };
        };
        Xdo("windowminimize " + std::to_string(panel->wid));
        if (!WaitFor(shown(true, false), 10, "the panel alone to be minimised")) {
            Xdo("windowactivate " + std::to_string(main));
            return;
        }
        Xdo("windowactivate " + std::to_string(panel->wid));
        if (!WaitFor(shown(true, true), 10, "the minimised panel to come back when picked"))
            return;
        Xdo("windowminimize " + std::to_string(main));
        WaitFor(shown(false, false), 10, "the panel to go with the minimised main window");
        Xdo("windowactivate " + std::to_string(main));
        if (!WaitFor(shown(true, true), 10, "the panel to come back with the main window"))
            return;
        CloseWindow(panel->wid);
        WaitFor([&] { return !Viewable(panel->wid); }, 15, "the measurement panel to close");
    });
    EXPECT_EQ(code, 0) << "exit code";
}

// The desktop ends the session (SIGTERM) while the panel measures: nobody
// answers the panel's closing question, so the panel closes as on the
// user's Yes and the program ends by itself with code 0, its settings
// written.
TEST(PanelRoad, SigtermWhileMeasuringEndsTheRun)
{
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    const auto seeded = SeedEmulatorProfile(emulator);
    const int code = RunRoad(ArgsFor(kProject), [] {
        if (!WaitForFrame(kProject.frameClass))
            return;
        // A measurement of an hour, so that the signal finds it running.
        const bool longer = OnGui([] {
            auto* doc = dynamic_cast<CKIV5980Doc*>(ActiveChild() ? ActiveChild()->GetActiveDocument() : nullptr);
            if (!doc)
                return false;
            CADSetPrf ad = doc->GetBoxArray().GetADSet();
            ad.m_nNum = 3600000;
            return doc->GetBoxArray().ApplyAdSetting(ad);
        });
        ASSERT_TRUE(longer) << "the project's measurement made longer";
        if (!OpenPanelByF9())
            return;
        OnGui([] { MeasureCommands().PanelWindow()->ExecuteCommand(ID_START); });
        if (!WaitFor([] { return OnGui([] { auto* p = MeasureCommands().PanelWindow(); return p && p->KeisokuPanel().IsMeasuring(); }); },
                     20, "the measurement to run"))
            return;
        Shot("measuring");
        kill(getpid(), SIGTERM);
        if (!Holds(LoopEnded, 15)) {
            Shot("sigterm-ignored");
            ADD_FAILURE() << "still running 15 s after SIGTERM while measuring";
        }
    });
    EXPECT_EQ(code, 0) << "exit code after SIGTERM while measuring";
    EXPECT_GT(fs::last_write_time(ProfileFile()), seeded) << "the profile was not written at the end";
}

// The desktop ends the session (SIGTERM) with a graph page made from the
// グラフ menu and never saved: as with every changed document, the page is
// kept in a file of its own under the unsaved folder, which the recent
// files then name, and the program ends with code 0.
TEST(GraphRoad, SigtermKeepsANewGraphPage)
{
    const int code = RunRoad(ArgsFor(kGraph), [] {
        if (!Reach(kGraph))
            return;
        Shot("graph");
        kill(getpid(), SIGTERM);
        if (!Holds(LoopEnded, 15))
            ADD_FAILURE() << "still running 15 s after SIGTERM with a new graph page";
    });
    EXPECT_EQ(code, 0) << "exit code after SIGTERM";
    std::vector<fs::path> kept;
    const fs::path unsaved = fs::path(std::getenv("XDG_DATA_HOME")) / "ZEL" / "KIV-5400" / "unsaved";
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(unsaved, ec))
        if (entry.path().extension() == ".kivg")
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the graph page kept under " << unsaved;
    std::ifstream in(kept[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind("<GRAPHVIEW>", 0), 0u) << "a graph file";
    std::ifstream ini(ProfileFile());
    const std::string profile((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(profile.find(kept[0].string()), std::string::npos) << "the recent files name the kept page";
}

// The document of the first child window of the frame class.
fw::CDocument* DocumentOf(const char* frameClass)
{
    for (fw::CMDIChildWnd* child : MainFrame()->Children())
        if (std::string(child->GetRuntimeClass()->name) == frameClass)
            return child->GetActiveDocument();
    return nullptr;
}

// Whether the graph page would ask to be saved (true when it is gone).
bool PageChanged()
{
    return OnGui([] {
        fw::CDocument* doc = DocumentOf(kGraph.frameClass);
        return !doc || doc->IsModified();
    });
}

// A line monitor page, saved, follows the project's live values while the
// measurement panel polls: its line changes with every poll, but the page
// the user saved is unchanged and closes without asking to be saved.
TEST(GraphRoad, ALiveLineLeavesASavedPageUnchanged)
{
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    SeedEmulatorProfile(emulator);
    const std::string page = (fs::path(HomeFolder()) / "live.kivg").string();
    const int code = RunRoad(ArgsFor(kProject), [page] {
        if (!Reach(kGraph))
            return;
        const bool saved = OnGui([page] {
            fw::CDocument* doc = DocumentOf(kGraph.frameClass);
            return doc && doc->OnSaveDocument(fw::CString(page)) && !doc->IsModified();
        });
        ASSERT_TRUE(saved) << "the line monitor page saved as " << page;
        OnGui([] {
            for (fw::CMDIChildWnd* child : MainFrame()->Children())
                if (std::string(child->GetRuntimeClass()->name) == kProject.frameClass)
                    MainFrame()->MDIActivate(child);
        });
        if (!WaitForFrame(kProject.frameClass))
            return;
        ASSERT_TRUE(ShortRecord(200)) << "the project set to a short record";
        const std::optional<TopWindow> panel = OpenPanelByF9();
        if (!panel)
            return;
        const QPoint monitoring = OnGui([] {
            CKeisokuPanelWnd* wnd = Panel();
            if (wnd && wnd->Widget())
                for (QAbstractButton* button : wnd->Widget()->findChildren<QAbstractButton*>())
                    if (button->isCheckable() && button->text().contains("ﾓﾆﾀﾘﾝｸﾞ"))
                        return button->mapToGlobal(button->rect().center());
            return QPoint();
        });
        ASSERT_FALSE(monitoring.isNull()) << "the panel's ﾓﾆﾀﾘﾝｸﾞ box";
        Click(monitoring);
        // Several polls reach the page's line.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        Shot("live");
        EXPECT_FALSE(PageChanged()) << "the page's live line marked it changed";
        // A short record: its line follows the record as it is made.
        Key("F1");
        // A record this short may end before it is seen running.
        Holds([] { return OnGui([] { return Panel() && Panel()->KeisokuPanel().IsMeasuring(); }); }, 10);
        WaitFor([] { return OnGui([] { return Panel() && !Panel()->KeisokuPanel().IsMeasuring(); }); }, 60,
                "the record to end");
        WaitFor([] { return ModalText().isEmpty(); }, 60, "the fetch to end");
        Shot("recorded");
        EXPECT_FALSE(PageChanged()) << "the page's line following a record marked it changed";
        ClosePanel(*panel);
        EXPECT_FALSE(PageChanged()) << "the page marked changed once the panel closed";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

std::string TypeName(const ::testing::TestParamInfo<const WindowType*>& info)
{
    return info.param->name;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowRoad, ::testing::Values(&kProject, &kData, &kGraph, &kFrequency), TypeName);
INSTANTIATE_TEST_SUITE_P(Windows, PrintRoad, ::testing::Values(&kProject, &kData, &kGraph, &kFrequency), TypeName);

} // namespace
} // namespace road
