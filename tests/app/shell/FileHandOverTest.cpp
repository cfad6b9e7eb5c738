// Files opened from the desktop while the program runs: the running
// program opens what a later start hands over and comes to the front; a
// later start hands its files over and ends.

#include "app/shell/MainFrame.h"
#include "framework/ui/HandOverServer.h"
#include "framework/ui/InstanceLock.h"
#include "tests/app/shell/ProgramRunSupport.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <unistd.h>

namespace shelltest {
namespace {

namespace fs = std::filesystem;
using fw::CString;

// A running instance reduced to its socket: takes one sender's names on a
// thread of its own and gives the receipt.
class FakeInstance {
public:
    // Waits `waitMs` for the sender.
    FakeInstance(const fs::path& socket, int waitMs)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socket.c_str(), sizeof addr.sun_path - 1);
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, 4) == 0;
        m_names = std::async(std::launch::async, [this, waitMs] { return Serve(waitMs); });
    }
    ~FakeInstance() { ::close(m_fd); }
    bool Listening() const { return m_listening; }
    // The names of the one sender, or nothing when none came in time.
    std::optional<std::vector<std::string>> Names() { return m_names.get(); }

private:
    std::optional<std::vector<std::string>> Serve(int waitMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (!m_listening || ::poll(&p, 1, waitMs) != 1)
            return std::nullopt;
        const int fd = ::accept(m_fd, nullptr, nullptr);
        std::string bytes;
        char buffer[1024];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            bytes.append(buffer, static_cast<size_t>(n));
        ::send(fd, "A", 1, MSG_NOSIGNAL);
        ::close(fd);
        std::vector<std::string> names;
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos; start = end + 1)
            names.push_back(bytes.substr(start, end - start));
        return names;
    }

    int m_fd = -1;
    bool m_listening = false;
    std::future<std::optional<std::vector<std::string>>> m_names;
};

// The working folder of the process, for the length of a test.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : m_old(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(m_old); }

private:
    fs::path m_old;
};

TEST_F(ShellTest, HandedFilesOpenAsFileOpenDoesAndTheMinimisedWindowComesBackMaximised)
{
    UseStandInProject();
    const std::string first = WriteFile(dir / "work" / "first.kivp");
    const std::string second = WriteFile(dir / "work" / "second.kivp");
    ASSERT_TRUE(Start());
    const int before = OpenDocumentCount();
    auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
    ASSERT_NE(frame, nullptr);
    frame->MainWindow()->setWindowState(frame->MainWindow()->windowState() | Qt::WindowMinimized);
    const fs::path socket = DataFolder() / "KIV5980.sock";
    ASSERT_TRUE(fs::exists(fs::symlink_status(socket))) << "the running program listens beside its lock";

    auto sent = std::async(std::launch::async, [&] {
        return fw::HandOverToServer(socket.string(), {CString(first), CString(second)});
    });
    ASSERT_TRUE(uitest::PumpEventsUntil([&] { return OpenDocumentCount() == before + 2; }));
    EXPECT_TRUE(sent.get());

    EXPECT_EQ(app.m_pDocManager->RecentFiles()[0], CString(second));
    EXPECT_EQ(app.m_pDocManager->RecentFiles()[1], CString(first));
    const Qt::WindowStates state = frame->MainWindow()->windowState();
    EXPECT_FALSE(state & Qt::WindowMinimized);
    EXPECT_TRUE(state & Qt::WindowMaximized);
    EXPECT_TRUE(frame->MainWindow()->isVisible());

    Stop();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket))) << "the socket goes with the program";
}

TEST_F(ShellTest, EveryFileTheDesktopNamesOpensOnTheFirstStartToo)
{
    UseStandInProject();
    const std::string first = WriteFile(dir / "work" / "first.kivp");
    const std::string second = WriteFile(dir / "work" / "second.kivp");
    ASSERT_TRUE(Start({first, second}));
    EXPECT_TRUE(dialogs.Shown().empty()) << "no start page";
    EXPECT_TRUE(uitest::PumpEventsUntil([&] { return OpenDocumentCount() == 2; })) << "the second opens once the program runs";
    EXPECT_EQ(app.m_pDocManager->RecentFiles()[0], CString(second));
}

TEST_F(ShellTest, ASecondStartHandsItsFilesOverAsFullPathsAndEnds)
{
    fs::create_directories(DataFolder());
    fw::InstanceLock running;
    ASSERT_TRUE(running.Acquire((DataFolder() / "KIV5980.lock").string()));
    FakeInstance instance(DataFolder() / "KIV5980.sock", 5000);
    ASSERT_TRUE(instance.Listening());
    fs::create_directories(dir / "work");
    {
        WorkingFolder here(dir / "work");
        EXPECT_FALSE(Start({"plan.kivp", "../data/./run.kivd", "/elsewhere/g.kivg"}));
    }
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    EXPECT_EQ(instance.Names(), (std::vector<std::string>{(dir / "work" / "plan.kivp").string(),
                                                          (dir / "data" / "run.kivd").string(),
                                                          "/elsewhere/g.kivg"}));
    EXPECT_FALSE(fs::exists(ProfileFile())) << "the profile was touched";
}

