/*
 * Turns exceptions into the text a user reads and shows it. Errno values become Windows-style
 * causes, causes become string-table ids, and ids become messages naming the file. Framework
 * exceptions give their text through GetErrorMessage, and MessageOf puts that text, a caller's
 * default and texts by kind in order of preference for exceptions of other types too. An empty
 * message means nothing is to be shown, which is how a cancelled operation stays silent. The throw
 * helpers at the end raise these types by value.
 */
#include "framework/core/Exceptions.h"

#include "framework/core/ExceptionReport.h"

#include "framework/core/Cp932.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <cerrno>
#include <new>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CException, CObject)
FW_IMPLEMENT_DYNAMIC(CSimpleException, CException)
FW_IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
FW_IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
FW_IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
FW_IMPLEMENT_DYNAMIC(CUserException, CException)
FW_IMPLEMENT_DYNAMIC(CArchiveException, CException)
FW_IMPLEMENT_DYNAMIC(CFileException, CException)

// ---------------------------------------------------------------- CException

bool CException::GetErrorMessage(CString& text, unsigned* helpContext) const
{
    // The output is cleared even on failure, so a caller that reuses a string never shows an older
    // message by mistake.
    text.Empty();
    if (helpContext)
        *helpContext = 0;
    return false;
}

namespace {

// An id of 0 means the caller gave no default. An entry that exists but is empty counts as
// missing, so that no blank box comes up.
bool HasText(unsigned id)
{
    CString text;
    return id != 0 && LoadString(id, text) && !text.IsEmpty();
}

// The text for an exception of `e`'s kind that carries no message.
unsigned KindMessageId(const std::exception& e)
{
    // The three tested classes are siblings under CSimpleException, so the order of the tests does
    // not matter. Every other type ends at the unexpected-error text.
    if (dynamic_cast<const CInvalidArgException*>(&e))
        return kIdpInvalidArg;
    if (dynamic_cast<const CNotSupportedException*>(&e))
        return kIdpNotSupported;
    if (dynamic_cast<const CResourceException*>(&e))
        return kIdpResourceNotFound;
    return kIdpUnexpectedError;
}

// The message of `e` and the string id it came from (0 when the text is
// the exception's own).
CString MessageOf(const std::exception& e, unsigned defaultId, unsigned& id)
{
    id = 0;
    // Must come before the default is looked at. Otherwise a cancelled operation would be reported
    // with the text of `defaultId`.
    if (dynamic_cast<const CUserException*>(&e))
        return {};
    const auto* fwe = dynamic_cast<const CException*>(&e);
    if (fwe) {
        CString text;
        unsigned help = 0;
        // A true result with an empty text is possible, since SetMessageText(nullptr) leaves one,
        // so both are tested. A full disk arrives here with its name filled in and `help` 61730; a
        // CSimpleException leaves `help` at 0.
        if (fwe->GetErrorMessage(text, &help) && !text.IsEmpty()) {
            id = help;
            return text;
        }
    } else if (dynamic_cast<const std::bad_alloc*>(&e)) {
        // Returns ahead of the default, so running out of memory is named as such whatever the
        // caller passed.
        id = kIdpOutOfMemory;
        return LoadStringText(kIdpOutOfMemory);
    }
    if (HasText(defaultId)) {
        id = defaultId;
        return LoadStringText(defaultId);
    }
    // Reached when neither the exception nor the default has a text. A specific kind, such as a
    // missing resource (61478), wins over the words from what().
    id = KindMessageId(e);
    if (id != kIdpUnexpectedError)
        return LoadStringText(id);
    // A foreign exception's own words say at least where it came from; a
    // framework exception's would only be its class name.
    const char* words = fwe ? nullptr : e.what();
    if (words && *words)
        return FormatString(kIdpUnexpectedErrorText, CString(words));
    return LoadStringText(kIdpUnexpectedError);
}

} // namespace

// Falls back in the same order as MessageOf: own text, default, text by kind. A
// CInvalidArgException without a message and with `defaultId` 0 shows 61476.
int CException::ReportError(unsigned mb, unsigned defaultId) const
{
    CString text;
    unsigned help = 0;
    if (GetErrorMessage(text, &help) && !text.IsEmpty())
        return Prompt().MessageBox(text, mb, help, help); // help is the text's id when it has one
    return AfxMessageBox(HasText(defaultId) ? defaultId : KindMessageId(*this), mb);
}

