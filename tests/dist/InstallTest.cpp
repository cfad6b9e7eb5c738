// The installed program: `cmake --install` into a temporary folder, then
// the result tried with the desktop's own tools and started from there,
// with nothing of the build folder in reach.

#include "framework/ui/HandOverServer.h"
#include "framework/ui/InstanceLock.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// `finished` is kept apart from `code`: it is false when the tool did not start or ran past its
// time limit.
struct Outcome {
    bool finished = false;
    int code = -1;
    std::string output;  // standard output and error, together
};

// The environment given here replaces the test's own, so the caller decides what the tool can see.
// A tool still running at the time limit is killed when `process` goes out of scope, after the
// output so far has been read.
Outcome RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                const fs::path& folder = {}, int ms = 60000)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.empty())
        process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(program, args);
    Outcome out;
    // If the start fails, the second wait is skipped.
    out.finished = process.waitForStarted(10000) && process.waitForFinished(ms);
    // A crash gives -1, so it cannot pass for a successful exit with 0.
    out.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    out.output = process.readAll().toStdString();
    return out;
}

QString Q(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// A missing file reads as empty text, and the searches in it then fail with their own messages.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary and closes at the end of its statement, so the bytes are in the file
// before a program is started on the returned path.
std::string Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// One installation for every test: DESTDIR keeps even an absolute udev
// folder of the build's configuration inside the temporary folder, and
// the prefix differs from the configured one, so the program must find
// its parts relative to itself.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder lives as long as the test suite: it is made before
        // the first test and removed after the last, not at the exit of the program.
        s_dir = new kivtest::TempDir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", Q(Dir() / "stage"));
        // DESTDIR goes in front of the prefix: stage and /opt/kiv give stage/opt/kiv, the folder
        // that Prefix() spells out. The two have to change together.
        s_install = RunTool(KIV_CMAKE_COMMAND, {"--install", KIV_BUILD_DIR, "--prefix", "/opt/kiv"}, env);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        // The outcome is checked here rather than where the install runs, so that each test
        // reports a failed installation with its output instead of stumbling over missing files.
        ASSERT_TRUE(s_install.finished && s_install.code == 0) << s_install.output;
    }

    static const fs::path& Dir() { return s_dir->Path(); }
    static fs::path Prefix() { return Dir() / "stage" / "opt" / "kiv"; }
    static fs::path Program() { return Prefix() / "bin" / "kiv5400"; }
    static fs::path Share() { return Prefix() / "share"; }

    // What a desktop session of a fresh user gives the program: no library
    // path, no build folder, an offscreen screen.
    static QProcessEnvironment UserSession(const fs::path& home)
    {
        fs::create_directories(home / "runtime");
        // The runtime folder has to belong to the user alone, as the XDG rules demand. `replace`
        // sets exactly these rights, whatever the umask left.
        fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        // Built up from nothing instead of from the system's environment, so that settings of the
        // test run cannot help the program along. The tests pass different homes, which keeps
        // their locks and sockets apart.
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("HOME", Q(home));
        env.insert("XDG_DATA_HOME", Q(home / "data"));
        env.insert("XDG_CONFIG_HOME", Q(home / "config"));
        env.insert("XDG_RUNTIME_DIR", Q(home / "runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LANG", "C.UTF-8");
        // In this POSIX form the sign is reversed: JST-9 is nine hours ahead of UTC.
        env.insert("TZ", "JST-9");
        return env;
    }
    // The desktop's look-ups through the installed share folder only (and
    // the system's base types), on a desktop xdg-utils knows no special
    // tool for.
    static QProcessEnvironment MimeLookUp()
    {
        QProcessEnvironment env;
        env.insert("PATH", "/usr/bin:/bin");
        env.insert("HOME", Q(Dir() / "home"));
        // The user's data and config folders point to a path these tests do not create, so no
        // personal file association can answer in place of the installed files.
        env.insert("XDG_DATA_HOME", Q(Dir() / "nothing"));
        env.insert("XDG_CONFIG_HOME", Q(Dir() / "nothing"));
        // The installed share folder comes first and so takes precedence over the system's.
        env.insert("XDG_DATA_DIRS", Q(Share()) + ":/usr/share");
        env.insert("XDG_CURRENT_DESKTOP", "X-Generic");
        return env;
    }

    static kivtest::TempDir* s_dir;
    static Outcome s_install;
};

