/*
 * Checks the emulator from the bottom up: first the framing of received bytes into command lines
 * and the lookup of a command's word, both called directly, then whole units reached over loopback
 * TCP. The TCP tests compare replies byte for byte, and read what the wire does not show from the
 * unit's transcript and state. Faults are switched on in the unit before the command they are to
 * hit is sent.
 */
#include "tests/emulator/Emulator.h"
#include "tests/emulator/LineSplitter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A bare client, so the emulator is checked without the program's link.
class RawClient {
public:
    explicit RawClient(uint16_t port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    ~RawClient() { ::close(m_fd); }

    // MSG_NOSIGNAL makes a send to a closed connection fail the check instead of ending the test
    // process with SIGPIPE. The ASSERT leaves only this helper; the calling test runs on.
    void Send(const std::string& bytes) { ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size())); }

    // Reads until `count` bytes came, the peer closed, or `limit` passed.
    std::string Read(size_t count, std::chrono::milliseconds limit = 2000ms)
    {
        std::string out;
        // One deadline covers the whole call, so a reply that trickles in piece by piece cannot
        // stretch the limit.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (out.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p{m_fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            char buf[4096];
            // Never takes more than was asked for: surplus bytes stay in the socket for the next
            // Read.
            const ssize_t got = ::recv(m_fd, buf, std::min(sizeof buf, count - out.size()), 0);
            // 0 is the peer's orderly close, and a receive error counts as closed too. Running out
            // of time leaves m_closed as it was.
            if (got <= 0) {
                m_closed = true;
                break;
            }
            out.append(buf, static_cast<size_t>(got));
        }
        return out;
    }
    bool Closed() const { return m_closed; }

private:
    int m_fd = -1;
    bool m_closed = false;
};

// Feeds `bytes` in pieces to one splitter, which must carry an unfinished line from piece to
// piece. The cuts are ascending offsets: {2, 4, 7} turns "VER\r\nSTA1\r\n" into "VE", "R\r",
// "\nST" and "A1\r\n".
std::vector<std::string> Split(const std::string& bytes, const std::vector<size_t>& cuts)
{
    kivemu::LineSplitter splitter;
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t cut : cuts) {
        splitter.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + from, cut - from, lines);
        from = cut;
    }
    splitter.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + from, bytes.size() - from, lines);
    return lines;
}