// The pointer refers to m_what, so it holds only until the next call on this object or the
// object's end. Loading and copying the text may throw, which must not leave a noexcept function;
// the literal in the handler needs no allocation.
const char* CException::what() const noexcept
{
    try {
        CString text;
        if (GetErrorMessage(text))
            m_what = text.str();
        else
            m_what = GetRuntimeClass()->name;
        return m_what.c_str();
    } catch (...) {
        return "fw::CException";
    }
}

// ---------------------------------------------------------- CSimpleException

bool CSimpleException::GetErrorMessage(CString& text, unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    // The table is asked once. A failed lookup is remembered as well: m_bInitialized becomes true
    // while m_bLoaded stays false, and later calls return false without another search.
    if (!m_bInitialized) {
        CString loaded;
        m_bLoaded = LoadString(m_nResourceID, loaded);
        m_strMessage = m_bLoaded ? CString(cp932::Truncate(loaded.str(), kMaxMessageBytes)) : CString();
        m_bInitialized = true;
    }
    if (!m_bLoaded) {
        text.Empty();
        return false;
    }
    text = m_strMessage;
    return true;
}

// With both flags set, GetErrorMessage never loads m_nResourceID over this text. A null pointer
// still counts as loaded, so the message exists but is empty.
void CSimpleException::SetMessageText(const char* text)
{
    m_strMessage = text ? CString(cp932::Truncate(text, kMaxMessageBytes)) : CString();
    m_bInitialized = true;
    m_bLoaded = true;
}

void CSimpleException::SetMessageResource(unsigned id)
{
    m_nResourceID = id;
    // Clearing this flag is what makes the next GetErrorMessage load the new entry; changing the
    // id alone would leave the old text in use.
    m_bInitialized = false;
    m_bLoaded = false;
    m_strMessage.Empty();
}

// ------------------------------------------------------------ CUserException

bool CUserException::GetErrorMessage(CString& text, unsigned* helpContext) const
{
    text.Empty();
    if (helpContext)
        *helpContext = 0;
    return false;
}

// Overridden because the base version would go on to the default or the text by kind when
// GetErrorMessage returns false.
int CUserException::ReportError(unsigned, unsigned) const
{
    return 0;
}

// ---------------------------------------------------------- CArchiveException

bool CArchiveException::GetErrorMessage(CString& text, unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    unsigned id = 0;
    // The message speaks of the operation tried, not of the archive's mode: readOnly gives the
    // write text, writeOnly the read text. The cause `none` and unknown numbers keep id 0 and so
    // have no message.
    switch (m_cause) {
    case genericException: case endOfFile: case badIndex: case badClass: case badSchema:
        id = kIdpBadFormat;
        break;
    case readOnly: // a write to a loading archive
        id = kIdpUnexpectedWrite;
        break;
    case writeOnly: // a read from a storing archive
        id = kIdpUnexpectedRead;
        break;
    default:
        break;
    }
    text.Empty();
    if (!id)
        return false;
    text = FormatString(id, m_strFileName);
    if (helpContext)
        *helpContext = id;
    return !text.IsEmpty();
}

// ------------------------------------------------------------- CFileException

int CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EISDIR: case EROFS: return accessDenied;
    case ESPIPE: case EINVAL: return badSeek;
    case EIO: return hardIO;
    case EBUSY: case ETXTBSY: case EWOULDBLOCK: return sharingViolation;
    case ENOSPC: case EDQUOT: case EFBIG: return diskFull;
    default: return genericException;
    }
}

// Windows' numbers for the same failures, which some callers test.
int CFileException::OsErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case ENOENT: return 2;                          // ERROR_FILE_NOT_FOUND
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3; // ERROR_PATH_NOT_FOUND
    case EMFILE: case ENFILE: return 4;             // ERROR_TOO_MANY_OPEN_FILES
    case EACCES: case EPERM: case EISDIR: return 5; // ERROR_ACCESS_DENIED
    case EROFS: return kOsErrorWriteProtect;        // ERROR_WRITE_PROTECT
    case ESPIPE: case EINVAL: return 25;            // ERROR_SEEK
    case EIO: return 1117;                          // ERROR_IO_DEVICE
    case EBUSY: case ETXTBSY: case EWOULDBLOCK: return 32; // ERROR_SHARING_VIOLATION
    case ENOSPC: case EDQUOT: case EFBIG: return 112; // ERROR_DISK_FULL
    default: return -1;
    }
}

