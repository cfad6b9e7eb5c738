#include "framework/ui/GuardedApplication.h"

#include "framework/core/Exceptions.h"
#include "framework/ui/Wnd.h"

#include <cstdio>
#include <stdexcept>

namespace fw {

namespace {

// While one report is on the screen, a handler that fails again (a paint
// under the message box, say) is only logged: one box, not a cascade.
thread_local bool t_reporting = false;

void ReportEscaped(const std::exception& e)
{
    if (t_reporting) {
        std::fprintf(stderr, "kiv5400: %s\n", e.what());
        return;
    }
    t_reporting = true;
    try {
        ReportFromEventLoop(e);
    } catch (...) {
        std::fprintf(stderr, "kiv5400: %s\n", e.what());
    }
    t_reporting = false;
}

} // namespace

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ReportEscaped(e);
    } catch (...) {
        ReportEscaped(std::runtime_error("unknown exception"));
    }
    return false;
}

} // namespace fw
