#pragma once

// The pictures in the frame windows' title bars. A frame made from a
// resource id (the main window's, a document type's) shows the icon of
// that id, as the windows of the platform this layer stands in for did; the
// program says where those icons come from.

#include <QIcon>

namespace fw {

class IWindowIcons {
public:
    virtual ~IWindowIcons() = default;
    // The icon of resource `id`; a null icon when the program has none.
    virtual QIcon IconOf(unsigned id) const = 0;
};

} // namespace fw
