/*
 * Runs the emulator as a child process and watches it through two files in the given folder. The
 * constructor forks, sends the child's standard output to one file and polls that file until the
 * expected ports are announced. The other file is the wire log, which Lines reads afresh on each
 * call and ClearLog empties. The destructor ends the child.
 */
#include "tests/app/measure/KivsimProcess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace measureroad {

namespace {

std::vector<int> ListeningPorts(const std::filesystem::path& out)
{
    std::vector<int> ports;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.rfind(':');
        if (line.find("listening on") != std::string::npos && at != std::string::npos)
            ports.push_back(std::atoi(line.c_str() + at + 1));
    }
    return ports;
}

} // namespace

KivsimProcess::KivsimProcess(const std::filesystem::path& folder, const std::vector<std::string>& units,
                             const std::vector<std::string>& options)
    : m_log(folder / "kivsim-wire.log"), m_out(folder / "kivsim-out.txt")
{
    std::filesystem::create_directories(folder);
    std::vector<std::string> args{KIV_KIVSIM_PATH, "--bind", "127.0.0.1", "--log", m_log.string()};
    // Recordings end after a few polls unless the test asks for the clock.
    if (std::find(options.begin(), options.end(), "--time-scale") == options.end())
        args.push_back("--poll-samples");
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), units.begin(), units.end());
    m_pid = fork();
    if (m_pid == 0) {
        // The child leaves through _exit on failure, so it runs no exit handlers and flushes no
        // buffers copied from the test process.
        if (!std::freopen(m_out.c_str(), "w", stdout))
            _exit(126);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Running out of time raises no error: Port() then gives 0 for a unit that has not announced
    // itself, which the tests assert on.
    while (std::chrono::steady_clock::now() < limit) {
        m_ports = ListeningPorts(m_out);
        if (m_ports.size() == units.size())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

KivsimProcess::~KivsimProcess()
{
    // After a failed fork m_pid is -1, and kill(-1) would signal every process it may reach.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        // Waits until the child is gone, so no zombie is left.
        waitpid(m_pid, nullptr, 0);
    }
}

std::vector<std::string> KivsimProcess::Lines(int unit) const
{
    std::vector<std::string> lines;
    std::ifstream in(m_log);
    // The space keeps unit 1 from matching the lines of unit 10; "1 TRG" comes back as "TRG".
    const std::string prefix = std::to_string(unit) + " ";
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

void KivsimProcess::ClearLog()
{
    std::ofstream(m_log, std::ios::trunc);
}

int IndexOf(const std::vector<std::string>& lines, const std::string& word, int from)
{
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)].rfind(word, 0) == 0)
            return i;
    return -1;
}

} // namespace measureroad
