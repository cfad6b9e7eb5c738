#pragma once

// Message boxes kept instead of shown: work on a helper thread must not
// open a window. A CPromptHoldScope keeps those its thread asks for, each
// answered with its default button; Replay shows them later, in order,
// through the prompt of the thread that calls it.

#include "framework/core/CString.h"
#include "framework/core/Services.h"

#include <vector>

namespace fw {

class CHeldPrompts {
public:
    void Replay();
    bool IsEmpty() const { return m_boxes.empty(); }

private:
    friend class CPromptHoldScope;
    struct Box {
        CString text;
        unsigned flags;
        unsigned msgId;
        unsigned help;
    };
    std::vector<Box> m_boxes;
};

// For its lifetime, Prompt() on this thread keeps the boxes in `into`.
class CPromptHoldScope {
public:
    explicit CPromptHoldScope(CHeldPrompts& into);
    ~CPromptHoldScope();
    CPromptHoldScope(const CPromptHoldScope&) = delete;
    CPromptHoldScope& operator=(const CPromptHoldScope&) = delete;

    // The keeping prompt while a scope is alive on this thread, else null.
    static IPrompt* Current();

private:
    class Keeper;
    CHeldPrompts& m_into;
    CPromptHoldScope* m_outer;
};

} // namespace fw
