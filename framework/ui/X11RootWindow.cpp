#include "framework/ui/X11RootWindow.h"

#include <QGuiApplication>

// Xlib's macros read the display's own record: nothing of Xlib is linked.
// The header comes last, as its macros (None, Bool, Status) would clash
// with the names of others.
#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#endif

namespace fw {

unsigned long X11RootWindow()
{
#if QT_CONFIG(xcb)
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    return display ? static_cast<unsigned long>(DefaultRootWindow(display)) : 0;
#else
    return 0;
#endif
}

} // namespace fw
