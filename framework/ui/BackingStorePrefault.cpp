#include "framework/ui/BackingStorePrefault.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace fw {

namespace {

// Older kernels reject it; their pages then fault in one by one as before.
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;
#endif

void PopulatePages(const uchar* bytes, qsizetype count)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(bytes) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(bytes) + static_cast<std::uintptr_t>(count);
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

} // namespace

void PrefaultBackingStore(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    if (!store || store->size() == window.size() || window.size().isEmpty())
        return;
    store->resize(window.size());
    QPaintDevice* device = store->paintDevice();
    if (device && device->devType() == QInternal::Image) {
        // constBits: bits() could detach the store's image.
        const auto* image = static_cast<const QImage*>(device);
        PopulatePages(image->constBits(), image->sizeInBytes());
    }
    window.update();
}

} // namespace fw
