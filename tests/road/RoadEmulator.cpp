#include "tests/road/RoadEmulator.h"

#include "tests/road/RoadDriver.h"
#include "tests/road/RoadRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace road {

namespace fs = std::filesystem;

Emulator::Emulator()
{
    const char* sim = std::getenv("KIVSIM");
    if (!sim) {
        ADD_FAILURE() << "KIVSIM names no emulator";
        return;
    }
    const std::string log = SessionFolder() + "/kivsim.log";
    m_pid = fork();
    if (m_pid == 0) {
        std::freopen(log.c_str(), "w", stdout);
        execl(sim, sim, "--bind", "127.0.0.1", "0", static_cast<char*>(nullptr));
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
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

fs::file_time_type SeedEmulatorProfile(const Emulator& emulator)
{
    fs::create_directories(fs::path(ProfileFile()).parent_path());
    std::ofstream(ProfileFile()) << "[METER]\n406=1\nINTERFACE=0\nIPADDRESS=" << 0x7F000001 << "\nPORT="
                                 << emulator.Port() << "\nSERLIALNO=1\n";
    const auto seeded = fs::last_write_time(ProfileFile());
    // The new project is saved where the save dialog starts: the user's
    // own folder, fresh for every session.
    const fs::path work = fs::path(HomeFolder()) / "work";
    fs::create_directories(work);
    fs::current_path(work);
    return seeded;
}

} // namespace road
