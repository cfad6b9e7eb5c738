/*
 * Each thread points to its innermost living hold scope; the one shared Keeper stores a box
 * through that pointer and answers at once. Scopes nest, each restoring the one before it, so they
 * must end in reverse order.
 */
#include "framework/core/PromptHold.h"

namespace fw {

namespace {

thread_local CPromptHoldScope* t_hold = nullptr;

} // namespace

class CPromptHoldScope::Keeper final : public IPrompt {
public:
    int MessageBox(const CString& text, unsigned flags, unsigned msgId, unsigned help) override
    {
        t_hold->m_into.m_boxes.push_back({text, flags, msgId, help});
        return DefaultButtonAnswer(flags);
    }
};

CPromptHoldScope::CPromptHoldScope(CHeldPrompts& into) : m_into(into), m_outer(t_hold)
{
    t_hold = this;
}

CPromptHoldScope::~CPromptHoldScope()
{
    t_hold = m_outer;
}

IPrompt* CPromptHoldScope::Current()
{
    static Keeper keeper;
    return t_hold ? &keeper : nullptr;
}

void CHeldPrompts::Replay()
{
    // Moved out first, so a box held during the replay can't disturb the loop.
    std::vector<Box> boxes = std::move(m_boxes);
    m_boxes.clear();
    for (const Box& box : boxes)
        Prompt().MessageBox(box.text, box.flags, box.msgId, box.help);
}

} // namespace fw
