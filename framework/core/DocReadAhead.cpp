#include "framework/core/DocReadAhead.h"

#include "framework/core/Document.h"
#include "framework/core/Message.h"

#include <utility>

namespace fw {

CDocReadAhead::CDocReadAhead(std::unique_ptr<CDocument> document, const CString& path, CHeldPrompts asked)
    : m_document(std::move(document)), m_path(path), m_prompts(std::move(asked))
{
    m_read = std::async(std::launch::async, [this] {
        // Told last, once the held prompts are complete and whatever the
        // reading returns or throws.
        struct Ended {
            CDocReadAhead& ahead;
            ~Ended()
            {
                ahead.m_ended = true;
                WakeRepaintingWait();
            }
        } ended{*this};
        CPromptHoldScope hold(m_prompts);
        return m_document->ReadDocumentFile(m_path);
    });
}

std::unique_ptr<CDocument> CDocReadAhead::Finish(bool& read)
{
    // The main window made meanwhile is shown and painted, not left blank
    // for as long as a long record takes.
    WaitRepainting([this] { return m_ended.load(); });
    m_read.wait();
    m_prompts.Replay();
    read = m_read.get();
    return std::move(m_document);
}

} // namespace fw
