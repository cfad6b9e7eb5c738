/*
 * Caps Qt's global thread pool at one thread; call_once also covers first calls made concurrently.
 */
#include "framework/ui/PaintHelpers.h"

#include <QThreadPool>

#include <mutex>

namespace fw {

void KeepPaintFillsOnOneHelper()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (QThreadPool* pool = QThreadPool::globalInstance())
            pool->setMaxThreadCount(1);
    });
}

} // namespace fw
