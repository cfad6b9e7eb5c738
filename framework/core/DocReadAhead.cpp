#include "framework/core/DocReadAhead.h"

#include "framework/core/Document.h"

#include <utility>

namespace fw {

CDocReadAhead::CDocReadAhead(std::unique_ptr<CDocument> document, const CString& path)
    : m_document(std::move(document)), m_path(path)
{
    m_read = std::async(std::launch::async, [this] {
        CPromptHoldScope hold(m_prompts);
        return m_document->ReadDocumentFile(m_path);
    });
}

std::unique_ptr<CDocument> CDocReadAhead::Finish(bool& read)
{
    m_read.wait();
    m_prompts.Replay();
    read = m_read.get();
    return std::move(m_document);
}

} // namespace fw
