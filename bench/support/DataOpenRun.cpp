// The whole program started on a data document, as main() starts it,
// ended the moment the document's window has been painted for the first
// time: timed as a process from outside, it is the user's wait from launch
// to the window with the record in it.
//
//   bench_data_open_run FILE.kivd
//
// Exit code 0 once the window was painted; 2 when the program ended
// without painting it, 3 when it had not within the time bound (a message
// box the open showed, say). With KIV_OPEN_RUN_FIGURES_FILE set, the
// process's own peak resident size and the moment the window had been
// painted are written to that file as it ends.

#include "app/shell/RunProgram.h"
#include "bench/support/RunFigures.h"
#include "data/views/KivDataFrame.h"
#include "framework/ui/Wnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr auto kBound = std::chrono::seconds(120);

bool InDataWindow(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (dynamic_cast<CKivDataFrame*>(fw::CWnd::FromWidget(widget)))
            return true;
    }
    return false;
}

// Watches every paint: the first one inside a data window ends the process
// once that paint, and the rest of the window's painted in the same pass,
// are done.
class FirstDataPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            InDataWindow(static_cast<QWidget*>(watched))) {
            m_seen = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    benchmain::WriteFiguresToNamedFile();
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

void WatchForTheDataWindow()
{
    qApp->installEventFilter(new FirstDataPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheDataWindow)

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.kivd\n", argv[0]);
        return 2;
    }
    std::thread([] {
        std::this_thread::sleep_for(kBound);
        std::fprintf(stderr, "the data window was not painted within %lld s\n",
                     static_cast<long long>(kBound.count()));
        std::_Exit(3);
    }).detach();
    char name[] = "kiv5400";
    char* args[] = {name, argv[1], nullptr};
    RunProgram(2, args);
    std::fprintf(stderr, "the program ended without painting a data window\n");
    return 2;
}
