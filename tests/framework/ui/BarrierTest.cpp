// No exception ends the program: whatever a command handler, an event
// handler, a document's opening or a file hand-over throws reaches the user
// as a message that names the command or the file and what failed, and the
// event loop goes on. Each handler is run by the event loop of the tests'
// application, which is the program's own.

#include "framework/core/ExceptionReport.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/CommandName.h"
#include "framework/ui/GuardedApplication.h"
#include "framework/ui/HandOverServer.h"
#include "framework/ui/Menu.h"
#include "tests/framework/ui/UiTestClasses.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace fw;
using namespace uitest;

// An object whose handler of user events throws what it is given.
class Thrower : public QObject {
public:
    explicit Thrower(std::function<void()> fail) : m_fail(std::move(fail)) {}
    bool event(QEvent* e) override
    {
        // Other events go straight to QObject, so nothing but a posted QEvent::User can make the
        // object throw.
        if (e->type() == QEvent::User)
            m_fail();
        return QObject::event(e);
    }

private:
    std::function<void()> m_fail;
};

// Fixture with a main frame, a scratch directory and a scripted prompt that records what the user
// would have been told. The tests send their work through the event loop, so that an exception
// meets the application and not the test body.
class Barrier : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log outlives a single test, and some tests compare its whole content.
        Log().clear();
        main = app.MakeMainFrame();
    }
    void TearDown() override
    {
        // Documents go first, while the main frame that holds their windows still exists.
        // Deletions that Qt has put off are run before and after the frame is deleted, so that
        // none is left for the next test.
        app.CloseAllDocuments(true);
        RunDeferredDeletes();
        delete main;
        RunDeferredDeletes();
        // Checked last, so that a prompt shown during closing counts too.
        EXPECT_EQ(services.prompt.Problems(), "");
    }

    // Runs `f` as the event loop runs a queued call, then lets the loop
    // go on until the call is done.
    void FromEventLoop(const std::function<void()>& f)
    {
        // Set before `f` is called: a throwing `f` leaves the lambda at once, and a flag set after
        // it would keep the wait below from ending.
        bool ran = false;
        QTimer::singleShot(0, qApp, [&] {
            ran = true;
            f();
        });
        ASSERT_TRUE(uitest::PumpEventsUntil([&] { return ran; }));
        // One more round delivers what `f` itself has posted.
        QCoreApplication::processEvents();
    }

    QAction* MainItem(unsigned id)
    {
        // The first action with the command's id is taken. Without one the result is null, which a
        // test must check before it triggers the action.
        for (QAction* action : main->Widget()->findChildren<QAction*>())
            if (CMenu::CommandOf(action) == id)
                return action;
        return nullptr;
    }

    CString SavedNote(const char* name, const char* text)
    {
        // An empty path makes a new note. It is saved and closed again, so the file is on disk
        // while no document is left to disturb OpenDocuments().
        auto* doc = dynamic_cast<NoteDoc*>(app.notes->OpenDocumentFile(CString()));
        doc->text = text;
        const CString path((dir / name).string());
        EXPECT_TRUE(doc->DoSave(path));
        doc->OnCloseDocument();
        RunDeferredDeletes();
        return path;
    }

    int OpenDocuments()
    {
        int count = 0;
        // GetNextDoc moves `pos` on and sets it to null after the last document, which ends the
        // loop.
        for (POSITION pos = app.notes->GetFirstDocPosition(); pos;) {
            app.notes->GetNextDoc(pos);
            ++count;
        }
        return count;
    }

    // The one prompt shown, or an empty record.
    test::ScriptedPrompt::Record OnlyPrompt()
    {
        // EXPECT does not stop the test, so the empty case still reaches the return and must not
        // call front().
        const auto prompts = services.prompt.Prompts();
        EXPECT_EQ(prompts.size(), 1u);
        return prompts.empty() ? test::ScriptedPrompt::Record{} : prompts.front();
    }

    // Destruction runs upwards from the last member: the application goes before the directory and
    // the services that it may still use.
    test::ServiceScope services;
    kivtest::TempDir dir;
    TestApp app;
    MainFrame* main = nullptr;
};

TEST(BarrierApplication, IsTheApplicationTheTestsRun)
{
    EXPECT_NE(dynamic_cast<CGuardedApplication*>(QCoreApplication::instance()), nullptr);
}

TEST_F(Barrier, ACommandThatThrowsIsNamedWithWhatFailedAndTheNextCommandRuns)
{
    QAction* failing = MainItem(ID_FAILING);
    ASSERT_NE(failing, nullptr);
    services.prompt.ExpectText("「壊れた処理」を実行できませんでした。", IDOK);
    FromEventLoop([&] { failing->trigger(); });
    EXPECT_EQ(Log(), std::vector<std::string>{"main fails"});
    // The prompt has two parts: the expected sentence with the command's caption, and the text of
    // the exception. Find gives -1 when the latter is missing.
    EXPECT_GE(OnlyPrompt().text.Find(LoadStringText(kIdpInvalidArg)), 0) << OnlyPrompt().text.str();

    // A second command in the same test shows that the loop still dispatches. The entry of the
    // failed one is still in the log, hence back().
    FromEventLoop([&] { MainItem(ID_MAIN_ONLY)->trigger(); });
    EXPECT_EQ(Log().back(), "main only");
}

TEST_F(Barrier, ACommandRunByItsFrameIsNamedToo)
{
    services.prompt.ExpectText("「壊れた処理」を実行できませんでした。", IDOK);
    // The frame is given the bare id here and no action is triggered, yet the message must carry
    // the same caption.
    FromEventLoop([&] { main->ExecuteCommand(ID_FAILING); });
    EXPECT_EQ(services.prompt.Prompts().size(), 1u);
}

