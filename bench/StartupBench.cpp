// Time from starting a process to its first window on the X server, and
// its resident memory then: the program against a plain Qt hello window
// started the same way. Needs DISPLAY (an Xvfb is enough).

#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path BuildFolder()
{
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Environment of a first start: fresh settings and data folders.
std::vector<std::string> FreshEnvironment(const fs::path& home)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home / "data").string());
    return env;
}

struct StartResult {
    double seconds = 0;
    double residentMiB = 0;
};

// Starts `program`, waits for the first window mapped on the root window,
// and kills it.
bool TimeFirstWindow(xcb_connection_t* x, const fs::path& program, const std::vector<std::string>& args,
                     StartResult& result)
{
    const fs::path home = fs::temp_directory_path() / ("kiv-startup-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "config");
    fs::create_directories(home / "data");
    std::vector<std::string> env = FreshEnvironment(home);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return false;
    bool mapped = false;
    while (!mapped) {
        xcb_generic_event_t* event = xcb_wait_for_event(x);
        if (!event)
            break;
        mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
        free(event);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.residentMiB = ResidentMiB(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    fs::remove_all(home);
    return mapped;
}

void StartTimed(benchmark::State& state, const fs::path& program, const std::vector<std::string>& args)
{
    int screenNumber = 0;
    xcb_connection_t* x = xcb_connect(nullptr, &screenNumber);
    // The server may still be tearing down the last program's windows.
    for (int retry = 0; retry < 20 && xcb_connection_has_error(x); ++retry) {
        xcb_disconnect(x);
        usleep(50000);
        x = xcb_connect(nullptr, &screenNumber);
    }
    if (const int error = xcb_connection_has_error(x)) {
        state.SkipWithError(("no X server (error " + std::to_string(error) + "): set DISPLAY (an Xvfb will do)").c_str());
        xcb_disconnect(x);
        return;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    double resident = 0;
    for (auto _ : state) {
        StartResult result;
        if (!TimeFirstWindow(x, program, args, result)) {
            state.SkipWithError(("could not start " + program.string()).c_str());
            break;
        }
        state.SetIterationTime(result.seconds);
        resident += result.residentMiB;
    }
    state.counters["resident_MiB"] = benchmark::Counter(resident, benchmark::Counter::kAvgIterations);
    xcb_disconnect(x);
}

void BM_QtHelloWindow(benchmark::State& state)
{
    StartTimed(state, BuildFolder() / "bench" / "bench_hello_widget", {});
}

void BM_ProgramFirstWindow(benchmark::State& state)
{
    StartTimed(state, BuildFolder() / "kiv5400", {});
}

} // namespace

BENCHMARK(BM_QtHelloWindow)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramFirstWindow)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
