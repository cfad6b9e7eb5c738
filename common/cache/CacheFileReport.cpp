/*
 * Both report functions end in Keep, which counts the error and either tells it or stores it in
 * the thread's one pending report. Scopes only move that report's depth, so each must end on the
 * thread that began it.
 */
#include "common/cache/CacheFileReport.h"

#include "framework/core/ExceptionReport.h"

namespace {

// Per thread: the storing of samples may run beside the interface thread.
struct PendingReport {
    int depth = 0;
    int32_t errors = 0;
    bool kept = false;
    bool hasText = false;
    fw::CString text;
    unsigned help = 0;
};

PendingReport& Pending()
{
    thread_local PendingReport pending;
    return pending;
}

void Tell(bool hasText, const fw::CString& text, unsigned help)
{
    if (hasText)
        fw::Prompt().MessageBox(text, fw::MB_OK, help, help);
    else
        fw::AfxMessageBox(fw::kIdpUnexpectedError, fw::MB_OK);
}

void Keep(bool hasText, const fw::CString& text, unsigned help)
{
    PendingReport& pending = Pending();
    // Counted even when the text is dropped, and never reset, since scopes measure by difference.
    ++pending.errors;
    if (pending.depth == 0) {
        Tell(hasText, text, help);
        return;
    }
    if (pending.kept)
        return;
    pending.kept = true;
    pending.hasText = hasText;
    pending.text = text;
    pending.help = help;
}

} // namespace

CCacheReportScope::CCacheReportScope()
    : m_errorsBefore(Pending().errors)
{
    ++Pending().depth;
}

CCacheReportScope::~CCacheReportScope()
{
    PendingReport& pending = Pending();
    // An inner scope ending (depth 2 to 1) leaves the kept error to the outer one.
    if (--pending.depth > 0 || !pending.kept)
        return;
    // Cleared before telling, so that a later scope can keep its own error even if Tell throws.
    pending.kept = false;
    try {
        Tell(pending.hasText, pending.text, pending.help);
    } catch (...) {
        // A report that failed must not escape a destructor.
    }
}

void ReportCacheFileError(const fw::CException& e)
{
    fw::CString text;
    unsigned help = 0;
    const bool hasText = e.GetErrorMessage(text, &help);
    Keep(hasText, text, help);
}

void ReportCacheFileText(const fw::CString& text) { Keep(true, text, 0); }

// With 5 errors at the start and 7 now, this gives 2.
int32_t CCacheReportScope::GetErrorCount() const { return Pending().errors - m_errorsBefore; }