TEST_F(Barrier, ACancelledCommandSaysNothing)
{
    // A user exception stands for a cancelled operation, so it is caught like the others but must
    // stay without a prompt.
    Thrower cancelled([] { ThrowUserException(); });
    QCoreApplication::postEvent(&cancelled, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    EXPECT_TRUE(services.prompt.Prompts().empty());
}

TEST_F(Barrier, AnEventHandlerThatThrowsIsReportedInItsOwnWordsAndTheLoopGoesOn)
{
    struct Row { const char* name; std::function<void()> fail; unsigned id; const char* words; };
    const Row rows[] = {
        {"foreign exception", [] { throw std::runtime_error("the disk went away"); }, kIdpUnexpectedError,
         "the disk went away"},
        {"framework exception without a message", [] { ThrowInvalidArgException(); }, kIdpInvalidArg, nullptr},
        {"not supported", [] { ThrowNotSupportedException(); }, kIdpNotSupported, nullptr},
        {"out of memory", [] { throw std::bad_alloc(); }, kIdpOutOfMemory, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with an empty record, since OnlyPrompt() demands exactly one prompt.
        services.prompt.Reset();
        services.prompt.ExpectText("", IDOK);
        Thrower thrower(row.fail);
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        bool after = false;
        // Queued behind the throwing event, so it can run only if the loop outlives the exception.
        QTimer::singleShot(0, qApp, [&] { after = true; });
        EXPECT_TRUE(uitest::PumpEventsUntil([&] { return after; })) << "the loop went on";
        const auto record = OnlyPrompt();
        // A framework exception and std::bad_alloc bring their own message id. The
        // std::runtime_error gets the general kIdpUnexpectedError, with its what() text inside the
        // message.
        EXPECT_EQ(record.msgId, row.id);
        EXPECT_FALSE(record.text.IsEmpty());
        if (row.words) {
            EXPECT_GE(record.text.Find(row.words), 0) << record.text.str();
        }
        EXPECT_EQ(services.prompt.Problems(), "");
    }
    services.prompt.Reset();
}

TEST_F(Barrier, AWindowsTimerThatThrowsIsReported)
{
    struct Ticking : CWnd {
        int ticks = 0;
        void OnTimer(unsigned) override
        {
            ++ticks;
            // The timer repeats each millisecond. It is stopped before the throw, as a second tick
            // would bring a second prompt and OnlyPrompt() expects one.
            KillTimer(1);
            ThrowInvalidArgException();
        }
    } wnd;
    wnd.Attach(new QWidget);
    services.prompt.ExpectText("", IDOK);
    wnd.SetTimer(1, 1);
    ASSERT_TRUE(uitest::PumpEventsUntil([&] { return wnd.ticks > 0; }));
    EXPECT_EQ(OnlyPrompt().msgId, kIdpInvalidArg);
}

TEST_F(Barrier, AFileWhoseOpeningThrowsIsNamedAndNothingOfItStays)
{
    // Saving this text succeeds; it is reading it back that throws.
    const CString path = SavedNote("broken.note", kNoteThatFails);
    services.prompt.ExpectText(path + " を開けません。", IDOK);
    // Stays null whether OpenDocumentFile throws or returns null, so the check below accepts both.
    CDocument* opened = nullptr;
    FromEventLoop([&] { opened = app.OpenDocumentFile(path); });
    EXPECT_EQ(opened, nullptr);
    EXPECT_GE(OnlyPrompt().text.Find(LoadStringText(kIdpInvalidArg)), 0) << OnlyPrompt().text.str();
    EXPECT_EQ(OpenDocuments(), 0) << "the half-opened document went";
    EXPECT_EQ(main->MDIGetActive(), nullptr) << "and its window";

    // A sound note opens afterwards as ever.
    const CString sound = SavedNote("sound.note", "fine");
    FromEventLoop([&] { opened = app.OpenDocumentFile(sound); });
    EXPECT_NE(opened, nullptr);
}

TEST_F(Barrier, FilesHandedOverOpenEachBehindTheBarrier)
{
    const CString broken = SavedNote("broken.note", kNoteThatFails);
    const CString sound = SavedNote("sound.note", "fine");
    HandOverServer server;
    const std::string socket = (dir / "app.sock").string();
    // The handler has no try block of its own. With the broken file first, the sound one can open
    // only if the failure does not leave app.OpenDocumentFile.
    ASSERT_TRUE(server.Listen(CString(socket), [&](const std::vector<CString>& names) {
        for (const CString& name : names)
            app.OpenDocumentFile(name);
    }));
    services.prompt.ExpectText(broken + " を開けません。", IDOK);
    // The sender needs its own thread, because this one has to keep the event loop turning for the
    // server. For the same reason get() is called only after the pumping.
    auto sent = std::async(std::launch::async, [&] { return HandOverToServer(CString(socket), {broken, sound}); });
    ASSERT_TRUE(uitest::PumpEventsUntil([&] { return OpenDocuments() == 1; }));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(services.prompt.Prompts().size(), 1u);
}

TEST(CommandNames, CaptionsBecomeNames)
{
    // The rows cover the parts a caption loses: the shortcut after the tab, a mnemonic such as
    // "(&O)" or a single "&", and a trailing "..." or "…". A doubled "&&" stands for one real "&"
    // and becomes that.
    struct Row { const char* caption; const char* name; };
    const Row rows[] = {
        {"開く(&O)...\tCtrl+O", "開く"},
        {"&Open...", "Open"},
        {"保存 && 終了", "保存 & 終了"},
        {"テキストで保存…", "テキストで保存"},
        {"ウィンドウ", "ウィンドウ"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CaptionAsName(CString(row.caption)), CString(row.name)) << row.caption;
}

} // namespace