// ENOSPC, for example, gives cause diskFull (13) and system error 112. An errno in neither table
// gives genericException and -1, and m_errno still keeps the exact value.
CFileException CFileException::FromErrno(int err, const CString& fileName)
{
    CFileException e(CauseFromErrno(err), OsErrorFromErrno(err), fileName);
    e.m_errno = err;
    return e;
}

bool CFileException::GetErrorMessage(CString& text, unsigned* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    unsigned id = 0;
    // These are the read-side texts, so accessDenied gives 61731. `none` and removeCurrentDir have
    // no entry and return false, which sends the reporting functions on to their fallbacks.
    switch (m_cause) {
    case fileNotFound: case badPath: id = kIdpInvalidFileName; break;
    case accessDenied: id = kIdpAccessDeniedRead; break;
    case diskFull: id = kIdpDiskFull; break;
    case genericException: case invalidFile: case badSeek: case hardIO: case sharingViolation:
    case lockViolation: case tooManyOpenFiles: case directoryFull: case endOfFile:
        id = kIdpUnexpectedRead;
        break;
    default: break;
    }
    text.Empty();
    if (!id)
        return false;
    text = FormatString(id, m_strFileName);
    if (helpContext)
        *helpContext = id;
    return !text.IsEmpty();
}

bool CFileException::GetWriteErrorMessage(CString& text) const
{
    // Starting from the write text means every cause gets an id here, even `none`. Only the path,
    // access and disk-full causes replace it; accessDenied becomes 61732.
    unsigned id = kIdpUnexpectedWrite;
    switch (m_cause) {
    case fileNotFound: case badPath: id = kIdpInvalidFileName; break;
    case accessDenied: id = kIdpAccessDeniedWrite; break;
    case diskFull: id = kIdpDiskFull; break;
    default: break;
    }
    text = FormatString(id, m_strFileName);
    return !text.IsEmpty();
}

// ------------------------------------------------------------------- helpers

void ReportException(const std::exception& e, unsigned defaultId)
{
    // Framework exceptions go through the virtual ReportError, so a class can change its own
    // report, as CUserException does by showing nothing.
    if (auto* fwe = dynamic_cast<const CException*>(&e)) {
        fwe->ReportError(MB_OK, defaultId);
        return;
    }
    unsigned id = 0;
    const CString text = MessageOf(e, defaultId, id);
    Prompt().MessageBox(text, MB_OK, id, 0);
}

CString ExceptionMessage(const std::exception& e, unsigned defaultId)
{
    unsigned id = 0;
    return MessageOf(e, defaultId, id);
}

void ReportFailedStep(const std::exception& e, unsigned frameId, const CString& what)
{
    unsigned id = 0;
    // No default is passed, so a failure without words of its own is described by its kind inside
    // the frame.
    const CString text = MessageOf(e, 0, id);
    if (text.IsEmpty())
        return; // the user cancelled, or was already told
    // The prompt keeps the id of the failure's own text, by which it is
    // known; the frame only names the step.
    Prompt().MessageBox(FormatString(frameId, what, text), MB_ICONEXCLAMATION, id, 0);
}

void ThrowArchiveException(int cause, const CString& fileName)
{
    throw CArchiveException(cause, fileName);
}

void ThrowFileException(int cause, int osError, const CString& fileName)
{
    throw CFileException(cause, osError, fileName);
}

// Pass errno as it was right after the failed call, since later calls may overwrite it.
void ThrowFileErrno(int err, const CString& fileName)
{
    throw CFileException::FromErrno(err, fileName);
}

void ThrowUserException()
{
    throw CUserException();
}

// This and the next two helpers set no string id, so m_nResourceID stays 0 and KindMessageId can
// supply the wording.
void ThrowInvalidArgException()
{
    throw CInvalidArgException();
}

void ThrowNotSupportedException()
{
    throw CNotSupportedException();
}

void ThrowResourceException()
{
    throw CResourceException();
}

} // namespace fw
