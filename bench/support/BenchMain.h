#pragma once

// The one main of the benchmark programs: the Qt application a benchmark
// draws or lays out with (offscreen unless the caller chose a platform),
// the time zone the test data is pinned to, a data-document host without
// windows, its own set-up once the application exists and its clean-up
// after the last benchmark. The arguments are Google Benchmark's.

#include <functional>

namespace benchmain {

enum class App { None, Gui, Widgets };

struct Options {
    explicit Options(App application = App::None, bool pinJapanTime = false)
        : app(application), japanTime(pinJapanTime)
    {
    }

    App app;
    bool japanTime;
    std::function<void()> setUp;
    std::function<void()> tearDown;
};

int Run(int argc, char** argv, const Options& options = Options());

} // namespace benchmain
