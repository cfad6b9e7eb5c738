#pragma once

#include "framework/core/Document.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kivtest {

// A view as a document sees it, without a window: it keeps every hint that
// reaches it and hands each, with its object, to `onUpdate` where a test
// looks closer. Views made without a window have no interface-layer view
// to show; a test that needs one to tell senders apart overrides AsView.
class DocumentViewStub : public fw::IDocumentView {
public:
    fw::CView* AsView() override { return nullptr; }
    void OnDocumentUpdate(fw::CView*, intptr_t hint, fw::CObject* info) override
    {
        hints.push_back(hint);
        if (onUpdate)
            onUpdate(hint, info);
    }
    void OnDocumentClosing() override
    {
        ++closings;
        if (onClosing)
            onClosing();
    }

    std::vector<intptr_t> hints;
    int closings = 0;
    std::function<void(intptr_t hint, fw::CObject* info)> onUpdate;
    std::function<void()> onClosing;
};

} // namespace kivtest
