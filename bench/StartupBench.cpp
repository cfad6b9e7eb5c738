// Time from starting a process to its first window on the X server, the
// processor time it took to get there, and its resident memory then: the
// program against a plain Qt hello window started the same way. The paired
// benchmark starts the two in turns, so a change in the machine's load
// falls on both, and reports the medians and their ratios. Needs DISPLAY
// (an Xvfb is enough).

#include "bench/support/BenchMain.h"
#include "bench/support/Median.h"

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
#include <sys/resource.h>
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
    double processorSeconds = 0;  // user and system, up to the kill
    double residentMiB = 0;
};

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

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
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    result.processorSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    fs::remove_all(home);
    return mapped;
}

// A connection to the X server that sees every window mapped on the root.
class WindowWatch {
public:
    WindowWatch()
    {
        int screenNumber = 0;
        m_x = xcb_connect(nullptr, &screenNumber);
        // The server may still be tearing down the last program's windows.
        for (int retry = 0; retry < 20 && xcb_connection_has_error(m_x); ++retry) {
            xcb_disconnect(m_x);
            usleep(50000);
            m_x = xcb_connect(nullptr, &screenNumber);
        }
        if (const int error = xcb_connection_has_error(m_x)) {
            m_error = "no X server (error " + std::to_string(error) + "): set DISPLAY (an Xvfb will do)";
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_x)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_x, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_x);
    }
    ~WindowWatch() { xcb_disconnect(m_x); }
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    // Empty when the server answers.
    const std::string& Error() const { return m_error; }

    bool Start(const fs::path& program, StartResult& result, const std::vector<std::string>& args = {}) const
    {
        return TimeFirstWindow(m_x, program, args, result);
    }

private:
    xcb_connection_t* m_x = nullptr;
    std::string m_error;
};

fs::path HelloWidget()
{
    return BuildFolder() / "bench" / "bench_hello_widget";
}

fs::path Program()
{
    return BuildFolder() / "kiv5400";
}

void StartTimed(benchmark::State& state, const fs::path& program)
{
    const WindowWatch watch;
    if (!watch.Error().empty()) {
        state.SkipWithError(watch.Error().c_str());
        return;
    }
    double resident = 0;
    double processor = 0;
    for (auto _ : state) {
        StartResult result;
        if (!watch.Start(program, result)) {
            state.SkipWithError(("could not start " + program.string()).c_str());
            break;
        }
        state.SetIterationTime(result.seconds);
        resident += result.residentMiB;
        processor += result.processorSeconds * 1e3;
    }
    state.counters["resident_MiB"] = benchmark::Counter(resident, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(processor, benchmark::Counter::kAvgIterations);
}

using benchmain::Median;

// The medians of one program's starts.
struct StartMedians {
    std::vector<double> ms, cpuMs, mib;

    void Add(const StartResult& r)
    {
        ms.push_back(r.seconds * 1e3);
        cpuMs.push_back(r.processorSeconds * 1e3);
        mib.push_back(r.residentMiB);
    }
};

void BM_QtHelloWindow(benchmark::State& state)
{
    StartTimed(state, HelloWidget());
}

void BM_ProgramFirstWindow(benchmark::State& state)
{
    StartTimed(state, Program());
}

// The program's start over the hello window's, in wall time, processor
// time and resident memory, each a ratio of medians; the hello window opens
// with `helloArgs`.
void ProgramOverHello(benchmark::State& state, const std::vector<std::string>& helloArgs)
{
    const WindowWatch watch;
    if (!watch.Error().empty()) {
        state.SkipWithError(watch.Error().c_str());
        return;
    }
    StartMedians hello, program;
    for (auto _ : state) {
        StartResult floor, ours;
        if (!watch.Start(HelloWidget(), floor, helloArgs) || !watch.Start(Program(), ours)) {
            state.SkipWithError("could not start the hello window or the program");
            break;
        }
        state.SetIterationTime(ours.seconds);
        hello.Add(floor);
        program.Add(ours);
    }
    auto put = [&state](const char* name, double value) { state.counters[name] = value; };
    put("hello_ms", Median(hello.ms));
    put("program_ms", Median(program.ms));
    put("time_ratio", Median(program.ms) / Median(hello.ms));
    put("hello_cpu_ms", Median(hello.cpuMs));
    put("program_cpu_ms", Median(program.cpuMs));
    put("cpu_ratio", Median(program.cpuMs) / Median(hello.cpuMs));
    put("hello_MiB", Median(hello.mib));
    put("program_MiB", Median(program.mib));
    put("memory_ratio", Median(program.mib) / Median(hello.mib));
}

// The goal's measure: against the plain hello window.
void BM_ProgramOverHelloWindow(benchmark::State& state)
{
    ProgramOverHello(state, {});
}

// Beside the goal: against the hello window opened maximized, at the size
// of the program's main window.
void BM_ProgramOverMaximizedHelloWindow(benchmark::State& state)
{
    ProgramOverHello(state, {"--maximized"});
}

} // namespace

BENCHMARK(BM_QtHelloWindow)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramFirstWindow)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramOverHelloWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramOverMaximizedHelloWindow)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
