/*
 * Answers message boxes from a queue of expectations and records each prompt shown. Expect and
 * ExpectText queue an answer by id or by text fragment; MessageBox compares the prompt with the
 * front expectation only, so order matters. Problems reports the unexpected, the unreadable and
 * the never shown. The queue, the records and the handler share one mutex.
 */
#include "framework/core/testing/ScriptedPrompt.h"

#include "framework/core/ExceptionReport.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace fw::test {

namespace {

bool IsBlank(const CString& text)
{
    const std::string& s = text.str();
    // Empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// What AfxMessageBox shows for an id whose string is missing. (Some
// prompts carry an id of their own with a text written in the code, so an
// id without a string is no fault by itself.)
bool IsMissingStringText(const ScriptedPrompt::Record& r)
{
    return r.msgId != 0 && r.text == FormatString(kIdpUnexpectedErrorText, CString(std::to_string(r.msgId)));
}

} // namespace

ScriptedPrompt& ScriptedPrompt::Expect(unsigned msgId, int answer)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back({msgId, CString(), answer});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::ExpectText(const CString& fragment, int answer)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back({0, fragment, answer});
    return *this;
}

int ScriptedPrompt::MessageBox(const CString& text, unsigned flags, unsigned msgId, unsigned help)
{
    // Starts as an unexpected prompt answered by its default button; a match below replaces both
    // the answer and the mark.
    Record r{text, flags, msgId, help, DefaultButtonAnswer(flags), false};
    std::function<void(const Record&)> onUnexpected;
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty()) {
            const Expectation& e = m_queue.front();
            // An id expectation ignores the text, and a fragment expectation ignores the id. If id
            // 5 is in front and id 7 is shown, nothing is popped: 7 gets its default answer and 5
            // still waits.
            const bool match = e.msgId != 0 ? e.msgId == msgId : text.Find(e.fragment) >= 0;
            if (match) {
                r.answer = e.answer;
                r.expected = true;
                m_queue.pop_front();
            }
        }
        m_records.push_back(r);
        // Copied under the lock but called after it is released, so the handler may use this
        // object, for instance to read Prompts, without deadlocking.
        if (!r.expected)
            onUnexpected = m_onUnexpected;
    }
    if (onUnexpected)
        onUnexpected(r);
    return r.answer;
}

void ScriptedPrompt::SetUnexpectedHandler(std::function<void(const Record&)> handler)
{
    std::lock_guard lock(m_mutex);
    m_onUnexpected = std::move(handler);
}

std::vector<ScriptedPrompt::Record> ScriptedPrompt::Prompts() const
{
    std::lock_guard lock(m_mutex);
    return m_records;
}

std::vector<ScriptedPrompt::Record> ScriptedPrompt::Unexpected() const
{
    std::lock_guard lock(m_mutex);
    std::vector<Record> out;
    for (const Record& r : m_records) {
        if (!r.expected)
            out.push_back(r);
    }
    // Copies in the order shown, which stay valid after a Reset.
    return out;
}

size_t ScriptedPrompt::PendingExpectations() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::string ScriptedPrompt::Describe(const Expectation& e)
{
    return e.msgId != 0 ? "id " + std::to_string(e.msgId) : "text \"" + e.fragment.str() + "\"";
}

std::string ScriptedPrompt::Problems() const
{
    std::lock_guard lock(m_mutex);
    std::string out;
    for (const Record& r : m_records) {
        if (!r.expected)
            out += "unexpected prompt " + std::to_string(r.msgId) + ": \"" + r.text.str() + "\"\n";
        // Expected or not, a prompt the user cannot read is a fault: an id
        // without a string, or an exception that carries no message.
        if (IsBlank(r.text) || r.msgId == kIdpNoErrorMessage || IsMissingStringText(r))
            out += "prompt " + std::to_string(r.msgId) + " has no text\n";
    }
    // What is still queued was never matched, so a test should ask once all its prompts have been
    // shown.
    for (const Expectation& e : m_queue)
        out += "expected prompt not shown: " + Describe(e) + "\n";
    return out;
}

void ScriptedPrompt::Reset()
{
    std::lock_guard lock(m_mutex);
    // The unexpected-prompt handler is kept; only expectations and records go.
    m_queue.clear();
    m_records.clear();
}

} // namespace fw::test
