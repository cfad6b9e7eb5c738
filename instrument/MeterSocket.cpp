#include "instrument/MeterSocket.h"

#include "common/base/SwapBytes.h"
#include "common/base/ZelException.h"
#include "framework/core/Cp932.h"
#include "framework/core/ParallelRun.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

FW_IMPLEMENT_DYNCREATE(CMeterSocket, CMeterInterface)

namespace {

int64_t SteadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A link exception without a text of its own gets the communication
// failure text.
void EnsureMessage(CZelException& e)
{
    fw::CString text;
    if (!e.GetErrorMessage(text) || text.IsEmpty())
        e.SetMessageId(CMeterInterface::kMsgCommFailure);
}

// A moment of less than a microsecond between two looks at a socket while
// a reply is waited for awake.
void PauseBriefly()
{
    for (int i = 0; i < 16; ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

} // namespace

CMeterSocket::CMeterSocket() : m_clock(SteadyNowMs)
{
    m_commandAnswered.fill(true);
    m_kind = kindLan;
    m_linkFlag = true;
}

CMeterSocket::~CMeterSocket()
{
    Close();
}

void CMeterSocket::SetClock(std::function<int64_t()> steadyMs)
{
    m_clock = steadyMs ? std::move(steadyMs) : std::function<int64_t()>(SteadyNowMs);
}

bool CMeterSocket::TimedOut(int64_t elapsedMs, double limitSeconds)
{
    // Whole seconds, half a second rounded away from zero.
    const double elapsedS = std::floor((static_cast<double>(elapsedMs) + 500.0) / 1000.0);
    return elapsedS > limitSeconds;
}

CZELSocket& CMeterSocket::Connection(int16_t address)
{
    if (address < 0 || address >= kSlots || !m_connections[address])
        throw CZelException(kErrSocket, fw::SocketErrorText(ENOTCONN).c_str());
    return *m_connections[address];
}

void CMeterSocket::Open()
{
    m_status = statusOk;
    m_open = false;
    for (int slot = 0; slot <= m_highestSlot; ++slot) {
        if (m_connections[slot])
            m_connections[slot]->Connect(m_connectTimeoutMs);
    }
    m_open = IsOk();
}

void CMeterSocket::SendAndRead(int16_t address, const fw::CString& command, const fw::CString& delimiter)
{
    Send(address, command, delimiter);
    ReadLine(address, delimiter);
}

void CMeterSocket::SendToList(const tagUNITLIST& list, const fw::CString& command, const fw::CString& delimiter)
{
    const int count = std::min<int>(list.count, tagUNITLIST::kMaxUnits);
    for (int i = 0; i < count; ++i)
        Send(list.address[i], command, delimiter);
}

bool CMeterSocket::SendChecked(int16_t address, const fw::CString& command, const fw::CString& delimiter)
{
    Send(address, command, delimiter);
    return true;
}

void CMeterSocket::Send(int16_t address, const fw::CString& command, const fw::CString& delimiter)
{
    std::string line = fw::cp932::ToCp932(command.view());
    line += delimiter == "CR LF" ? "\r\n" : "\r";
    // The line and its terminator must fit the 256-byte line of the
    // protocol; a longer command is refused whole rather than cut, since a
    // cut command would be a different command.
    if (line.size() + 1 > static_cast<size_t>(kLineBytes))
        throw CZelException(kErrTransfer, fw::Format(fw::LoadStringText(kMsgCommandTooLong).c_str(), command).c_str());
    CZELSocket& connection = Connection(address);
    DropBuffered();
    BringInStep(address, connection);
    if (m_waitMs > 0)
        fw::Clock().SleepMs(m_waitMs);
    m_lastSentAddress = -1;
    fw::SocketError error;
    // Until its reply has been read, the slot may hold it.
    m_mayHoldReply[static_cast<size_t>(address)] = true;
    const auto io = connection.Socket().Send(
        {reinterpret_cast<const uint8_t*>(line.data()), line.size()},
        static_cast<int>(m_replyTimeoutS * 1000.0 + 500.0), error);
    if (io == fw::TcpSocket::Io::Ok) {
        m_lastSentAddress = address;
        m_sentAt[static_cast<size_t>(address)] = std::chrono::steady_clock::now();
        m_commandAnswered[static_cast<size_t>(address)] = false;
        return;
    }
    m_status = statusLinkError;
    if (io == fw::TcpSocket::Io::TimedOut) {
        // Part of the line may have gone out: the unit's next reply is
        // nobody's.
        m_outOfStep[static_cast<size_t>(address)] = true;
        throw CZelException(kErrNoReply, kMsgCommFailure);
    }
    connection.Disconnect();
    throw CZelException(kErrSocket, error.text.c_str());
}

void CMeterSocket::BringInStep(int16_t address, CZELSocket& connection)
{
    bool& outOfStep = m_outOfStep[static_cast<size_t>(address)];
    if (outOfStep) {
        // The reply the last reader gave up on may come at any moment; on a
        // new connection it can never answer this command.
        connection.Disconnect();
        try {
            connection.Connect(m_connectTimeoutMs);
        } catch (CZelException&) {
            m_status = statusLinkError;
            throw;
        }
        outOfStep = false;
        m_mayHoldReply[static_cast<size_t>(address)] = false;
        return;
    }
    // A reply nobody read to its end would otherwise be taken as the reply
    // to this command. A slot whose reply was read needs no look: that
    // saves a system call per command.
    bool& mayHoldReply = m_mayHoldReply[static_cast<size_t>(address)];
    if (mayHoldReply)
        connection.Socket().DrainPending();
    mayHoldReply = false;
}

void CMeterSocket::DropBuffered()
{
    if (m_lastReadAddress >= 0 && m_lastReadAddress < kSlots && m_readPosition < m_byteCount)
        m_mayHoldReply[static_cast<size_t>(m_lastReadAddress)] = true;
    EmptyBuffer();
}

void CMeterSocket::NoteReplyTaken(int16_t address)
{
    if (m_readPosition >= m_byteCount)
        m_mayHoldReply[static_cast<size_t>(address)] = false;
}

void CMeterSocket::MarkOutOfStep(int16_t address, const CZelException& e)
{
    if (e.m_nErrorCode == kErrNoReply && address >= 0 && address < kSlots)
        m_outOfStep[static_cast<size_t>(address)] = true;
}

void CMeterSocket::EmptyBuffer()
{
    m_byteCount = 0;
    m_readPosition = 0;
}

void CMeterSocket::ClearInput()
{
    // What arrived is thrown away, and whatever of that reply is still on
    // its way must not answer the slot's next command.
    if (m_lastReadAddress >= 0 && m_lastReadAddress < kSlots)
        m_mayHoldReply[static_cast<size_t>(m_lastReadAddress)] = true;
    EmptyBuffer();
}

void CMeterSocket::RaiseReadFailure(CZELSocket& connection, const fw::SocketError& error)
{
    // The connection is gone; dropping it lets the next Open connect anew.
    connection.Disconnect();
    throw CZelException(kErrSocket, error.text.c_str());
}

int CMeterSocket::ReceiveRaw(int16_t address)
{
    return ReceiveWithin(address, 0);
}

int CMeterSocket::ReceiveWithin(int16_t address, int waitMs)
{
    CZELSocket& connection = Connection(address);
    if (address != m_lastReadAddress) {
        DropBuffered();
        m_lastReadAddress = address;
    }
    // Unread bytes move to the front so nothing received is lost.
    if (m_readPosition > 0) {
        std::memmove(m_receive.data(), m_receive.data() + m_readPosition, m_byteCount - m_readPosition);
        m_byteCount -= m_readPosition;
        m_readPosition = 0;
    }
    size_t got = 0;
    fw::SocketError error;
    const auto free = std::span<uint8_t>(m_receive).subspan(m_byteCount);
    switch (connection.Socket().Receive(free, got, error, waitMs)) {
    case fw::TcpSocket::Io::Ok:
        m_byteCount += static_cast<int>(got);
        return static_cast<int>(got);
    case fw::TcpSocket::Io::WouldBlock:
        return 0;
    default:
        RaiseReadFailure(connection, error);
    }
}

int CMeterSocket::NextWaitMs(ReplyWait& wait)
{
    // The clocks are read only once a wait is needed: a reply that is
    // there already costs no look at them.
    const auto now = std::chrono::steady_clock::now();
    const bool beginning = wait.since == kNotWaiting;
    if (beginning) {
        wait.since = m_clock();
        wait.began = now;
    }
    if (!wait.asleepAtOnce && now - wait.began < kAwakeWait) {
        PauseBriefly();
        return 0;
    }
    if (!beginning && TimedOut(m_clock() - wait.since, m_replyTimeoutS))
        throw CZelException(kErrNoReply, kMsgCommFailure);
    return kPollSliceMs;
}

bool CMeterSocket::SleepsForBusyCores()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_busyLookedAt >= kBusyLookEvery) {
        m_coresBusy = fw::OwnCoresBusy();
        m_busyLookedAt = now;
    }
    return m_coresBusy;
}

