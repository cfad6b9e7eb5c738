#include "framework/ui/FrameBridge.h"

#include "framework/ui/FrameWnd.h"
#include "framework/ui/View.h"

#include <QPointer>

#include <vector>

namespace fw {

void DestroyViewsInside(CFrameWnd& frame)
{
    QWidget* widget = frame.Widget();
    if (!widget)
        return;
    // Qt lists children after their parents: from the list's end, a view
    // holding views of its own goes after them.
    std::vector<QPointer<QWidget>> inside;
    for (QWidget* w : widget->findChildren<QWidget*>())
        if (auto* view = dynamic_cast<CView*>(CWnd::FromWidget(w)); view && view->GetParentFrame() == &frame)
            inside.emplace_back(w);
    for (auto it = inside.rbegin(); it != inside.rend(); ++it)
        if (CWnd* view = CWnd::FromWidget(it->data()))
            view->DestroyWindow();
}

} // namespace fw
