/*
 * Runs the command and reply exchanges of one unit over a link it does not own. An exchange first
 * loads this unit's waits into the link, then sends or reads with its address and delimiter; reads
 * end by looking for "ERR" in the reply and turning it into an exception. The calls that only send
 * also store the command in a text shared by the whole process, from which a later read names it
 * in an error. A link has to be set first, since Link() throws without one.
 */
#include "instrument/ZELMeter.h"

#include "common/base/ZelException.h"
#include "framework/core/Archive.h"
#include "framework/core/Cp932.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <cstdlib>
#include <limits>
#include <mutex>

FW_IMPLEMENT_SERIAL(CZELMeter, fw::CObject, 1)

namespace {

std::mutex g_lastCommandMutex;
fw::CString g_lastCommand;

} // namespace

CZELMeter::CZELMeter() = default;

void CZELMeter::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_address;
    else
        ar >> m_address;
}

CMeterInterface& CZELMeter::Link() const
{
    if (!m_link)
        throw CZelException(kErrUnitAbsent, kMsgUnitNotFound);
    return *m_link;
}

void CZELMeter::RememberCommand(const fw::CString& command)
{
    std::lock_guard lock(g_lastCommandMutex);
    // Cut to 253 bytes, so an error report can show less than was sent; the sending calls pass the
    // uncut command to the link.
    g_lastCommand = fw::CString(fw::cp932::Truncate(command.view(), kLastCommandBytes));
}

fw::CString CZELMeter::LastCommand()
{
    // The lock covers the copy into the return value, so a command stored by another thread cannot
    // change the text while it is being read.
    std::lock_guard lock(g_lastCommandMutex);
    return g_lastCommand;
}

float CZELMeter::GetNoValue() const
{
    return std::numeric_limits<float>::infinity();
}

void CZELMeter::FillValues(float* values, int row, int count, float value)
{
    if (!values || row < 0 || count <= 0)
        return;
    // A row is four floats wide: row 2 with count 3 writes elements 8 to 10. A count above 4 runs
    // on into the next row, and the size of the array is the caller's to ensure.
    for (int i = 0; i < count; ++i)
        values[row * 4 + i] = value;
}

int CZELMeter::SetWaitMs(int ms)
{
    const int old = m_waitMs;
    m_waitMs = ms;
    return old;
}

int CZELMeter::SetWait2(int value)
{
    const int old = m_wait2;
    m_wait2 = value;
    return old;
}

void CZELMeter::Close()
{
    try {
        Disconnect();
    } catch (...) {
        // Closing is the way out of a failure; it never adds one.
    }
}

void CZELMeter::Disconnect()
{
    // Cleared before the link is closed, so the unit counts as unconnected even when closing
    // throws.
    m_connected = false;
    if (m_link)
        m_link->Close();
}

void CZELMeter::SetAddress(int16_t address)
{
    m_address = address;
    // The connected state belonged to the unit at the old address; dropping it makes the next
    // ConnectIfNeeded identify the unit again.
    Disconnect();
}

void CZELMeter::ResetLink()
{
    Link().Reserved1();
}

void CZELMeter::SelectLink()
{
    Link().Reserved2(m_address);
}

void CZELMeter::ReleaseLink()
{
    Link().Reserved4(m_address);
}

void CZELMeter::CheckPresent()
{
    // A missing unit is thrown with message 0 and caught just below, so that it and the same code
    // raised by Link() leave by one path, with the flag cleared and the message set. Other codes
    // pass on with the flag as it was.
    try {
        if (!Link().IsUnitPresent(m_address))
            throw CZelException(kErrUnitAbsent, 0u);
        SetConnected();
    } catch (CZelException& e) {
        if (e.m_nErrorCode != kErrUnitAbsent)
            throw;
        m_connected = false;
        e.SetMessageId(kMsgUnitNotFound);
        throw;
    }
}

void CZELMeter::ConnectIfNeeded()
{
    if (m_connected)
        return;
    // The link is opened, then reopened if it is not in order, and only then used to identify the
    // unit. Nothing here sets m_connected and Identify is empty in this class, so these steps
    // repeat on each call until SetConnected is called elsewhere.
    CMeterInterface& link = Link();
    if (!link.IsOpen())
        link.Open();
    if (!link.IsOk())
        link.Reopen();
    Identify();
}

