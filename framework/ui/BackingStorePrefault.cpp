#include "framework/ui/BackingStorePrefault.h"

#include "framework/core/Prefault.h"

#include <QBackingStore>
#include <QImage>
#include <QWidget>

namespace fw {

void PrefaultBackingStore(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    if (!store || store->size() == window.size() || window.size().isEmpty())
        return;
    store->resize(window.size());
    QPaintDevice* device = store->paintDevice();
    if (device && device->devType() == QInternal::Image) {
        // constBits: bits() could detach the store's image; its pages are
        // the store's own, about to be painted.
        const auto* image = static_cast<const QImage*>(device);
        PrefaultPages(const_cast<uchar*>(image->constBits()), static_cast<std::size_t>(image->sizeInBytes()));
    }
    window.update();
}

} // namespace fw
