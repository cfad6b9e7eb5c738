/*
 * Answers each request for a desktop service with the object installed in its slot, or with a
 * static default when the slot is empty. The accessors look the slot up on every call, so an
 * installation takes effect at the next use; Prompt first asks for a prompt held for the current
 * thread. The message box functions, TickCount and CWaitCursor go through these accessors and thus
 * follow whatever is installed.
 */
#include "framework/core/Services.h"

#include "framework/core/AnsweringPrompt.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/PromptHold.h"
#include "framework/core/OptionalSlot.h"
#include "framework/core/StringTable.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace fw {

// A specialization has to be declared before anything instantiates it, so these stand ahead of
// Current and the accessors.
template <> constexpr const char* kOptionalSlot<IPrompt> = "without a desktop a message takes its default button";
template <> constexpr const char* kOptionalSlot<IStatus> = "without a status bar a status text goes nowhere";
template <> constexpr const char* kOptionalSlot<IClock> = "the system's clock serves where no other is installed";
template <> constexpr const char* kOptionalSlot<IWaitCursor> = "without a desktop there is no cursor to change";

namespace {

class SilentStatus final : public IStatus {
public:
    void SetText(const CString&) override {}
    void Clear() override {}
    void Beep() override {}
};

class RealClock final : public IClock {
public:
    int64_t SteadyMs() override
    {
        using namespace std::chrono;
        // The epoch of steady_clock is arbitrary: only differences between two readings mean
        // anything.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    time_t Now() override { return std::time(nullptr); }
    void SleepMs(int ms) override
    {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
};

class NoWaitCursor final : public IWaitCursor {
public:
    void Begin() override {}
    void End() override {}
};

CAnsweringPrompt g_defaultPrompt;
SilentStatus g_defaultStatus;
RealClock g_defaultClock;
NoWaitCursor g_defaultCursor;

template <class T> T& Current(T& fallback)
{
    T* p = Optional<T>();
    return p ? *p : fallback;
}

} // namespace

int DefaultButtonAnswer(unsigned flags)
{
    // Rows follow the MB_ type numbers 0 to 5, columns the button positions; short rows repeat
    // their last button as filler. MB_YESNO | MB_DEFBUTTON2 is 0x104: row 4, column 1, so IDNO.
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},             // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},     // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},   // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},        // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},            // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},  // MB_RETRYCANCEL
    };
    static constexpr int kCount[] = {1, 2, 3, 3, 2, 2};
    unsigned type = flags & MB_TYPEMASK;
    // The mask lets through 0 to 15, but the table ends at 5; higher types are answered like
    // MB_OK.
    if (type > 5)
        type = 0;
    // Moves the default-button bits down to a zero-based position: 0x200 becomes 2. With
    // MB_OKCANCEL, which has two buttons, that is out of range and ends as IDOK.
    int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
    // A default beyond the buttons falls back to the first, as the system did.
    if (index >= kCount[type])
        index = 0;
    return kButtons[type][index];
}

IPrompt& Prompt()
{
    // Work on a helper thread keeps its boxes for the thread that waits on it.
    if (IPrompt* held = CPromptHoldScope::Current())
        return *held;
    return Current<IPrompt>(g_defaultPrompt);
}
IStatus& Status() { return Current<IStatus>(g_defaultStatus); }
IClock& Clock() { return Current<IClock>(g_defaultClock); }
IWaitCursor& WaitCursor() { return Current<IWaitCursor>(g_defaultCursor); }

IPrompt* InstallPrompt(IPrompt* service) { return Install<IPrompt>(service); }
IStatus* InstallStatus(IStatus* service) { return Install<IStatus>(service); }
IClock* InstallClock(IClock* service) { return Install<IClock>(service); }
IWaitCursor* InstallWaitCursor(IWaitCursor* service) { return Install<IWaitCursor>(service); }

int AfxMessageBox(unsigned id, unsigned flags, unsigned help)
{
    CString text;
    // A prompt whose string is missing still tells that something failed,
    // and which prompt it was.
    if (!LoadString(id, text) || text.IsEmpty())
        text = FormatString(kIdpUnexpectedErrorText, CString(std::to_string(id)));
    return Prompt().MessageBox(text, flags, id, help);
}

int AfxMessageBox(const CString& text, unsigned flags, unsigned help)
{
    return Prompt().MessageBox(text, flags, 0, help);
}

uint32_t TickCount()
{
    // Keeps the low 32 bits, which wrap after about 49.7 days. Unsigned subtraction still gives
    // the elapsed time across the wrap: 5 - 0xFFFFFFFB is 10.
    return static_cast<uint32_t>(static_cast<uint64_t>(Clock().SteadyMs()));
}

// The cursor object is remembered so that End reaches the one that got Begin, even if another is
// installed meanwhile; it must outlive this scope.
CWaitCursor::CWaitCursor() : m_cursor(&WaitCursor())
{
    m_cursor->Begin();
}

CWaitCursor::~CWaitCursor()
{
    m_cursor->End();
}

void CWaitCursor::Restore()
{
    // Keeps Begin and End paired for implementations that count.
    m_cursor->End();
    m_cursor->Begin();
}

} // namespace fw