kivtest::TempDir* Installed::s_dir = nullptr;
Outcome Installed::s_install;

TEST_F(Installed, TheProgramFindsTheUsbLibrariesBesideItselfNotInTheBuild)
{
    const fs::path libs = Prefix() / KIV_INSTALL_LIBDIR;
    EXPECT_TRUE(fs::is_regular_file(Program()));
    EXPECT_TRUE(fs::is_regular_file(libs / "libkiv406.so"));
    EXPECT_TRUE(fs::is_regular_file(libs / "libZELUSB.so"));

    // The program loads libkiv406.so by name: from its own folder, else
    // through its run path, which must lead to the installed library.
    const Outcome elf = RunTool("readelf", {"-d", Q(Program())}, QProcessEnvironment::systemEnvironment());
    // Without a readable dynamic section there is no run path to judge, so the test stops here.
    ASSERT_EQ(elf.code, 0) << elf.output;
    const size_t at = elf.output.find("runpath: [");
    ASSERT_NE(at, std::string::npos) << elf.output;
    // Ten is the length of the text searched for; the path list runs from there to the closing
    // bracket.
    const size_t start = at + 10;
    std::string runpath = elf.output.substr(start, elf.output.find(']', start) - start);
    EXPECT_EQ(runpath.find(KIV_BUILD_DIR), std::string::npos) << runpath;
    bool found = false;
    std::stringstream parts(runpath);
    for (std::string part; std::getline(parts, part, ':');) {
        // The loader puts the program's own folder in place of $ORIGIN, and the test does the
        // same: $ORIGIN/../lib becomes bin/../lib under the prefix. Seven is the length of that
        // word.
        if (part.rfind("$ORIGIN", 0) == 0)
            part = (Prefix() / "bin").string() + part.substr(7);
        // One entry that holds the library is enough, as the loader goes through the list until it
        // finds it.
        found = found || fs::is_regular_file(fs::path(part) / "libkiv406.so");
    }
    EXPECT_TRUE(found) << runpath;
}

