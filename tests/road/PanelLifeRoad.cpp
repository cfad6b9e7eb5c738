// The measurement panel's life around a record, as a user meets it in the
// program against the emulator: the program ended during a record by its
// close box or its menu, each question answered each way; a start that
// waits on the units while the window keeps painting, and the wait stopped
// with 中断.

#include "docbase/resources/MeasureCommandIds.h"
#include "framework/ui/WinApp.h"
#include "measure/views/panel/KeisokuPanelWnd.h"
#include "measure/views/panel/MeasureCommands.h"
#include "project/model/ProjectPanel.h"
#include "tests/road/CommandWalk.h"
#include "tests/road/PanelRoadSteps.h"
#include "tests/road/RoadDriver.h"
#include "tests/road/RoadEmulator.h"
#include "tests/road/RoadRun.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace road {
namespace {

// A record far longer than any road.
constexpr int kLongRecord = 3600000;
constexpr const char* kClosingQuestion = "計測中です。";
constexpr const char* kWaitingForStart = "計測の開始を待っています";

// Every dialog the program shows, by its texts, in order: a question asked
// twice shows twice, however quickly the second follows the first.
class ShownDialogs : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && event->type() == QEvent::Show && dialog->isWindow()) {
            QString text;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                text += label->text();
            std::lock_guard lock(m_mutex);
            m_texts.push_back(text);
        }
        return false;
    }
    int Count(const QString& fragment) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const QString& t : m_texts)
            n += t.contains(fragment) ? 1 : 0;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<QString> m_texts;
};

ShownDialogs& Watch()
{
    static ShownDialogs* watcher = OnGui([] {
        auto* w = new ShownDialogs;
        qApp->installEventFilter(w);
        return w;
    });
    return *watcher;
}

bool Measuring()
{
    return OnGui([] { return Panel() && Panel()->KeisokuPanel().IsMeasuring(); });
}

bool RecordRuns()
{
    if (!PanelOnFirstProject(kLongRecord))
        return false;
    Watch();
    Key("F1");
    return WaitFor(Measuring, 30, "the record to run");
}

// Answers what the program asks until it ends or `seconds` pass: the
// closing question with `yes` (a No ends the answering), the message that
// names a record with OK, a save question with いいえ.
void AnswerTheEnd(bool yes, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!LoopEnded() && std::chrono::steady_clock::now() < end) {
        const QString text = ModalText();
        if (text.isEmpty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (text.contains(kClosingQuestion)) {
            ClickDialogButton(yes ? "はい" : "いいえ");
            if (!yes)
                return;
        } else if (text.contains("保存")) {
            ClickDialogButton("いいえ");
        } else {
            ClickDialogButton("OK");
        }
        WaitFor([&] { return LoopEnded() || ModalText() != text; }, 5, "the dialog to go");
    }
}

enum class Way { CloseBox, Menu };

void EndTheProgram(Way way)
{
    if (way == Way::CloseBox)
        CloseWindow(MainWindowId());
    else
        ChooseMenu({"ファイル", "アプリケーションの終了"});
}

struct ExitCase {
    const char* name;
    Way way;
    bool yes;
};

class ExitDuringARecord : public ::testing::TestWithParam<ExitCase> {};

