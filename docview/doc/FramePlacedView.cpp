#include "docview/doc/FramePlacedView.h"

#include "framework/core/WindowPlacement.h"
#include "framework/ui/FrameWnd.h"

#include <cstdint>

uint32_t CFramePlacedView::FrameKey() const
{
    // Views of one frame share the key; a view without a frame has its own.
    const void* frame = PlacedFrame();
    const auto key = reinterpret_cast<uintptr_t>(frame ? frame : static_cast<const void*>(this));
    return static_cast<uint32_t>(key ^ (key >> 32));
}

FramePlacement CFramePlacedView::GetFramePlacement() const
{
    FramePlacement placement;
    fw::WINDOWPLACEMENT wp;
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
