#pragma once

// The LAN link: one TCP connection per slot, up to 15; the unit address is
// the slot index. Command lines end with CR LF (delimiter text "CR LF") or
// CR; reply lines end with LF (CR ignored, empty lines before a reply
// skipped). Time-outs count whole seconds since the last byte taken: a read
// gives up when the elapsed time, rounded to seconds, is greater than the
// limit (30 s lets about 30.5 s pass).
//
// Beyond the bare protocol, this link never loses or shifts data:
//   * bytes that may still belong to an earlier command (its reply was not
//     wholly read, a read failed, or unread bytes were thrown away) are
//     drained before the next command is sent, so a late reply never
//     answers the next command; a slot whose last reply was read to its end
//     sends at once;
//   * a connection whose reader gave up is out of step: a reply may still be
//     on its way, so the next command goes out on a new connection;
//   * an empty reply line consumes its line end;
//   * a raw block first takes what the line reader had already buffered;
//   * a command too long for the 256-byte line is refused, not cut;
//   * a connection the unit closed is reported (code 13) and reconnected by
//     the next Open, instead of being polled until the time-out.

#include "instrument/MeterInterface.h"
#include "instrument/ReplyPace.h"
#include "instrument/ZELSocket.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CZelException;

class CMeterSocket : public CMeterInterface {
    FW_DECLARE_DYNCREATE(CMeterSocket)
public:
    static constexpr int kSlots = 15;
    static constexpr int kReceiveBytes = 5024;
    static constexpr int kLineBytes = 256;         // command, line end and NUL
    static constexpr int kDefaultPort = 50000;
    static constexpr double kDefaultReplyTimeoutS = 30.0;
    static constexpr int kPollSliceMs = 100;
    // How long a wait that looks first looks before it sleeps; whether a
    // slot's replies are waited for that way or asleep at once is learnt
    // from their times (CReplyPace).
    static constexpr std::chrono::microseconds kAwakeWait = CReplyPace::kAwakeWait;
    // A read of a block this long or longer waits asleep at once, whatever
    // the slot's replies do: its bytes take longer to make and to move than
    // a wait awake lasts (kAwakeWait is 6 KiB at a gigabit), and looking
    // awake for them would only spend the processor.
    static constexpr size_t kLongBlockBytes = 8192;
    // How often a wait that would look awake asks whether the cores this
    // process may run on are all busy (OwnCoresBusy reads a file of the
    // system).
    static constexpr std::chrono::milliseconds kBusyLookEvery{100};
    static constexpr unsigned kMsgCommandTooLong = 3990;

    CMeterSocket();
    ~CMeterSocket() override;

    void Open() override;
    void SendAndRead(int16_t address, const fw::CString& command, const fw::CString& delimiter) override;
    void SendToList(const tagUNITLIST& list, const fw::CString& command, const fw::CString& delimiter) override;
    void Send(int16_t address, const fw::CString& command, const fw::CString& delimiter) override;
    void ReadLine(int16_t address, const fw::CString& delimiter) override;
    int ReadBlock(int16_t address, std::span<uint8_t> buffer, bool swap) override;
    int ReadStreamHead(int16_t address, std::span<uint8_t> buffer, size_t least, bool swap) override;
    bool SendChecked(int16_t address, const fw::CString& command, const fw::CString& delimiter) override;
    int HasData(int16_t address) override;
    int DataArrivesWithin(int16_t address, int waitMs) override;
    int IsUnitPresent(int16_t address) override;
    void Reopen() override;
    void SetReplyTimeout(int seconds) override { m_replyTimeoutS = seconds; }
    void Close() override;
    void Interrupt() override;
    // Throws away what has arrived; the rest of that reply, should it
    // still come, is drained before the slot's next command.
    void ClearInput() override;

    // Receives what has arrived on the slot (at most kReceiveBytes) into the
    // line buffer; 0 when nothing is there.
    virtual int ReceiveRaw(int16_t address);
    // ReceiveRaw until bytes come or `seconds` passed; then 10001 with
    // `raise`, else 0. The bytes stay readable by ReadLine.
    virtual int WaitForData(int16_t address, int seconds, bool raise);
    // Replaces the slot's connection by an unconnected one to the address
    // (0: the slot becomes empty). Slots outside 0..14 are ignored.
    virtual void SetSlot(int slot, uint32_t ipAddress, int port);

