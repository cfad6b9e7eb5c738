#pragma once

// Questions that nobody is there to see (a headless run, the desktop ending
// the session): each takes its default button, or the answer given for its
// string id where the default would work against the situation, and every
// answer is written to the log.

#include "framework/core/Services.h"

#include <map>

namespace fw {

class CAnsweringPrompt final : public IPrompt {
public:
    int MessageBox(const CString& text, unsigned flags, unsigned msgId, unsigned help = 0) override;
    void SetAnswer(unsigned msgId, int answer) { m_answers[msgId] = answer; }

private:
    std::map<unsigned, int> m_answers;
};

} // namespace fw
