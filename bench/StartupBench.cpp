// Time from starting a process to its first window painted on the X
// server, the processor time it took to get there, and its resident memory
// then: the program against a plain Qt hello window started the same way.
// The paint is the first drawing the server sees in any window the process
// made (a damage report), so the hello window pays for its font and its
// text as the program does; the time to the first window mapped is reported
// beside it. The paired benchmark starts the two in turns, so a change in
// the machine's load falls on both, and reports the medians and their
// ratios. Needs DISPLAY (an Xvfb with the DAMAGE extension is enough).

#include "bench/support/BenchMain.h"
#include "bench/support/Median.h"

#include <benchmark/benchmark.h>

#include <xcb/damage.h>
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
    double seconds = 0;           // to the first paint
    double processorSeconds = 0;  // user and system, up to the kill
    double residentMiB = 0;       // at the first paint
    double mapSeconds = 0;        // to the first window mapped
    double mapResidentMiB = 0;
    double systemSeconds = 0;     // the system's share of processorSeconds
};

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// What the watch sees of one process's windows: each window made on the
// root gets a damage object at once, before the process can map it. On a
// bare X server only the process makes windows; a window manager's frames
// would count as its windows too.
class FirstPaint {
public:
    FirstPaint(xcb_connection_t* x, uint8_t damageNotify) : m_x(x), m_damageNotify(damageNotify) {}
    ~FirstPaint()
    {
        for (const xcb_damage_damage_t damage : m_damages)
            xcb_damage_destroy(m_x, damage);
        xcb_flush(m_x);
    }
    FirstPaint(const FirstPaint&) = delete;
    FirstPaint& operator=(const FirstPaint&) = delete;

    enum class Seen { Nothing, Map, Paint, End };

    Seen Next()
    {
        xcb_generic_event_t* event = xcb_wait_for_event(m_x);
        if (!event)
            return Seen::End;
        const uint8_t type = event->response_type & 0x7f;
        Seen seen = Seen::Nothing;
        if (type == XCB_CREATE_NOTIFY)
            Watch(reinterpret_cast<xcb_create_notify_event_t*>(event)->window);
        else if (type == XCB_MAP_NOTIFY)
            seen = Seen::Map;
        else if (type == m_damageNotify)
            seen = Seen::Paint;
        free(event);
        return seen;
    }

private:
    void Watch(xcb_window_t window)
    {
        const xcb_damage_damage_t damage = xcb_generate_id(m_x);
        xcb_damage_create(m_x, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_x);
        m_damages.push_back(damage);
    }

    xcb_connection_t* m_x;
    uint8_t m_damageNotify;
    std::vector<xcb_damage_damage_t> m_damages;
};

// Starts `program`, waits for its first window mapped and for the first
// drawing in any of its windows, and kills it.
bool TimeFirstWindow(xcb_connection_t* x, uint8_t damageNotify, const fs::path& program,
                     const std::vector<std::string>& args, StartResult& result)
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
    const auto since = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return false;
    bool mapped = false;
    bool painted = false;
    {
        FirstPaint watch(x, damageNotify);
        while (!painted) {
            const FirstPaint::Seen seen = watch.Next();
            if (seen == FirstPaint::Seen::End)
                break;
            if (seen == FirstPaint::Seen::Map && !mapped) {
                mapped = true;
                result.mapSeconds = since();
                result.mapResidentMiB = ResidentMiB(pid);
            }
            painted = seen == FirstPaint::Seen::Paint;
        }
        result.seconds = since();
        result.residentMiB = ResidentMiB(pid);
        kill(pid, SIGKILL);
    }
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    result.processorSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    result.systemSeconds = Seconds(usage.ru_stime);
    fs::remove_all(home);
    return mapped && painted;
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
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_x, &xcb_damage_id);
        if (!damage || !damage->present) {
            m_error = "the X server has no DAMAGE extension";
            return;
        }
        m_damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_x, xcb_damage_query_version(m_x, 1, 1), nullptr));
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
        return TimeFirstWindow(m_x, m_damageNotify, program, args, result);
    }

private:
    xcb_connection_t* m_x = nullptr;
    uint8_t m_damageNotify = 0;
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
    std::vector<double> ms, cpuMs, mib, mapMs, mapMib, sysMs;

    void Add(const StartResult& r)
    {
        ms.push_back(r.seconds * 1e3);
        cpuMs.push_back(r.processorSeconds * 1e3);
        mib.push_back(r.residentMiB);
        mapMs.push_back(r.mapSeconds * 1e3);
        mapMib.push_back(r.mapResidentMiB);
        sysMs.push_back(r.systemSeconds * 1e3);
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
    put("hello_sys_ms", Median(hello.sysMs));
    put("program_sys_ms", Median(program.sysMs));
    put("hello_MiB", Median(hello.mib));
    put("program_MiB", Median(program.mib));
    put("memory_ratio", Median(program.mib) / Median(hello.mib));
    // At the first window mapped the hello window has not yet set up a
    // font, while the program has laid out its menus.
    put("hello_map_ms", Median(hello.mapMs));
    put("program_map_ms", Median(program.mapMs));
    put("to_map_time_ratio", Median(program.mapMs) / Median(hello.mapMs));
    put("to_map_memory_ratio", Median(program.mapMib) / Median(hello.mapMib));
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