    // Whether the slot's replies are now waited for asleep from the start
    // (see CReplyPace).
    bool IsWaitedAsleepAtOnce(int16_t address) const
    {
        return address >= 0 && address < kSlots && m_paces[static_cast<size_t>(address)].PrefersAsleep();
    }
    double GetReplyTimeout() const { return m_replyTimeoutS; }
    int GetHighestSlot() const { return m_highestSlot; }
    void SetConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    // Steady milliseconds for the time-outs; tests may put in their own.
    void SetClock(std::function<int64_t()> steadyMs);

    // The whole-second rule: elapsed rounded to seconds exceeds the limit.
    static bool TimedOut(int64_t elapsedMs, double limitSeconds);

private:
    CZELSocket& Connection(int16_t address);
    [[noreturn]] void RaiseReadFailure(CZELSocket& connection, const fw::SocketError& error);
    // A wait for the next bytes of a reply. `since` is on the link's clock
    // for the time-out; kNotWaiting until the wait begins.
    static constexpr int64_t kNotWaiting = INT64_MIN;
    struct ReplyWait {
        int64_t since = kNotWaiting;
        std::chrono::steady_clock::time_point began;
        bool asleepAtOnce = true;  // or looking for kAwakeWait first
        // Whether its first bytes time the slot's replies: a long block's
        // take longer to make (kLongBlockBytes) and say nothing of them.
        bool paced = true;
    };
    // Reads into `buffer` until at least `least` bytes (and, with `swap`,
    // whole 16-bit words) are there, taking what more has come up to the
    // whole buffer; the bytes read.
    int ReadAtLeast(int16_t address, std::span<uint8_t> buffer, size_t least, bool swap);
    // How long the next receive of a wait may sleep for bytes: one poll
    // slice, or 0 in the first moments (kAwakeWait) of a wait that looks
    // awake first, after a pause. Raises 10001 once the reply time-out has
    // passed since the wait began.
    int NextWaitMs(ReplyWait& wait);
    // Whether a wait that the slot's pace would have look awake sleeps at
    // once: where the process's cores are all busy the look spends a core
    // that the unit's side or the other work needs, and the reply comes no
    // sooner for it; what the pace learnt stays for when cores are free.
    bool SleepsForBusyCores();
    // ReceiveRaw, sleeping up to `waitMs` in the receive for bytes to come.
    int ReceiveWithin(int16_t address, int waitMs);
    // Bytes came: a wait that was under way ends; the first bytes of a
    // reply to a command time the way its wait went.
    void NoteBytesCame(int16_t address, ReplyWait& wait);
    // Notes a slot whose reply did not come in time (or came cut).
    void MarkOutOfStep(int16_t address, const CZelException& e);
    // Before a command: a slot out of step gets a new connection, one that
    // may hold an earlier reply loses what arrived unasked.
    void BringInStep(int16_t address, CZELSocket& connection);
    // Empties the line buffer; bytes still unread in it leave their slot
    // with a reply that may go on.
    void DropBuffered();
    void EmptyBuffer();
    // Moves the buffered bytes of the reply line being read into m_line
    // (line ends and CRs dropped, empty lines before a reply skipped, at most
    // kReplyChars kept); true when the line is complete.
    bool TakeLineBytes();
    // After a read that went well: the slot's reply is over when nothing
    // of it is left in the line buffer.
    void NoteReplyTaken(int16_t address);

    std::array<std::unique_ptr<CZELSocket>, kSlots> m_connections;
    // Held where a slot's connection is made or dropped, and by Interrupt,
    // which another thread calls while a step uses the link.
    std::mutex m_connectionsMutex;
    std::array<bool, kSlots> m_outOfStep{};
    std::array<bool, kSlots> m_mayHoldReply{};
    // How each slot's replies are waited for; a new or reset slot is
    // waited for asleep at once until both ways have been timed.
    std::array<CReplyPace, kSlots> m_paces;
    // When the slot's last command went, and whether bytes of its reply
    // have come since.
    std::array<std::chrono::steady_clock::time_point, kSlots> m_sentAt{};
    std::array<bool, kSlots> m_commandAnswered{};
    // The last answer of OwnCoresBusy and when it was asked.
    bool m_coresBusy = false;
    std::chrono::steady_clock::time_point m_busyLookedAt{};
    std::array<uint8_t, kReceiveBytes> m_receive{};
    std::string m_line;  // the reply line being read; its storage is kept

    double m_replyTimeoutS = kDefaultReplyTimeoutS;
    int m_byteCount = 0;
    int m_readPosition = 0;
    int m_highestSlot = -1;
    int m_lastReadAddress = -1;  // slot whose bytes the line buffer holds
    int m_lastSentAddress = -1;  // slot of the last command, until a read
    int m_connectTimeoutMs = CZELSocket::kConnectTimeoutMs;
    std::function<int64_t()> m_clock;
};
