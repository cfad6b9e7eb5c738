// The measurement panel armed in an automatic mode against the emulator:
// a data trigger or a program measurement whose unit holds its trigger
// back, or a free run that waits for the start button. Every enabled
// command of the 計測 menu and of the project window's tool bar, each
// dialog answered once with its default button and once with 確認 and OK,
// leaves the waiting unit alone (only the poll reaches it) and the panel
// armed. Then the trigger comes (or the start button is pressed) and the
// record is fetched whole.

#include "docbase/resources/MeasureCommandIds.h"
#include "framework/core/StandardCommands.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/MDIFrameWnd.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "project/model/KIV5980Doc.h"
#include "project/model/MMAObject.h"
#include "tests/road/CommandWalk.h"
#include "tests/road/PanelRoadSteps.h"
#include "tests/road/RoadDriver.h"
#include "tests/road/RoadEmulator.h"
#include "tests/road/RoadRun.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

namespace road {
namespace {

// Ten seconds at 10 ms from the first sample to the last: the free run and
// the program measurement need a measuring time of at least that, and a
// user sees them greyed at any shorter one.
constexpr int kSamples = 1001;
// A free run records one record after another: ten times as long a record
// leaves the user a recording run between fetches in which to stop it.
constexpr int kFreeRunSamples = 10001;

// Words that change what a unit does or holds. A unit waiting for its
// trigger is sent none of them but by the mode's own commands, which the
// walk leaves to the user: a halt loses the trigger, a start, a recorded-
// data mode, a balance, a calibration signal, a clock or a channel setting
// changes the record it waits to make, a deletion the card it records on.
const char* const kNeverToAnArmedUnit[] = {"HLT", "TRG", "DTG", "PRN", "WSY", "BAL", "CAL", "DEL", "DTE",
                                           "TME", "MRY", "CLK", "RNG", "LPF", "SSM", "TGL", "HPF", "DMC"};

// The modes' own commands and the start button end or start a
// measurement; F9 closes the panel; the program's end is RunRoad's.
const std::vector<unsigned> kLeftOut{32779,         ID_START,    ID_DATA_TRIGGER,  ID_FREE_RUN,
                                     ID_PROGRAM,    ID_INTERVAL, ID_COMPARATOR,    ID_CYCLE_TRIGGER,
                                     fw::ID_APP_EXIT, fw::ID_FILE_CLOSE};

bool StartsWithWord(const std::string& line, const char* word)
{
    const std::string w(word);
    return line.compare(0, w.size(), w) == 0 && (line.size() == w.size() || !std::isalpha(line[w.size()]));
}

// The lines from `from` on that an armed unit must not receive.
std::vector<std::string> Forbidden(const std::vector<std::string>& wire, size_t from)
{
    std::vector<std::string> found;
    for (size_t i = from; i < wire.size(); ++i)
        for (const char* word : kNeverToAnArmedUnit)
            if (StartsWithWord(wire[i], word))
                found.push_back(wire[i]);
    return found;
}

// What makes the armed mode record: the unit's trigger, or the panel's
// start button for a free run that waits for it.
enum class Fire { Trigger, StartButton };

bool PanelArmed()
{
    return OnGui([] { return Panel() && Panel()->KeisokuPanel().State().phase == EPanelPhase::Armed; });
}

struct ModeCase {
    const char* name;
    unsigned id;
    bool (*on)(CKeisokuPanel&);
    // How the mode's start questions are answered to arm it.
    Answer arming;
    Fire fire;
    // What ends it: its own command where the panel offers it while the
    // mode runs, else 計測停止 (the start button).
    unsigned end;
    int samples;
};

// The main frame's rule for a command, as its menu item shows it.
bool Offered(unsigned id)
{
    return OnGui([id] {
        fw::CCmdUI ui;
        ui.m_nID = id;
        fw::CMDIFrameWnd* main = MainFrame();
        return main && main->OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui, nullptr) && ui.m_bEnabled;
    });
}

void FireRecord(const ModeCase& mode, Emulator& emulator)
{
    if (mode.fire == Fire::Trigger) {
        emulator.ReleaseTrigger();
        return;
    }
    // 計測開始 where it is offered, as the user clicks it; the run then
    // opens a fetch window of its own for each record, which nobody answers.
    ASSERT_TRUE(Offered(ID_START)) << mode.name << ": 計測開始 offered to start the waiting run";
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
        if (CKeisokuPanelWnd* panel = Panel())
            panel->ExecuteCommand(ID_START);
    }, Qt::QueuedConnection);
}

std::vector<std::string> EmulatorArguments(const ModeCase& mode)
{
    if (mode.fire == Fire::Trigger)
        return {"--hold-trigger"};
    return {};
}

// Each mode's walk in two halves that run side by side, one a way of
// answering the dialogs.
struct AnswerCase {
    const char* name;
    Answer answer;
    const char* how;
};

using ArmedCase = std::tuple<ModeCase, AnswerCase>;

class ArmedWalkRoad : public ::testing::TestWithParam<ArmedCase> {};

