#include "bench/support/BenchMain.h"

#include "common/calc/DataFormat.h"
#include "docbase/doc/DataDocHost.h"
#include "framework/core/StaticInstall.h"
#include "tests/support/doc/DocumentStandIns.h"
#include "tests/support/link/Unit463ServicesStub.h"

#include <QApplication>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace benchmain {

int Run(int argc, char** argv, const Options& options)
{
    if (options.app != App::None)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (options.japanTime)
        setenv("TZ", "JST-9", 0);
    std::unique_ptr<QGuiApplication> app;
    if (options.app == App::Widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else if (options.app == App::Gui)
        app = std::make_unique<QGuiApplication>(argc, argv);
    // The program's number-format table, which the column tanks use.
    fw::InstallStatic<CDataFormat>();
    // Measuring systems without a CAN/voice/GPS unit, as the tests make them.
    fw::InstallStatic<IUnit463Services, kivtest::Unit463ServicesStub>();
    // Documents without windows; a benchmark of the drawn graphs installs
    // the charting engine's lists over these.
    kivtest::InstallDocumentStandIns();
    // Documents a benchmark makes share one host without windows.
    CDataDocHost documents;
    IDataDocHost* const previous = InstallDataDocHost(&documents);
    if (options.setUp)
        options.setUp();
    benchmark::Initialize(&argc, argv);
    int status = 1;
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (options.tearDown)
            options.tearDown();
        status = 0;
    }
    InstallDataDocHost(previous);
    return status;
}

} // namespace benchmain