TEST(LineSplitter, FramesCommandsAsTheUnitsReceiverDoes)
{
    struct Row {
        const char* name;
        std::string bytes;
        std::vector<size_t> cuts;
        std::vector<std::string> lines;
    };
    // Each command is filled up with blanks to 64 bytes: 5 + 59 and 8 + 56. The blanks after RES
    // run straight into SET1;4 and must not become part of it.
    const std::string padded = "RES\r\n" + std::string(59, ' ') + "SET1;4\r\n" + std::string(56, ' ');
    const std::vector<Row> rows = {
        {"crlf", "RES\r\nSET1;4\r\n", {}, {"RES", "SET1;4"}},
        {"cr_only", "RES\rSET1;4\r", {}, {"RES", "SET1;4"}},
        {"usb_blank_padding_to_64", padded, {}, {"RES", "SET1;4"}},
        {"split_inside_word_and_line_end", "VER\r\nSTA1\r\n", {2, 4, 7}, {"VER", "STA1"}},
        {"inner_blank_kept", "EQU CH3+CH4\r\n", {}, {"EQU CH3+CH4"}},
        {"blank_lines_ignored", "\r\n  \r\n\rVER\r", {}, {"VER"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Split(row.bytes, row.cuts), row.lines);
    }
}

TEST(LineSplitter, EndlessLineIsCutNotGrown)
{
    kivemu::LineSplitter splitter;
    std::vector<std::string> lines;
    // Three times the limit without a line end must come out as three lines, with less than one
    // limit's worth still pending.
    const std::string junk(kivemu::LineSplitter::kMaxLineBytes * 3, 'x');
    splitter.Feed(reinterpret_cast<const uint8_t*>(junk.data()), junk.size(), lines);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_LT(splitter.Pending(), kivemu::LineSplitter::kMaxLineBytes);
}

TEST(CommandTable, LongestWordWinsAndTextIsTheRest)
{
    kivemu::CommandTable table;
    auto tag = [](const char* t) { return [t](const kivemu::Command&, kivemu::DeviceState&) { return kivemu::Reply::Line(t); }; };
    table.Add("STA1", tag("sta1"));
    table.Add("STA10", tag("sta10"));
    table.Add("MRY", tag("mry"));
    table.Add("MRY-", tag("mry-"));
    kivemu::Command c;
    ASSERT_NE(table.Find("STA10", c), nullptr);
    EXPECT_EQ(c.word, "STA10");
    // Both MRY and MRY- start this line; taking the shorter one would leave "-5" as the text.
    ASSERT_NE(table.Find("MRY-5", c), nullptr);
    EXPECT_EQ(c.word, "MRY-");
    EXPECT_EQ(c.text, "5");
    ASSERT_NE(table.Find("MRY1001", c), nullptr);
    EXPECT_EQ(c.text, "1001");
    EXPECT_EQ(table.Find("XYZ", c), nullptr);
    // A line shorter than the longest word, and a longer word removed: the
    // next longer word that starts the line wins.
    EXPECT_EQ(table.Find("ST", c), nullptr);
    ASSERT_NE(table.Find("STA1", c), nullptr);
    EXPECT_EQ(c.word, "STA1");
    EXPECT_EQ(c.text, "");
    table.Remove("STA10");
    ASSERT_NE(table.Find("STA10", c), nullptr);
    EXPECT_EQ(c.word, "STA1");
    EXPECT_EQ(c.text, "0");
    EXPECT_EQ(c.line, "STA10");
}

class EmulatorTcp : public ::testing::Test {
protected:
    // Must stay declared before `unit`, whose initializer calls it: members are initialized in
    // declaration order.
    kivemu::Emulator emu;
    kivemu::ControlUnit& unit = emu.AddUnit();
};

TEST_F(EmulatorTcp, AnswersOneLinePerCommandAndRecordsTheTranscript)
{
    RawClient client(emu.Port(0));
    client.Send("VER\r\nRES\rSET1;4\r\nRNG1000\r\nRNG?\r\nBOGUS\r\n");
    const std::string expected = "KIV-406 VER 2.2A\r\nOK\r\nOK\r\nOK\r\n1000\r\nERR 022\r\n";
    EXPECT_EQ(client.Read(expected.size()), expected);
    // The unknown command is in the transcript as well, although it was answered with an error.
    EXPECT_EQ(unit.GetTranscript().Lines(),
              (std::vector<std::string>{"VER", "RES", "SET1;4", "RNG1000", "RNG?", "BOGUS"}));
    EXPECT_EQ(unit.WithState([](kivemu::DeviceState& s) { return s.selection; }), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(EmulatorTcp, DataBlocksHaveTheAskedSizeAndContinueTheStream)
{
    RawClient client(emu.Port(0));
    client.Send("BDT3\r\n");
    const std::string first = client.Read(6);
    client.Send("BDT2\r\n");
    const std::string second = client.Read(4);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), 4u);
    // The blocks are 6 and 4 bytes long, so the second has to begin at pattern byte 6, not at 0
    // again.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<uint8_t>((first + second)[i]), kivemu::DeviceState::PatternByte(i)) << i;
    EXPECT_EQ(client.Read(1, 100ms), "");  // nothing else: no reply line
}

TEST_F(EmulatorTcp, FaultSwitches)
{
    unit.GetFaults().ErrorOn("RNG", 25);
    unit.GetFaults().Garbage("STA1", {0xFF, 0x00, 'Z'});
    RawClient client(emu.Port(0));
    client.Send("RNG100\r\nSTA1\r\n");
    // The length 3 is needed because the zero byte would otherwise end the string after \xFF. The
    // garbage precedes the normal reply and does not replace it.
    const std::string expected = std::string("ERR 025\r\n") + std::string("\xFF\0Z", 3) + "1,0\r\n";
    EXPECT_EQ(client.Read(expected.size()), expected);

    // The delay is well above the quiet read, so that a stalled test thread
    // does not find the delayed reply inside that read's limit.
    unit.GetFaults().DelayReply("VER", 1000);
    // Taken before the send, so the measured time cannot come out shorter than the delay.
    const auto start = std::chrono::steady_clock::now();
    client.Send("VER\r\n");
    EXPECT_EQ(client.Read(1, 150ms), "");
    EXPECT_EQ(client.Read(18), "KIV-406 VER 2.2A\r\n");
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);

    unit.GetFaults().DropMidReply("VER");
    client.Send("VER\r\n");
    // Half of the 18-byte reply arrives. Asking for 100 bytes keeps Read going until it meets the
    // close, which Closed() reports only after a Read has run into it.
    EXPECT_EQ(client.Read(100), "KIV-406 V");
    EXPECT_TRUE(client.Closed());
}

TEST_F(EmulatorTcp, ServesSeveralUnitsOnTheirOwnPorts)
{
    kivemu::ControlUnit& second = emu.AddUnit();
    second.WithState([](kivemu::DeviceState& s) { s.firmware = "1.4B"; });
    RawClient a(emu.Port(0));
    RawClient b(emu.Port(1));
    b.Send("VER\r\n");
    // The units are asked in the opposite order to the reads, and their firmware differs, so a
    // reply on the wrong connection would show.
    a.Send("VER\r\n");
    EXPECT_EQ(a.Read(18), "KIV-406 VER 2.2A\r\n");
    EXPECT_EQ(b.Read(18), "KIV-406 VER 1.4B\r\n");
    EXPECT_EQ(second.GetTranscript().Lines(), std::vector<std::string>{"VER"});
}

TEST_F(EmulatorTcp, StopEndsAWaitingReply)
{
    unit.GetFaults().DelayReply("", 60000);
    RawClient client(emu.Port(0));
    client.Send("VER\r\n");
    // Makes sure the unit has the command before the stop; otherwise StopAll might be timed with
    // no reply waiting. It must then return within 2 s although the reply is held for 60 s.
    ASSERT_TRUE(unit.GetTranscript().WaitForCount(1, 2000ms));
    const auto start = std::chrono::steady_clock::now();
    emu.StopAll();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
}

} // namespace
