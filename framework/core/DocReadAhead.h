#pragma once

// A document read on a helper thread while the interface thread goes on:
// the program's start reads the document named on its command line while
// it makes its main window. The document belongs to no template and has no
// window until the open it was read for takes it up (Finish); what the
// reading asked the user is held on its thread and shown by Finish, on the
// thread that calls it, whose windows repaint while it waits.

#include "framework/core/CString.h"
#include "framework/core/PromptHold.h"

#include <atomic>
#include <future>
#include <memory>

namespace fw {

class CDocument;

class CDocReadAhead {
public:
    // Reads `path` into `document`, whose BeginOpen has succeeded, on a
    // thread of its own; std::system_error when no thread can be started.
    // `asked` (what BeginOpen said) is shown first.
    CDocReadAhead(std::unique_ptr<CDocument> document, const CString& path, CHeldPrompts asked = {});
    // Waits for the reading (the future's own end); a document not taken
    // up goes with it.
    ~CDocReadAhead() = default;
    CDocReadAhead(const CDocReadAhead&) = delete;
    CDocReadAhead& operator=(const CDocReadAhead&) = delete;

    const CString& GetPath() const { return m_path; }
    // Waits for the reading, shows what it asked, rethrows what escaped it,
    // and hands the document over; `read` tells whether the reading
    // succeeded (ReadDocumentFile's answer).
    std::unique_ptr<CDocument> Finish(bool& read);

private:
    // Declared before the reading, which uses them, so that they outlive it.
    std::unique_ptr<CDocument> m_document;
    CString m_path;
    CHeldPrompts m_prompts;
    // Set once the reading has ended, however it ended.
    std::atomic<bool> m_ended{false};
    std::future<bool> m_read;
};

} // namespace fw