TEST_F(ShellTest, ASecondStartWithoutFilesToOpenSendsNothing)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
    };
    const std::string file = WriteFile(dir / "work" / "plan.kivp");
    for (const Row& row : {Row{"no file", {"--no-start-page"}}, Row{"print request", {"/p", file}}}) {
        SCOPED_TRACE(row.name);
        fs::create_directories(DataFolder());
        fw::InstanceLock running;
        ASSERT_TRUE(running.Acquire((DataFolder() / "KIV5980.lock").string()));
        fs::remove(DataFolder() / "KIV5980.sock");
        FakeInstance instance(DataFolder() / "KIV5980.sock", 300);
        EXPECT_FALSE(Start(row.args));
        EXPECT_EQ(instance.Names(), std::nullopt);
    }
}

// Names handed over that do not open are told together once the last was
// tried: one message naming them (so many that the message would not fit
// the screen: the first ten and how many more); a single one is told as
// File > Open tells it.
TEST_F(ShellTest, HandedFilesThatDoNotOpenAreNamedInOneMessage)
{
    ASSERT_TRUE(Start());
    const int opened = OpenDocumentCount();
    const fs::path socket = DataFolder() / "KIV5980.sock";
    const struct {
        const char* name;
        int count;
        std::vector<std::string> told;  // in the message
        std::vector<std::string> untold;
    } rows[] = {
        {"one", 1, {"gone-one/f0.kivd"}, {}},
        {"three", 3, {"3 個", "gone-three/f0.kivd", "gone-three/f1.kivd", "gone-three/f2.kivd"}, {}},
        {"twenty-five", 25, {"25 個", "gone-twenty-five/f0.kivd", "gone-twenty-five/f9.kivd", "ほか 15 個"},
         {"gone-twenty-five/f10.kivd"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<CString> names;
        for (int i = 0; i < row.count; ++i)
            names.emplace_back((dir / ("gone-" + std::string(row.name)) / ("f" + std::to_string(i) + ".kivd")).string());
        const size_t before = services.prompt.Prompts().size();
        services.prompt.ExpectText(CString(row.count == 1 ? names.front() : CString("開けませんでした")), fw::IDOK);
        auto sent = std::async(std::launch::async, [&] { return fw::HandOverToServer(socket.string(), names); });
        ASSERT_TRUE(uitest::PumpEventsUntil([&] { return services.prompt.Prompts().size() > before; }));
        EXPECT_TRUE(sent.get());
        // The message comes after the last name was tried: nothing follows.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        const auto prompts = services.prompt.Prompts();
        ASSERT_EQ(prompts.size() - before, 1u) << "one message";
        const std::string text = prompts.back().text.str();
        for (const std::string& part : row.told)
            EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
        for (const std::string& part : row.untold)
            EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << text;
    }
    EXPECT_EQ(OpenDocumentCount(), opened);
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u);
}

// A desktop that hands the running program thousands of names and then
// asks it to end: the program stops opening them and ends at once, without
// a message for the names it tried.
TEST(FileHandOver, SigtermEndsTheProgramWhileHandedNamesAreOpened)
{
    kivtest::TempDir dir;
    FreshDesktop desktop(dir.Path());
    fw::test::ServiceScope services;
    const fs::path socket = dir.Path() / "data" / "ZEL" / "KIVDATA" / "KIV5980.sock";
    std::vector<CString> names;
    for (int i = 0; i < 2000; ++i)
        names.emplace_back((dir.Path() / "gone" / ("f" + std::to_string(i) + ".kivd")).string());
    std::future<bool> sent;
    std::chrono::steady_clock::time_point signalled;
    const RunEnd end = RunProgram(20000, [&](CKIV5980App&) {
        sent = std::async(std::launch::async, [&] { return fw::HandOverToServer(socket.string(), names); });
        QTimer::singleShot(400, [&] {
            signalled = std::chrono::steady_clock::now();
            raise(SIGTERM);
        });
    });
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
    ASSERT_TRUE(sent.valid());
    EXPECT_TRUE(sent.get()) << "the names were taken";
    ASSERT_FALSE(end.hung) << "still opening handed names after SIGTERM";
    EXPECT_EQ(end.code, 0);
    EXPECT_LT(took.count(), 3000) << "SIGTERM must end the run within 3 s";
}

} // namespace
} // namespace shelltest