// A start pays only for what every start uses: the sound libraries come
// with the media module, loaded beside the program when a sound first plays,
// and the FTP library with the first map upload.
TEST_F(Installed, TheProgramStartsWithoutTheSoundLibrariesAndTheirModuleIsInstalled)
{
    // ldd follows the dependencies of dependencies, so a heavy library pulled in by another one is
    // seen too. A module the program loads later by itself is not listed.
    const auto deps = [](const fs::path& file) {
        const Outcome ldd = RunTool("ldd", {Q(file)}, QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(ldd.code, 0) << ldd.output;
        return ldd.output;
    };
    const std::string program = deps(Program());
    for (const char* heavy : {"libQt6Multimedia", "libpulse", "libQt6Network", "libcurl"})
        EXPECT_EQ(program.find(heavy), std::string::npos) << heavy << " in\n" << program;

    const fs::path module = Prefix() / KIV_INSTALL_LIBDIR / "kiv5400" / "libkiv_media.so";
    ASSERT_TRUE(fs::is_regular_file(module));
    const std::string media = deps(module);
    EXPECT_NE(media.find("libQt6Multimedia"), std::string::npos) << media;
    // ldd prints these words for a library the loader cannot locate, so their absence means that
    // the module's dependencies resolve.
    EXPECT_EQ(media.find("not found"), std::string::npos) << media;
}

TEST_F(Installed, TheDesktopEntryValidatesAndOpensTheFourTypesWithItsIcon)
{
    const fs::path entry = Share() / "applications" / "kiv5400.desktop";
    const Outcome valid = RunTool("desktop-file-validate", {Q(entry)}, QProcessEnvironment::systemEnvironment());
    // The output has to be empty as well, because the validator can print warnings and hints and
    // still exit with 0.
    EXPECT_TRUE(valid.finished && valid.code == 0 && valid.output.empty()) << valid.output;

    const std::string text = ReadText(entry);
    // Each text has a line end on both sides, so it has to match a whole line; the list of types
    // must keep this very order.
    for (const char* line : {"\nName=KIV-5400\n", "\nName[ja]=KIV-5400\n", "\nExec=kiv5400 %F\n", "\nIcon=kiv5400\n",
                             "\nMimeType=application/x-kiv5400-project;application/x-kiv5400-data;"
                             "application/x-kiv5400-graph;application/x-kiv5400-histdata;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_TRUE(fs::is_regular_file(Share() / "icons" / "hicolor" / "scalable" / "apps" / "kiv5400.svg"));

    // The desktop's table of which program opens which type names ours.
    const Outcome cache = RunTool("update-desktop-database", {Q(Share() / "applications")}, MimeLookUp());
    ASSERT_EQ(cache.code, 0) << cache.output;
    for (const char* type : {"application/x-kiv5400-project", "application/x-kiv5400-data",
                             "application/x-kiv5400-graph", "application/x-kiv5400-histdata"}) {
        const Outcome handler = RunTool("xdg-mime", {"query", "default", type}, MimeLookUp());
        // xdg-mime prints the name of the default entry on one line, and nothing when it knows
        // none.
        EXPECT_EQ(handler.output, "kiv5400.desktop\n") << type;
    }
}

TEST_F(Installed, TheDesktopKnowsTheDocumentsByExtensionAndByTheirFirstBytes)
{
    // This compiles the installed type descriptions into the tables that the look-ups read, so it
    // has to come before the first query.
    const Outcome update = RunTool("update-mime-database", {Q(Share() / "mime")}, MimeLookUp());
    ASSERT_TRUE(update.finished && update.code == 0) << update.output;

    struct Row {
        const char* file;
        std::string bytes;
        const char* type;
    };
    // The length is given because the text contains zero bytes; without it the string would end
    // after its first byte.
    const std::string int32 = std::string("\x08\x00\x00\x00", 4);
    const Row rows[] = {
        {"plan.kivp", "KIVKIV5980Docmect" + int32, "application/x-kiv5400-project"},
        {"run.kivd", "KivDataDocmect" + int32, "application/x-kiv5400-data"},
        {"page.kivg", "<GRAPHVIEW>" + int32, "application/x-kiv5400-graph"},
        {"counts.kivh", "KivHistDocmect" + int32, "application/x-kiv5400-histdata"},
        // Any case of the extension, and files whose start says nothing.
        {"OLD.KIVG", std::string("\x01\x00\x00\x00", 4), "application/x-kiv5400-graph"},
        {"empty.kivd", "", "application/x-kiv5400-data"},
        // Renamed files are known by their first bytes.
        {"project copy", "KIVKIV5980Docmect" + int32 + std::string(64, '\0'), "application/x-kiv5400-project"},
        {"data copy", "KivDataDocmect" + int32 + std::string(64, '\0'), "application/x-kiv5400-data"},
        {"graph copy", "<GRAPHVIEW>" + std::string("\x03\x00\x00\x00", 4) + std::string(64, '\0'),
         "application/x-kiv5400-graph"},
        {"counts copy", "KivHistDocmect" + std::string("\x03\x00\x00\x00", 4) + std::string(64, '\0'),
         "application/x-kiv5400-histdata"},
    };
    for (const Row& row : rows) {
        // The copies have no extension, so nothing but their content can give them away, while
        // empty.kivd has no content and depends on its name.
        const std::string file = Write(Dir() / "files" / row.file, row.bytes);
        const Outcome type = RunTool("xdg-mime", {"query", "filetype", QString::fromStdString(file)}, MimeLookUp());
        EXPECT_EQ(type.output, std::string(row.type) + "\n") << row.file;
    }
}

TEST_F(Installed, TheInstalledProgramRunsAndASecondStartWithAFileEndsAtOnce)
{
    const fs::path home = Dir() / "user";
    const QProcessEnvironment env = UserSession(home);
    const fs::path socket = home / "data" / "ZEL" / "KIVDATA" / "KIV5980.sock";

    // Started by hand rather than through RunTool, which would wait for the end of a program that
    // has to keep running here.
    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.setWorkingDirectory("/");
    first.start(Q(Program()), {"--no-start-page"});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The wait ends when the socket appears or when the program quits, so a failed start does not
    // use up the twenty seconds. Since either one makes it true, the state is checked again below.
    const bool listening = uitest::PumpEventsUntil(
        [&] { return fs::exists(fs::symlink_status(socket)) || first.state() == QProcess::NotRunning; }, std::chrono::milliseconds(20000));
    ASSERT_TRUE(listening && first.state() == QProcess::Running) << first.readAll().toStdString();

    Write(home / "work" / "plan.kivp", "KIVKIV5980Docmect");
    // A second start that opened as an instance of its own would go on running past the fifteen
    // seconds, and `finished` would be false.
    const Outcome handed = RunTool(Q(Program()), {"plan.kivp"}, env, home / "work", 15000);
    EXPECT_TRUE(handed.finished && handed.code == 0) << handed.output;
    // A start without any file has to give way to the running instance as well.
    const Outcome bare = RunTool(Q(Program()), {}, env, home, 15000);
    EXPECT_TRUE(bare.finished && bare.code == 0) << bare.output;
    // The first instance has taken the file in the meantime and goes on.
    uitest::PumpEventsUntil([&] { return first.state() != QProcess::Running; }, std::chrono::milliseconds(1000));
    // The wait above is for an exit that should not come, so normally its full second passes. A
    // first instance that fell over the received file would show up here.
    EXPECT_EQ(first.state(), QProcess::Running) << first.readAll().toStdString();

    first.terminate();
    // If the polite request is not obeyed within ten seconds the program is killed, so that it
    // does not outlive the temporary folder it works in.
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}

// Here the test itself plays the running instance: it holds the lock and listens on the socket at
// the paths the program uses under this home, and so sees exactly which names arrive.
TEST_F(Installed, ASecondStartOfTheInstalledProgramHandsItsFileToTheRunningInstance)
{
    const fs::path home = Dir() / "second";
    const fs::path data = home / "data" / "ZEL" / "KIVDATA";
    // The folder has to exist before the lock file and the socket can be made in it.
    fs::create_directories(data);
    fw::InstanceLock running;
    ASSERT_TRUE(running.Acquire((data / "KIV5980.lock").string()));
    std::vector<std::string> received;
    fw::HandOverServer server;
    ASSERT_TRUE(server.Listen((data / "KIV5980.sock").string(), [&](const std::vector<fw::CString>& names) {
        for (const fw::CString& name : names)
            received.push_back(name.str());
    }));

    // The space in the name shows that a name travels as one piece.
    Write(home / "work" / "run 1.kivd", "KivDataDocmect");
    QProcess second;
    second.setProcessEnvironment(UserSession(home));
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.setWorkingDirectory(Q(home / "work"));
    second.start(Q(Program()), {"run 1.kivd", "/elsewhere/page.kivg"});
    ASSERT_TRUE(second.waitForStarted(10000));
    // The wait pumps events because the receiving server lives in this same process and the second
    // start depends on it; a blocking wait would hold the server up too.
    ASSERT_TRUE(uitest::PumpEventsUntil([&] { return second.state() == QProcess::NotRunning; }, std::chrono::milliseconds(15000)));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    // The program may be gone before its names have been delivered here, so they get a little more
    // time.
    uitest::PumpEventsUntil([&] { return !received.empty(); }, std::chrono::milliseconds(2000));
    // The relative name arrives completed with the second start's working folder, the absolute one
    // unchanged although no such file was made, and both in the order of the command line.
    EXPECT_EQ(received, (std::vector<std::string>{(home / "work" / "run 1.kivd").string(), "/elsewhere/page.kivg"}));
}

} // namespace
