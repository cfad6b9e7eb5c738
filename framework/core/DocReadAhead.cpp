#include "framework/core/DocReadAhead.h"

#include "framework/core/Document.h"

#include <utility>

namespace fw {

CDocReadAhead::CDocReadAhead(std::unique_ptr<CDocument> document, const CString& path)
    : m_document(std::move(document)), m_path(path)
{
    m_thread = std::thread([this] {
        CPromptHoldScope hold(m_prompts);
        try {
            m_read = m_document->ReadDocumentFile(m_path);
        } catch (...) {
            m_escaped = std::current_exception();
        }
    });
}

CDocReadAhead::~CDocReadAhead() { Wait(); }

void CDocReadAhead::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::unique_ptr<CDocument> CDocReadAhead::Finish(bool& read)
{
    Wait();
    m_prompts.Replay();
    if (m_escaped)
        std::rethrow_exception(std::exchange(m_escaped, nullptr));
    read = m_read;
    return std::move(m_document);
}

} // namespace fw