TEST_P(ArmedWalkRoad, EveryCommandLeavesTheArmedUnitAloneThenTheTriggerIsFetched)
{
    const ModeCase mode = std::get<ModeCase>(GetParam());
    const AnswerCase walkAnswer = std::get<AnswerCase>(GetParam());
    Emulator emulator(EmulatorArguments(mode));
    ASSERT_GT(emulator.Port(), 0);
    SeedEmulatorProfile(emulator);
    const int code = RunRoad({"--no-start-page"}, [&] {
        fw::CMDIChildWnd* window = PanelOnFirstProject(mode.samples);
        if (!window)
            return;
        // As a user reaches it: through its menu item, which the panel
        // enables for a record this long.
        ASSERT_TRUE(InvokeMenuCommand(window, mode.id, mode.arming)) << mode.name << " offered by the 計測 menu";
        ASSERT_TRUE(WaitFor(PanelArmed, 30, std::string("the panel armed in ") + mode.name));

        const size_t mark = emulator.Received().size();
        WalkScope scope;
        scope.menus = {"計測"};
        scope.mainToolBar = false;
        scope.answer = walkAnswer.answer;
        const std::string walk = std::string(mode.name) + " armed, " + walkAnswer.how;
        const int invoked = WalkCommands(window, walk, kLeftOut, scope);
        std::printf("[walk] %s: %d commands invoked\n", walk.c_str(), invoked);
        EXPECT_GT(invoked, 3) << walk;
        ASSERT_TRUE(PanelOpen()) << "the panel closed during the walk (" << walk << ")";
        EXPECT_TRUE(PanelArmed()) << "the panel no longer armed after the walk (" << walk << ")";
        EXPECT_TRUE(OnGui([&] { return mode.on(Panel()->KeisokuPanel()); })) << walk;
        for (const std::string& line : Forbidden(emulator.Received(), mark))
            ADD_FAILURE() << walk << ": the armed unit was sent " << line;

        const int before = OnGui([] { return Panel()->Document().GetHistory().GetLastIndex(); });
        FireRecord(mode, emulator);
        const bool fetched = WaitFor([before] {
            return OnGui([before] {
                CKeisokuPanelWnd* panel = Panel();
                return panel && panel->Document().GetHistory().GetLastIndex() > before &&
                       panel->KeisokuPanel().State().phase != EPanelPhase::Fetching;
            });
        }, 90, std::string("the record of ") + mode.name + " to come home");
        if (fetched) {
            const auto [samples, channels] = LastRecordCounts(mode.samples);
            EXPECT_EQ(samples, mode.samples) << mode.name << ": the record's sample count";
            EXPECT_GT(channels, 0) << mode.name << ": every channel holds every sample";
        }
        // The mode ends as the user ends it, between the fetches of a run
        // that goes on by itself (a fetch's window keeps the menus shut). On
        // a slow machine the next record's fetch may come between the wait
        // and the menu, as it would for a user, who tries again.
        const auto modeOn = [&] { return OnGui([&] { return Panel() && mode.on(Panel()->KeisokuPanel()); }); };
        const bool goesOn = modeOn();
        bool offered = false;
        for (int round = 0; round < 6 && modeOn(); ++round) {
            WaitFor([] {
                return OnGui([] {
                    return !Panel() || Panel()->KeisokuPanel().State().phase != EPanelPhase::Fetching;
                });
            }, 30, std::string("a record of ") + mode.name + " to be fetched before its end");
            offered = InvokeMenuCommand(window, mode.end, Answer::Confirm) || offered;
        }
        EXPECT_TRUE(offered || !goesOn) << mode.name << ": its end offered";
        EXPECT_FALSE(modeOn()) << mode.name << ": ended by its menu command";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ArmedWalkRoad,
    // One data trigger (the start dialog's default); a program measurement
    // whose start, months ahead, is confirmed; a free run that waits for
    // the start button (待機), which the unit's trigger then follows.
    ::testing::Combine(
        ::testing::Values(ModeCase{"DataTrigger", ID_DATA_TRIGGER, [](CKeisokuPanel& p) { return p.IsDataTrigger(); },
                                   Answer::Default, Fire::Trigger, ID_DATA_TRIGGER, kSamples},
                          ModeCase{"Program", ID_PROGRAM, [](CKeisokuPanel& p) { return p.GetProgram() != 0; },
                                   Answer::Confirm, Fire::Trigger, ID_START, kSamples},
                          ModeCase{"FreeRun", ID_FREE_RUN, [](CKeisokuPanel& p) { return p.GetFreeRun() != 0; },
                                   Answer::Wait, Fire::StartButton, ID_START, kFreeRunSamples}),
        ::testing::Values(AnswerCase{"Default", Answer::Default, "default"},
                          AnswerCase{"Confirm", Answer::Confirm, "確認/OK"})),
    [](const auto& info) {
        return std::string(std::get<ModeCase>(info.param).name) + "_" + std::get<AnswerCase>(info.param).name;
    });

} // namespace
} // namespace road
