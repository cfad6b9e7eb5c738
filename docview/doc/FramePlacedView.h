#pragma once

// A view whose document keeps its frame window's placement in its file:
// the key, the placement and its application all go through the frame the
// view lives in. The key is the frame's number among the document's frames
// (1 for the first), so that saving a document twice writes the same bytes. Every view of a document that remembers its windows
// derives from it beside fw::CView.

#include "docbase/doc/FramePlacement.h"

namespace fw {
class CDocument;
class CFrameWnd;
}

class CFramePlacedView : public IPlacedView {
public:
    uint32_t FrameKey() const final;
    FramePlacement GetFramePlacement() const final;
    void SetFramePlacement(const FramePlacement& placement) final;

protected:
    // The frame window the view lives in; null while it has none.
    virtual fw::CFrameWnd* PlacedFrame() const = 0;
    // The document whose file keeps the placement; null while it has none.
    virtual fw::CDocument* PlacedDocument() const = 0;
};
