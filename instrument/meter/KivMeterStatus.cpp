// Status queries, small control words and raw block transfers of the
// control unit.

#include "instrument/meter/KivMeter.h"

#include "common/base/ZelException.h"
#include "framework/core/Format.h"
#include "instrument/meter/ReplyFields.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Character position at which the second total begins in a "CUN" reply.
constexpr int kSecondTotalOffset = 9;

// The integer at the start of `text`; false when none is there.
bool LeadingInt(const char* text, int& value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // No digits at the start means no number, while text after the digits is ignored. The range
    // test matters where long is wider than int.
    if (end == text || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

// Does not return, so callers can use the checked reply directly after the test that leads here.
void CKivMeter::RaiseInvalidReply(unsigned messageId) const
{
    throw CZelException(kErrInvalid, messageId);
}

void CKivMeter::QueryStatus()
{
    fw::CString reply;
    Query("STA1", reply);
    TakeStatus(reply);
}

// Takes a status reply without asking for it, so the request must have gone out before;
// QueryStatus does both.
void CKivMeter::ReadStatus()
{
    fw::CString reply;
    ReadReplyText(reply);
    TakeStatus(reply);
}

// The counterpart of QueryRecordingState for a request already sent. Text without a leading number
// gives 0 in both.
int CKivMeter::ReadRecordingState()
{
    fw::CString reply;
    ReadReplyText(reply);
    return std::atoi(reply.c_str());
}

void CKivMeter::TakeStatus(const fw::CString& reply)
{
    // A reply without any comma is reported as a communication failure, not as an invalid reply.
    if (reply.Find(',') < 0)
        throw CZelException(kErrInvalid, CMeterInterface::kMsgCommFailure);
    // State, medium mode and the optional status word; a reply of another
    // form is no state at all.
    std::vector<int> values;
    // Parsing finishes before any member is assigned, so a malformed reply leaves the previous
    // status in place.
    if (!ParseIntFields(reply, 2, 3, values))
        RaiseInvalidReply();
    m_state = values[0];
    m_cardStatus = values[1];
    // With a two-field reply such as "3,1" the earlier status word is kept.
    if (values.size() > 2)
        m_programValue = values[2];
}

int CKivMeter::QueryRecordingState()
{
    fw::CString reply;
    Query("STA10", reply);
    return std::atoi(reply.c_str());
}

void CKivMeter::SendTrigger()
{
    Command("TRG");
}

void CKivMeter::SendExternalTrigger()
{
    Command("ETG");
}

void CKivMeter::SetUnitTotals(int first, int second)
{
    Command(fw::Format("CUN %d,%d", first, second));
}

// Selector 0 asks for both totals, 1 for the first and 2 for the second. Both are set to -1
// beforehand, so a total not asked for or not readable never shows an old value.
void CKivMeter::QueryUnitTotals(int selector)
{
    m_unitTotals[0] = -1;
    m_unitTotals[1] = -1;
    fw::CString reply;
    Query(fw::Format("CUN %d?", selector), reply);
    int v = 0;
    if ((selector == 0 || selector == 1) && LeadingInt(reply.c_str(), v))
        m_unitTotals[0] = v;
    if ((selector == 0 || selector == 2) && reply.GetLength() > kSecondTotalOffset &&
        LeadingInt(reply.c_str() + kSecondTotalOffset, v))
        m_unitTotals[1] = v;
}

// Counts from 1, unlike the array; any other number gives -1, as does a total that was not
// received.
int CKivMeter::GetUnitTotal(int which) const
{
    return which == 1 ? m_unitTotals[0] : which == 2 ? m_unitTotals[1] : -1;
}

void CKivMeter::SetCardMode(char mode)
{
    Command(fw::Format("CFM%c", mode));
}

char CKivMeter::QueryCardMode()
{
    fw::CString reply;
    Query("CFM?", reply);
    // An empty reply gives the null character.
    return reply.IsEmpty() ? '\0' : reply[0];
}

// --------------------------------------------------------------- blocks

int CKivMeter::ReadExactBlock(std::span<uint8_t> buffer, bool swap)
{
    Link().SetWaitMs(m_waitMs);
    return Link().ReadBlock(m_address, buffer, swap);
}

int CKivMeter::ReadDataBlock(std::span<uint8_t> buffer, int count, int size)
{
    // Widened before multiplying: 70000 items of 70000 bytes would overflow an int and could slip
    // past the size check. The check also precedes the command, so a refused call requests no
    // data.
    const int64_t bytes = static_cast<int64_t>(count) * size;
    // The block must fit the caller's buffer, whatever the count asks for.
    if (count < 0 || size < 0 || bytes > static_cast<int64_t>(buffer.size()))
        fw::ThrowInvalidArgException();
    Link().SetWaitMs(m_waitMs);
    Send(fw::Format("BDT%d", count));
    return ReadExactBlock(buffer.first(static_cast<size_t>(bytes)), m_swap != 0);
}

// Sends no command, unlike ReadDataBlock, so the data must already have been requested.
int CKivMeter::ReadMoreBlock(std::span<uint8_t> buffer, int count, int size)
{
    const int64_t bytes = static_cast<int64_t>(count) * size;
    if (count < 0 || size < 0 || bytes > static_cast<int64_t>(buffer.size()))
        fw::ThrowInvalidArgException();
    return ReadExactBlock(buffer.first(static_cast<size_t>(bytes)), m_swap != 0);
}

int CKivMeter::ReadBlock(std::span<uint8_t> buffer, int bytes)
{
    if (bytes < 0 || static_cast<size_t>(bytes) > buffer.size())
        fw::ThrowInvalidArgException();
    return ReadExactBlock(buffer.first(static_cast<size_t>(bytes)), m_swap != 0);
}

// `least` is the minimum handed to the link and must fit the buffer; the whole buffer is offered
// for reading.
int CKivMeter::ReadStreamHead(std::span<uint8_t> buffer, int least)
{
    if (least < 0 || static_cast<size_t>(least) > buffer.size())
        fw::ThrowInvalidArgException();
    Link().SetWaitMs(m_waitMs);
    return Link().ReadStreamHead(m_address, buffer, static_cast<size_t>(least), m_swap != 0);
}

int CKivMeter::ReadHistogramBlock(std::span<uint8_t> buffer, int number, int words)
{
    const int64_t bytes = static_cast<int64_t>(words) * 4;
    if (words < 0 || bytes > static_cast<int64_t>(buffer.size()))
        fw::ThrowInvalidArgException();
    Link().SetWaitMs(m_waitMs);
    Send(fw::Format("HDB%d", number));
    // Histogram words take four bytes and are read without swapping, whatever m_swap says. The
    // division turns the byte count into words: 1024 bytes give 256.
    return ReadExactBlock(buffer.first(static_cast<size_t>(bytes)), false) / 4;
}

void CKivMeter::ReadLastSampleIndex()
{
    int value = 0;
    // A reply is read only when channels are on; otherwise every index becomes 0.
    if (HasChannelsOn()) {
        fw::CString reply;
        ReadReplyText(reply);
        int v = 0;
        // Turns a count into the index of the last sample, 500 into 499. A count of 0 or an
        // unreadable reply leaves 0.
        if (LeadingInt(reply.c_str(), v) && v - 1 >= 0)
            value = v - 1;
    }
    std::fill(m_lastSampleIndexes.begin(), m_lastSampleIndexes.end(), value);
}