bool CZELMeter::Open(bool raise)
{
    // With `raise` the failure goes to the caller, otherwise it is shown and answered with false.
    // An absent unit gets a text with its address in both cases. Exceptions of types other than
    // CZelException pass through either way.
    try {
        ConnectIfNeeded();
        return true;
    } catch (CZelException& e) {
        if (e.m_nErrorCode == kErrUnitAbsent) {
            const fw::CString text = fw::FormatString(kMsgUnitNotFound, fw::Format("%d", m_address));
            e.SetMessage(text.c_str());
            if (raise)
                throw;
            fw::AfxMessageBox(text, fw::MB_ICONSTOP);
            return false;
        }
        if (raise)
            throw;
        fw::CString text;
        if (e.GetErrorMessage(text) && !text.IsEmpty())
            fw::AfxMessageBox(fw::CString(fw::cp932::Truncate(text.view(), kMaxShownMessage)), fw::MB_ICONSTOP);
        return false;
    }
}

int CZELMeter::ParseErrorCode(const fw::CString& reply)
{
    const int at = reply.Find("ERR");
    if (at < 0)
        return -1;
    // Only what the reply holds: a short reply gives fewer digits, not a
    // read past its end.
    const fw::CString digits = reply.Mid(at + 4, 3);
    // The offset of 4 skips "ERR" and one separator: "ERR 012" gives 12. atoi answers 0 without
    // digits, so a bare "ERR" still counts as error 0 and not as the -1 of a reply without an
    // error.
    return std::atoi(digits.c_str());
}

void CZELMeter::CheckErr(const fw::CString& command)
{
    const int code = ParseErrorCode(Link().GetReply());
    if (code < 0)
        return;
    const fw::CString text = fw::Format(fw::LoadStringText(kMsgUnitError).c_str(), command, code);
    // The unit's number is added to a base, which keeps it apart from the program's own small
    // codes such as kErrUnitAbsent.
    throw CZelException(kZelErrorUnitReply + code, text.c_str());
}

void CZELMeter::ReadReplyText(fw::CString& text)
{
    CMeterInterface& link = Link();
    // Set again before each exchange, because another instrument on the same link may have left
    // its own waits there.
    link.SetWaitMs(m_waitMs);
    link.ReadLine(m_address, m_delimiter);
    // Filled before the error check, so the caller has the reply line even when the check throws.
    text = link.GetReply();
    // The shared last-command text is fetched only for an error report.
    if (ParseErrorCode(link.GetReply()) >= 0)
        CheckErr(LastCommand());
}

void CZELMeter::ReadReply()
{
    CMeterInterface& link = Link();
    link.SetWaitMs(m_waitMs);
    link.ReadLine(m_address, m_delimiter);
    // The shared last-command text is fetched only for an error report.
    if (ParseErrorCode(link.GetReply()) >= 0)
        CheckErr(LastCommand());
}

void CZELMeter::SendToList2(const tagUNITLIST& list, const fw::CString& first, const fw::CString& second)
{
    const fw::CString joined(fw::cp932::Truncate((first + second).view(), kCommandBytes));
    SendToList(list, joined);
}

void CZELMeter::SendToList(const tagUNITLIST& list, const fw::CString& command)
{
    RememberCommand(command);
    CMeterInterface& link = Link();
    link.SetWait2(m_wait2);
    link.SendToList(list, command, m_delimiter);
}

void CZELMeter::Send(const fw::CString& command)
{
    RememberCommand(command);
    CMeterInterface& link = Link();
    link.SetWait2(m_wait2);
    link.Send(m_address, command, m_delimiter);
}

void CZELMeter::CommandExpectCount(const fw::CString& command, int expectedCount)
{
    Command(command);
    // Reached only when the reply held no error, since Command throws first; a unit error is
    // therefore never reported as a wrong count.
    if (Link().GetTransferCount() != expectedCount)
        throw CZelException(CMeterInterface::kErrTransfer, CMeterInterface::kMsgCommFailure);
}

void CZELMeter::Query(const fw::CString& command, fw::CString& reply)
{
    CMeterInterface& link = Link();
    link.SetWaitMs(m_waitMs);
    link.SetWait2(m_wait2);
    link.SendAndRead(m_address, command, m_delimiter);
    reply = link.GetReply();
    // The command is handed over directly, so the error names it whatever other instruments have
    // stored meanwhile.
    CheckErr(command);
}

void CZELMeter::SendQuery(const fw::CString& command)
{
    RememberCommand(command);
    CMeterInterface& link = Link();
    link.SetWaitMs(m_waitMs);
    link.SetWait2(m_wait2);
    link.Send(m_address, command, m_delimiter);
}

void CZELMeter::Command(const fw::CString& command)
{
    fw::CString ignored;
    Query(command, ignored);
}
