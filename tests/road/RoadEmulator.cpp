/*
 * Runs the emulator as a child process for the lifetime of one object and brings the program under
 * test to its measurement panel. The constructor starts the child and polls its log until a port
 * appears there; SeedEmulatorProfile then writes that port into the profile, so the emulator has
 * to exist first. OpenPanelByF9 needs a running program with its project window open. Commands the
 * unit received are read back from a second log, which the emulator writes itself.
 */
#include "tests/road/RoadEmulator.h"

#include "tests/road/RoadDriver.h"
#include "tests/road/RoadRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace road {

namespace fs = std::filesystem;

Emulator::Emulator(const std::vector<std::string>& options)
{
    const char* sim = std::getenv("KIVSIM");
    if (!sim) {
        ADD_FAILURE() << "KIVSIM names no emulator";
        return;
    }
    const std::string log = SessionFolder() + "/kivsim.log";
    m_wire = SessionFolder() + "/kivsim-wire.log";
    std::vector<std::string> args{sim, "--bind", "127.0.0.1", "--poll-samples", "--log", m_wire};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("0");
    // execv wants a null-terminated array of mutable pointers. These point into the strings of
    // `args`, which must not change from here on.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // The child's standard output becomes the log the parent polls below. When execv fails,
        // _exit ends the child without running the test's own exit handlers.
        std::freopen(log.c_str(), "w", stdout);
        execv(sim, argv.data());
        _exit(127);
    }
    WaitFor([&] {
        std::ifstream in(log);
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.rfind(':');
            if (line.find("listening on") != std::string::npos && at != std::string::npos)
                m_port = std::atoi(line.c_str() + at + 1);
        }
        return m_port > 0;
    }, 10, "the emulator to listen");
}

Emulator::~Emulator()
{
    // The pid is -1 when nothing was started, and kill with -1 would signal every process the user
    // may signal. waitpid blocks until the child has ended, so no zombie remains.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

std::vector<std::string> Emulator::Received() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_wire);
    std::string line;
    // Each line is "<unit> <command>".
    while (std::getline(in, line))
        lines.push_back(line.substr(std::min(line.find(' ') + 1, line.size())));
    return lines;
}

void Emulator::ReleaseTrigger() const
{
    if (m_pid > 0)
        kill(m_pid, SIGUSR1);
}

fs::file_time_type SeedEmulatorProfile(const Emulator& emulator)
{
    fs::create_directories(fs::path(ProfileFile()).parent_path());
    // The address is written as a decimal number, 2130706433 for 127.0.0.1. The temporary stream
    // closes at the end of the statement, so the time read next is that of the finished file.
    std::ofstream(ProfileFile()) << "[METER]\n406=1\nINTERFACE=0\nIPADDRESS=" << 0x7F000001 << "\nPORT="
                                 << emulator.Port() << "\nSERLIALNO=1\n";
    const auto seeded = fs::last_write_time(ProfileFile());
    // The new project is saved where the save dialog starts: the user's
    // own folder, fresh for every session.
    const fs::path work = fs::path(HomeFolder()) / "work";
    fs::create_directories(work);
    // This changes the working folder of the whole test process.
    fs::current_path(work);
    return seeded;
}

// F9 with the project window active; the panel may ask first (units found,
// settings to send): each question is answered with its default button.
// The panel's window, or none (with a failure).
std::optional<TopWindow> OpenPanelByF9()
{
    Click(ChildTitlePoint());
    Key("F9");
    // A question ends this wait as well as the panel does; the rounds below tell them apart.
    if (!WaitFor([] { return !OtherWindows().empty(); }, 20, "F9 to open the measurement panel"))
        return std::nullopt;
    for (int round = 0; round < 8; ++round) {
        // The pause gives an answered question time to close and the next window time to appear.
        // Eight rounds make at least 12 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::vector<TopWindow> shown = OtherWindows();
        for (const TopWindow& w : shown)
            std::printf("[road] panel round %d: window \"%s\"%s\n", round, w.title.toStdString().c_str(),
                        w.modal ? " (modal)" : "");
        const auto question = std::find_if(shown.begin(), shown.end(), [](const TopWindow& w) { return w.modal; });
        const auto found = std::find_if(shown.begin(), shown.end(),
                                        [](const TopWindow& w) { return w.title.startsWith("計測パネル"); });
        // The panel counts only once no modal window is left, since a question may still stand in
        // front of it.
        if (question == shown.end() && found != shown.end()) {
            Shot("panel");
            return *found;
        }
        if (question != shown.end())
            Key("Return");
    }
    Shot("panel");
    ADD_FAILURE() << "no window \"計測パネル\" stayed open after F9";
    return std::nullopt;
}

} // namespace road