void CMeterSocket::NoteBytesCame(int16_t address, ReplyWait& wait)
{
    wait.since = kNotWaiting;
    const auto slot = static_cast<size_t>(address);
    if (std::exchange(m_commandAnswered[slot], true) || !wait.paced)
        return;
    m_paces[slot].Note(wait.asleepAtOnce, std::chrono::steady_clock::now() - m_sentAt[slot]);
}

bool CMeterSocket::TakeLineBytes()
{
    const uint8_t* bytes = m_receive.data();
    while (m_readPosition < m_byteCount) {
        // The plain bytes up to the next line end are taken in one piece.
        int end = m_readPosition;
        while (end < m_byteCount && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const size_t room = static_cast<size_t>(kReplyChars) - std::min<size_t>(m_line.size(), kReplyChars);
        const size_t take = std::min(static_cast<size_t>(end - m_readPosition), room);
        m_line.append(reinterpret_cast<const char*>(bytes + m_readPosition), take);
        m_readPosition += static_cast<int>(take);
        if (m_readPosition < end)
            return true;  // the rest of the long line is the next read's
        if (m_readPosition >= m_byteCount)
            return false;
        if (bytes[m_readPosition++] == '\r')
            continue;
        // An empty line is a reply only when nothing follows it yet; its LF
        // is consumed either way, so the next read cannot find the same
        // empty line again.
        if (!m_line.empty() || m_readPosition >= m_byteCount)
            return true;
    }
    return false;
}

void CMeterSocket::ReadLine(int16_t address, const fw::CString& delimiter)
{
    SetReplyText({});
    try {
        Connection(address);  // raises for a slot without a unit
        if (address != m_lastReadAddress) {
            DropBuffered();
            m_lastReadAddress = address;
        }
        m_line.clear();
        ReplyWait wait;
        wait.asleepAtOnce = m_paces[static_cast<size_t>(address)].NextAsleepAtOnce() || SleepsForBusyCores();
        // Right after its command a slot's reply is not there yet: a wait
        // that sleeps at once sleeps in its first receive, without a vain
        // look first.
        int waitMs = 0;
        if (m_lastSentAddress == address && m_readPosition >= m_byteCount && wait.asleepAtOnce)
            waitMs = NextWaitMs(wait);
        m_lastSentAddress = -1;
        for (;;) {
            if (m_readPosition >= m_byteCount) {
                EmptyBuffer();
                if (ReceiveWithin(address, waitMs) == 0) {
                    waitMs = NextWaitMs(wait);
                    continue;
                }
            }
            NoteBytesCame(address, wait);
            waitMs = 0;
            if (TakeLineBytes())
                break;
        }
        SetReplyBytes(m_line);
        NoteReplyTaken(address);
    } catch (CZelException& e) {
        m_status = statusLinkError;
        MarkOutOfStep(address, e);
        EnsureMessage(e);
        throw;
    }
}

int CMeterSocket::ReadBlock(int16_t address, std::span<uint8_t> buffer, bool swap)
{
    return ReadAtLeast(address, buffer, buffer.size(), swap);
}

int CMeterSocket::ReadStreamHead(int16_t address, std::span<uint8_t> buffer, size_t least, bool swap)
{
    return ReadAtLeast(address, buffer, std::min(least, buffer.size()), swap);
}

int CMeterSocket::ReadAtLeast(int16_t address, std::span<uint8_t> buffer, size_t least, bool swap)
{
    if (buffer.size() > static_cast<size_t>(INT_MAX))
        throw std::length_error("CMeterSocket::ReadBlock: block too large");
    try {
        CZELSocket& connection = Connection(address);
        size_t total = 0;
        // Bytes the line reader already took off the socket belong to this
        // block when they came from the same unit.
        if (address == m_lastReadAddress && m_readPosition < m_byteCount) {
            total = std::min<size_t>(buffer.size(), m_byteCount - m_readPosition);
            std::memcpy(buffer.data(), m_receive.data() + m_readPosition, total);
            m_readPosition += static_cast<int>(total);
        }
        if (m_readPosition >= m_byteCount)
            EmptyBuffer();
        ReplyWait wait;
        const bool longBlock = buffer.size() >= kLongBlockBytes;
        wait.asleepAtOnce =
            longBlock || m_paces[static_cast<size_t>(address)].PrefersAsleep() || SleepsForBusyCores();
        wait.paced = !longBlock;
        // Right after its command a long block has not come yet: the wait
        // sleeps in its first receive without a vain look first.
        int waitMs = 0;
        if (longBlock && total == 0 && m_lastSentAddress == address)
            waitMs = NextWaitMs(wait);
        m_lastSentAddress = -1;
        // A word is never split between two reads, so that each swaps whole.
        const auto more = [&] { return total < least || (swap && total % 2 != 0 && total < buffer.size()); };
        while (more()) {
            size_t got = 0;
            fw::SocketError error;
            switch (connection.Socket().Receive(buffer.subspan(total), got, error, waitMs)) {
            case fw::TcpSocket::Io::Ok:
                total += got;
                NoteBytesCame(address, wait);
                waitMs = 0;
                break;
            case fw::TcpSocket::Io::WouldBlock:
                waitMs = NextWaitMs(wait);
                break;
            default:
                RaiseReadFailure(connection, error);
            }
        }
        if (swap)
            SwapBytes16(buffer.data(), static_cast<int>(total));
        if (address != m_lastReadAddress || m_readPosition >= m_byteCount)
            m_mayHoldReply[static_cast<size_t>(address)] = false;
        return static_cast<int>(total);
    } catch (CZelException& e) {
        m_status = statusLinkError;
        MarkOutOfStep(address, e);
        if (e.m_nErrorCode == kErrNoReply)
            e.SetMessageId(kMsgCommFailure);
        EnsureMessage(e);
        throw;
    }
}

int CMeterSocket::WaitForData(int16_t address, int seconds, bool raise)
{
    if (address == m_lastReadAddress && m_readPosition < m_byteCount)
        return m_byteCount - m_readPosition;
    const int64_t start = m_clock();
    for (;;) {
        const int got = ReceiveRaw(address);
        if (got > 0)
            return got;
        if (TimedOut(m_clock() - start, seconds)) {
            if (raise) {
                m_outOfStep[static_cast<size_t>(address)] = true;
                throw CZelException(kErrNoReply, kMsgCommFailure);
            }
            return 0;
        }
        Connection(address).Socket().WaitReadable(kPollSliceMs);
    }
}

int CMeterSocket::HasData(int16_t address)
{
    return DataArrivesWithin(address, 0);
}

int CMeterSocket::DataArrivesWithin(int16_t address, int waitMs)
{
    if (address < 0 || address >= kSlots || !m_connections[address])
        return 0;
    if (address == m_lastReadAddress && m_readPosition < m_byteCount)
        return 1;
    return m_connections[address]->Socket().WaitReadable(std::max(waitMs, 0)) > 0 ? 1 : 0;
}

int CMeterSocket::IsUnitPresent(int16_t address)
{
    return address >= 0 && address < kSlots && m_connections[address] ? 1 : 0;
}

void CMeterSocket::SetSlot(int slot, uint32_t ipAddress, int port)
{
    if (slot < 0 || slot >= kSlots)
        return;
    std::lock_guard lock(m_connectionsMutex);
    m_connections[slot].reset();
    m_outOfStep[static_cast<size_t>(slot)] = false;
    m_mayHoldReply[static_cast<size_t>(slot)] = false;
    m_paces[static_cast<size_t>(slot)].Reset();
    if (slot == m_lastReadAddress) {
        EmptyBuffer();
        m_lastReadAddress = -1;
    }
    if (ipAddress != 0) {
        m_connections[slot] = std::make_unique<CZELSocket>(ipAddress, port);
        m_highestSlot = std::max(m_highestSlot, slot);
        return;
    }
    if (slot == m_highestSlot) {
        m_highestSlot = -1;
        for (int s = slot - 1; s >= 0; --s) {
            if (m_connections[s]) {
                m_highestSlot = s;
                break;
            }
        }
    }
}

void CMeterSocket::Close()
{
    {
        std::lock_guard lock(m_connectionsMutex);
        for (int slot = m_highestSlot; slot >= 0; --slot)
            m_connections[slot].reset();
    }
    m_highestSlot = -1;
    EmptyBuffer();
    m_lastReadAddress = -1;
    // Nothing is connected any more; the next user must open it again.
    m_open = false;
}

void CMeterSocket::Reopen()
{
    struct Remembered {
        uint32_t address = 0;
        int port = 0;
    };
    std::array<Remembered, kSlots> remembered{};
    const int highest = m_highestSlot;
    for (int slot = 0; slot <= highest; ++slot) {
        if (m_connections[slot])
            remembered[slot] = {m_connections[slot]->GetAddress(), m_connections[slot]->GetPort()};
    }
    Close();
    for (int slot = 0; slot <= highest; ++slot) {
        if (remembered[slot].address != 0)
            SetSlot(slot, remembered[slot].address, remembered[slot].port);
    }
    Open();
}

void CMeterSocket::Interrupt()
{
    std::lock_guard lock(m_connectionsMutex);
    for (const auto& connection : m_connections) {
        if (connection)
            connection->Socket().Interrupt();
    }
}
