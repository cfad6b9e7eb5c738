#pragma once

// The widget of a document's child window. Qt tells a widget's owner of its
// end before it destroys the widget's children, and the frame's object goes
// right then: the views inside would die after their frame, and each view
// that leaves its document retitles the windows that remain, walking
// through windows already gone. So the views go first, while the frame is
// still whole, as child windows went before their parent on the original's
// platform. (The floating panels keep their views as members, which go with
// the panel's object; they keep the plain bridge.)

#include "framework/ui/FrameWnd.h"
#include "framework/ui/WndBridge.h"

namespace fw {

// Destroys the views inside `frame` (those whose nearest frame it is),
// innermost first.
void DestroyViewsInside(CFrameWnd& frame);

template <class Base> class FrameBridge : public WndBridge<Base> {
public:
    template <class... A>
    explicit FrameBridge(CFrameWnd* frame, A&&... args) : WndBridge<Base>(frame, std::forward<A>(args)...), m_frame(frame)
    {
    }
    // Not when the frame's own destructor takes the widget: the widget has
    // left the frame by then.
    ~FrameBridge() override
    {
        if (CWnd::FromWidget(this) == this->Owner())
            m_frame->Guard([&] { DestroyViewsInside(*m_frame); });
    }

private:
    CFrameWnd* m_frame;
};

} // namespace fw
