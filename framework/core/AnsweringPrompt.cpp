/*
 * Answers message boxes without showing them, by a preset answer or the default button, and logs
 * each one to stderr.
 */
#include "framework/core/AnsweringPrompt.h"

#include <cstdio>

namespace fw {

namespace {

const char* AnswerName(int answer)
{
    switch (answer) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
    }
}

} // namespace

int CAnsweringPrompt::MessageBox(const CString& text, unsigned flags, unsigned msgId, unsigned)
{
    // Id 0 stands for a text without a string id, so no preset answer is looked up for it.
    const auto given = msgId != 0 ? m_answers.find(msgId) : m_answers.end();
    const int answer = given != m_answers.end() ? given->second : DefaultButtonAnswer(flags);
    std::fprintf(stderr, "[prompt %u] %s -> %s\n", msgId, text.c_str(), AnswerName(answer));
    return answer;
}

} // namespace fw
