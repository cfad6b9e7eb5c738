/*
 * The question is recorded first, so the number `answer` receives counts the current one; while
 * `answer` is set, `answers` stays unused.
 */
#include "tests/support/link/ContinueQuestionStub.h"

namespace kivtest {

bool ContinueQuestionStub::Ask(const fw::CString& message, int limit)
{
    asked.push_back(message.str());
    seconds.push_back(limit);
    if (answer)
        return answer(static_cast<int>(asked.size()));
    if (answers.empty())
        return otherwise;
    const bool next = answers.front();
    answers.erase(answers.begin());
    return next;
}

} // namespace kivtest
