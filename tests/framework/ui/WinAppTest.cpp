#include "framework/core/Clipboard.h"
#include "framework/core/Message.h"
#include "framework/core/ServiceSlot.h"
#include "framework/ui/FontConfigurationLoad.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/QtServices.h"
#include "framework/ui/WinApp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <clocale>
#include <csignal>
#include <functional>
#include <thread>
#include <utility>
#include <string>

namespace {

using namespace fw;

struct StartApp : CWinApp {
    bool InitInstance() override
    {
        ran = true;
        decimalPoint = std::localeconv()->decimal_point;
        qtPrompt = dynamic_cast<QtPrompt*>(&Prompt()) != nullptr;
        return answer;
    }
    bool answer = false;
    bool ran = false;
    bool qtPrompt = false;
    std::string decimalPoint;
};

// Start installs the desktop services; the other tests must not meet them.
void RestoreHeadlessServices()
{
    InstallPrompt(nullptr);
    InstallStatus(nullptr);
    InstallWaitCursor(nullptr);
    InstallFileDialogs(nullptr);
    InstallClipboard(nullptr);
    SetQueueWaker(nullptr);
    Install<IWaitRepaint>(nullptr);
}

TEST(WinApp, StartPreparesTheProcessBeforeInitInstance)
{
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    StartApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_FALSE(app.Start()) << "InitInstance refused";
    RestoreHeadlessServices();
    EXPECT_TRUE(app.ran);
    EXPECT_EQ(app.decimalPoint, ".");
    EXPECT_TRUE(app.qtPrompt);
}

TEST(WinApp, TheRecentFileListLivesInTheProfile)
{
    kivtest::TempDir dir;
    const auto ini = dir / "KIV-5400.ini";
    {
        StartApp app;
        app.SetProfilePath(ini);
        app.LoadStdProfileSettings(4);
        app.AddToRecentFileList("/data/a.kivp");
        app.AddToRecentFileList("/data/b.kivd");
        EXPECT_EQ(app.Finish(), 0);
    }
    StartApp again;
    again.SetProfilePath(ini);
    again.LoadStdProfileSettings(4);
    ASSERT_EQ(again.m_pDocManager->RecentFiles().GetCount(), 2);
    EXPECT_EQ(again.m_pDocManager->RecentFiles()[0], "/data/b.kivd");
    EXPECT_EQ(AfxGetApp(), &again);
}

struct EndingApp : StartApp {
    void OnEndRequest() override { ++endRequests; }
    int endRequests = 0;
};

TEST(WinApp, TermAndInterruptSignalsAskTheProgramToEnd)
{
    struct sigaction before {};
    ::sigaction(SIGTERM, nullptr, &before);
    {
        EndingApp app;
        app.answer = true;
        ASSERT_TRUE(app.Start());
        RestoreHeadlessServices();
        ::raise(SIGTERM);
        EXPECT_TRUE(uitest::PumpEventsUntil([&] { return app.endRequests == 1; }));
        ::raise(SIGINT);
        EXPECT_TRUE(uitest::PumpEventsUntil([&] { return app.endRequests == 2; }));
        app.Finish();
    }
    // The handlers the program found are back once it finished.
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A run with a main window that the user or the desktop ends.
struct LoopApp : CWinApp {
    bool InitInstance() override
    {
        auto* frame = new CFrameWnd;
        frame->Create("main");
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        QTimer::singleShot(0, [this] { end(*this); });
        // A watchdog: a loop that does not end fails the test instead of
        // hanging it.
        QTimer::singleShot(10000, [this] {
            hung = true;
            QCoreApplication::exit(1);
        });
        return true;
    }
    bool OnIdle(long count) override
    {
        if (IsMainWndGone())
            ++idleAfterEnd;
        return CWinApp::OnIdle(count);
    }
    int ExitInstance() override
    {
        exitedWithoutWindow = m_pMainWnd == nullptr;
        return 7;
    }
    std::function<void(LoopApp&)> end;
    bool hung = false;
    bool exitedWithoutWindow = false;
    int idleAfterEnd = 0;
};

struct EndCase {
    const char* name;
    std::function<void(LoopApp&)> end;
};

TEST(WinApp, TheRunEndsWhenTheMainWindowCloses)
{
    const EndCase cases[] = {
        {"title bar", [](LoopApp& app) { app.GetMainWnd()->Widget()->close(); }},
        {"exit command", [](LoopApp& app) { app.OnCmdMsg(ID_APP_EXIT, CN_COMMAND, nullptr); }},
        {"SIGTERM", [](LoopApp&) { ::raise(SIGTERM); }},
        {"SIGINT", [](LoopApp&) { ::raise(SIGINT); }},
    };
    char name[] = "test";
    char* argv[] = {name, nullptr};
    for (const EndCase& c : cases) {
        LoopApp app;
        app.end = c.end;
        const int code = app.Run(1, argv);
        RestoreHeadlessServices();
        EXPECT_FALSE(app.hung) << c.name;
        EXPECT_EQ(code, 7) << c.name << ": ExitInstance's code";
        EXPECT_TRUE(app.exitedWithoutWindow) << c.name;
        EXPECT_TRUE(app.IsMainWndGone()) << c.name;
        EXPECT_EQ(app.idleAfterEnd, 0) << c.name;
    }
}

TEST(WinApp, QtDialogsSpeakTheProgramsLanguage)
{
    StartApp app;
    app.SetUiLanguage("ja");
    EXPECT_FALSE(app.Start());
    RestoreHeadlessServices();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QString::fromUtf8("開く(&O)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8("印刷"));
}

// The faces files and dialogs name are not installed here; after the start
// each draws with the installed Japanese face of its own pitch, and holds
// Japanese text itself rather than through a fallback face.
TEST(WinApp, StartDrawsEachPlatformFaceWithTheJapaneseFaceOfItsPitch)
{
    if (!QFontDatabase::hasFamily("IPAGothic") || !QFontDatabase::hasFamily("IPAPGothic"))
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    StartApp app;
    EXPECT_FALSE(app.Start());
    RestoreHeadlessServices();
    struct Case {
        const char* face;
        const char* drawnWith;
    };
    const Case cases[] = {
        {"ＭＳ ゴシック", "IPAGothic"},   {"MS Gothic", "IPAGothic"},      {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"MS PGothic", "IPAPGothic"}, {"MS UI Gothic", "IPAPGothic"},
    };
    for (const Case& c : cases) {
        QFont font(QString::fromUtf8(c.face));
        font.setPixelSize(12);
        EXPECT_EQ(QFontInfo(font).family().toStdString(), c.drawnWith) << c.face;
        const QFontMetricsF metrics(font);
        const bool fixedPitch = metrics.horizontalAdvance("iiii") == metrics.horizontalAdvance("WWWW");
        EXPECT_EQ(fixedPitch, std::string(c.drawnWith) == "IPAGothic") << c.face;
        EXPECT_TRUE(metrics.inFont(QChar(0x8A08))) << c.face;  // 計
    }
    // Every window's text: the dialogs' 9-point face.
    const QFont windows = QApplication::font();
    EXPECT_EQ(QFontInfo(windows).family().toStdString(), "IPAPGothic");
    EXPECT_EQ(windows.pointSize(), 9);
    EXPECT_TRUE(QFontMetricsF(windows).inFont(QChar(0x8A08)));
}

// The font load reads the environment on its thread while QApplication
// takes the start-up notification's id out of it. The id must be the
// environment's last entry by then, so that taking it out hides no other
// variable from the load.
TEST(WinApp, TheFontLoadStartsWithTheStartupIdAsTheEnvironmentsLastEntry)
{
    setenv("DESKTOP_STARTUP_ID", "kiv-start-1", 1);
    setenv("KIV_SET_AFTER_THE_ID", "1", 1);
    {
        const FontConfigurationLoad load;
        const char* last = nullptr;
        for (char** entry = environ; *entry; ++entry)
            last = *entry;
        EXPECT_STREQ(last, "DESKTOP_STARTUP_ID=kiv-start-1");
    }
    unsetenv("DESKTOP_STARTUP_ID");
    unsetenv("KIV_SET_AFTER_THE_ID");
    std::setlocale(LC_NUMERIC, "C");  // the load set the environment's locale
}

// On a Japanese desktop fontconfig names the faces in Japanese and puts the
// fixed-pitch face first for the generic family; the windows must still get
// the proportional dialog face. fontconfig takes the language from the
// environment when it first loads, so the check runs in a process of its own.
TEST(WinApp, OnAJapaneseDesktopTheWindowsStillGetTheProportionalDialogFace)
{
    if (std::getenv("KIV_JAPANESE_DESKTOP_CHECK")) {
        StartApp app;
        EXPECT_FALSE(app.Start());
        RestoreHeadlessServices();
        const QFontMetricsF metrics(QApplication::font());
        EXPECT_NE(metrics.horizontalAdvance("iiii"), metrics.horizontalAdvance("WWWW"))
            << QFontInfo(QApplication::font()).family().toStdString();
        for (const auto& [face, fixedPitch] : {std::pair{"ＭＳ Ｐゴシック", false}, std::pair{"ＭＳ ゴシック", true}}) {
            const QFontMetricsF drawn{QFont(QString::fromUtf8(face))};
            EXPECT_EQ(drawn.horizontalAdvance("iiii") == drawn.horizontalAdvance("WWWW"), fixedPitch) << face;
        }
        return;
    }
    if (!QFontDatabase::hasFamily("IPAPGothic"))
        GTEST_SKIP() << "fonts-ipafont-gothic is not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "KIV_JAPANESE_DESKTOP_CHECK=1 LANG=ja_JP.UTF-8 '" + self +
                                "' --gtest_filter=WinApp.OnAJapaneseDesktopTheWindowsStillGetTheProportionalDialogFace"
                                " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
