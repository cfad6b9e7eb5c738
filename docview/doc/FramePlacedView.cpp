/*
 * Reads and applies the placement of the frame a view lives in, and numbers that frame among its
 * document's frames. The frame and document come from the derived class and may be null, which
 * each method handles by itself.
 */
#include "docview/doc/FramePlacedView.h"

#include "framework/core/Document.h"
#include "framework/core/WindowPlacement.h"
#include "framework/ui/FrameWnd.h"
#include "framework/ui/View.h"

#include <algorithm>
#include <cstdint>
#include <vector>

uint32_t CFramePlacedView::FrameKey() const
{
    const fw::CFrameWnd* mine = PlacedFrame();
    const fw::CDocument* document = PlacedDocument();
    // Zero means no number: there is no frame or document, or the walk below does not reach the
    // frame.
    if (!mine || !document)
        return 0;
    std::vector<const fw::CFrameWnd*> frames;
    for (fw::POSITION pos = document->GetFirstViewPosition(); pos;) {
        const fw::CView* view = document->GetNextView(pos);
        const fw::CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        // Views sharing a frame count once. With views in frames A, A and B, A gets key 1 and B
        // gets key 2.
        if (!frame || std::find(frames.begin(), frames.end(), frame) != frames.end())
            continue;
        frames.push_back(frame);
        if (frame == mine)
            return static_cast<uint32_t>(frames.size());
    }
    return 0;
}

FramePlacement CFramePlacedView::GetFramePlacement() const
{
    FramePlacement placement;
    fw::WINDOWPLACEMENT wp;
    // Without a frame, or when its placement cannot be read, the caller receives a default
    // FramePlacement.
    if (const fw::CFrameWnd* frame = PlacedFrame(); frame && frame->GetWindowPlacement(&wp)) {
        placement.flags = wp.flags;
        placement.showCmd = wp.showCmd;
        placement.minPosition = wp.ptMinPosition;
        placement.maxPosition = wp.ptMaxPosition;
        placement.normalPosition = wp.rcNormalPosition;
    }
    return placement;
}

void CFramePlacedView::SetFramePlacement(const FramePlacement& placement)
{
    fw::CFrameWnd* frame = PlacedFrame();
    if (!frame)
        return;
    fw::WINDOWPLACEMENT wp;
    wp.flags = placement.flags;
    wp.showCmd = placement.showCmd;
    wp.ptMinPosition = placement.minPosition;
    wp.ptMaxPosition = placement.maxPosition;
    wp.rcNormalPosition = placement.normalPosition;
    frame->SetWindowPlacement(&wp);
}