// The closing question comes once. Yes: the record left on the card is
// named, and the program ends with its settings written. No: the program
// and its record go on, and the record is fetched at its end.
TEST_P(ExitDuringARecord, AsksOnceAndLosesNothingWithoutAWord)
{
    const ExitCase c = GetParam();
    Emulator emulator;
    ASSERT_GT(emulator.Port(), 0);
    const auto seeded = SeedEmulatorProfile(emulator);
    ReportCrashesOfTheWalk();
    const int code = RunRoad({"--no-start-page"}, [&] {
        if (!RecordRuns())
            return;
        EndTheProgram(c.way);
        AnswerTheEnd(c.yes, 30);
        EXPECT_EQ(Watch().Count(kClosingQuestion), 1) << "the closing question, once";
        if (c.yes) {
            EXPECT_TRUE(Holds(LoopEnded, 15)) << "the program ends";
            EXPECT_EQ(Watch().Count("計測パネルを閉じたため取り込まれていません"), 1) << "the record left is named";
            return;
        }
        EXPECT_TRUE(Measuring()) << "the record goes on after No";
        Shot("exit-refused");
        // The record stopped by F1 is fetched: no record goes without a word.
        Key("F1");
        WaitFor([] { return !Measuring(); }, 60, "the record to end");
        // The fetch's window shows only once it has run a while: until the
        // phase moves on, no window does not mean no fetch.
        WaitFor([] {
            return OnGui([] {
                return !Panel() || Panel()->KeisokuPanel().State().phase != EPanelPhase::Fetching;
            }) && ModalText().isEmpty();
        }, 60, "the fetch to end");
        EXPECT_EQ(Watch().Count("取り込まれていません"), 0);
    });
    EXPECT_EQ(code, 0) << "exit code";
    if (c.yes) {
        EXPECT_GT(std::filesystem::last_write_time(ProfileFile()), seeded) << "the profile was written at the end";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitDuringARecord,
                         ::testing::Values(ExitCase{"CloseBoxYes", Way::CloseBox, true},
                                           ExitCase{"CloseBoxNo", Way::CloseBox, false},
                                           ExitCase{"MenuYes", Way::Menu, true}, ExitCase{"MenuNo", Way::Menu, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The time the panel's clock shows, as painted in its bar.
QString PanelClock()
{
    return OnGui([] {
        static const QRegularExpression time(R"(^\d\d:\d\d:\d\d$)");
        CKeisokuPanelWnd* panel = Panel();
        QWidget* widget = panel ? panel->Widget() : nullptr;
        if (widget)
            for (const QLabel* label : widget->findChildren<QLabel*>())
                if (time.match(label->text()).hasMatch())
                    return label->text();
        return QString();
    });
}

// F1 while the units hold their trigger: the start waits beside the window,
// which keeps painting (the panel's clock goes on) and names what it waits
// for; once the trigger comes the record runs. A second wait stopped with
// 中断 ends the panel as a declined continue question does, and the
// program goes on.
TEST(PanelLifeRoad, AStartThatWaitsKeepsTheWindowAliveAndCanBeStopped)
{
    Emulator emulator({"--hold-trigger"});
    ASSERT_GT(emulator.Port(), 0);
    SeedEmulatorProfile(emulator);
    ReportCrashesOfTheWalk();
    const int code = RunRoad({"--no-start-page"}, [&] {
        if (!PanelOnFirstProject(kLongRecord))
            return;
        Key("F1");
        if (!WaitFor([] { return ModalText().contains(kWaitingForStart); }, 10, "the wait to be shown"))
            return;
        EXPECT_TRUE(OnGui([] { return OpenPanel() && OpenPanel()->State().phase == EPanelPhase::Idle; }))
            << "nothing started yet";
        const QString before = PanelClock();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        EXPECT_NE(PanelClock(), before) << "the panel's clock stopped during the wait";
        Shot("waiting-for-start");
        emulator.ReleaseTrigger();
        if (!WaitFor(Measuring, 20, "the record to run once the trigger came"))
            return;
        EXPECT_TRUE(ModalText().isEmpty());

        // Stop the record (fetched), then a start that waits again, stopped.
        Key("F1");
        if (!WaitFor([] { return !Measuring() && ModalText().isEmpty(); }, 90, "the record to be fetched"))
            return;
        Key("F1");
        if (!WaitFor([] { return ModalText().contains(kWaitingForStart); }, 10, "the second wait to be shown"))
            return;
        ClickDialogButton("中断");
        WaitFor([] { return !PanelOpen(); }, 20, "the panel to end after 中断");
        EXPECT_FALSE(LoopEnded()) << "the program goes on";
    });
    EXPECT_EQ(code, 0) << "exit code";
}

// The desktop ends the session (SIGTERM) while a finished record is being
// fetched over a slow link: the program ends by itself within seconds,
// with code 0 and its settings written, and the project still opens.
TEST(PanelLifeRoad, SigtermDuringAFetchEndsTheRun)
{
    Emulator emulator({"--delay", "DAT:4000"});
    ASSERT_GT(emulator.Port(), 0);
    const auto seeded = SeedEmulatorProfile(emulator);
    ReportCrashesOfTheWalk();
    const int code = RunRoad({"--no-start-page"}, [&] {
        if (!PanelOnFirstProject(kLongRecord))
            return;
        Key("F1");
        if (!WaitFor(Measuring, 30, "the record to run"))
            return;
        Key("F1");
        if (!WaitFor([] { return OnGui([] { return OpenPanel() && OpenPanel()->State().phase == EPanelPhase::Fetching; }); },
                     30, "the fetch to begin"))
            return;
        Shot("fetching");
        kill(getpid(), SIGTERM);
        if (!Holds(LoopEnded, 20)) {
            Shot("sigterm-ignored");
            ADD_FAILURE() << "still running 20 s after SIGTERM during a fetch";
        }
    });
    EXPECT_EQ(code, 0) << "exit code after SIGTERM during a fetch";
    EXPECT_GT(std::filesystem::last_write_time(ProfileFile()), seeded) << "the profile was written at the end";
}

} // namespace
} // namespace road
