/*
 * Runs the socket class against a real loopback listener in the same process, so connect, send,
 * receive and their time-outs meet the kernel's own behaviour. A test connects first and accepts
 * afterwards on the same thread, which works because the kernel finishes the handshake while the
 * connection waits in the listener's queue. The timing checks use wide upper bounds to tolerate a
 * busy machine.
 */
#include "framework/core/TcpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using fw::SocketError;
using fw::TcpSocket;

namespace {

// In host byte order; the listener converts it with htonl, while Connect is given it as it stands.
constexpr uint32_t kLoopback = 0x7F000001;

// A listening loopback socket whose peer end the test drives by hand.
class Listener {
public:
    // The port is left at 0, so the kernel picks a free one and getsockname reads it back. Tests
    // therefore don't collide over a fixed port.
    explicit Listener(int backlog = 4)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(kLoopback);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, backlog);
        socklen_t length = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
    }
    ~Listener()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        ::close(m_fd);
    }
    uint16_t Port() const { return m_port; }
    // Blocks until a connection is queued. The listener owns the descriptor it returns and
    // remembers one peer, so accept once per listener unless ClosePeer came between.
    int Accept() { return m_peer = ::accept(m_fd, nullptr, nullptr); }
    // A failed assertion here ends this helper but not the test that called it.
    void Write(const std::string& bytes) { ASSERT_EQ(::write(m_peer, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Does a single read of up to 256 bytes; an empty result stands for both end of stream and a
    // read error.
    std::string ReadSome()
    {
        char buf[256];
        const ssize_t got = ::read(m_peer, buf, sizeof buf);
        return got > 0 ? std::string(buf, size_t(got)) : std::string();
    }
    void ClosePeer()
    {
        ::close(m_peer);
        // Marks the peer as closed so that the destructor doesn't close the number again, which
        // may by then belong to another descriptor.
        m_peer = -1;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    uint16_t m_port = 0;
};

// TCP may deliver one write in several pieces, so this gathers until count bytes are there. It
// returns what it has when a second passes without data or a receive is not Ok, and the comparison
// in the test then fails.
std::string ReceiveAll(TcpSocket& s, size_t count)
{
    std::string out;
    std::vector<uint8_t> buf(64);
    SocketError error;
    while (out.size() < count && s.WaitReadable(1000) > 0) {
        size_t got = 0;
        if (s.Receive(buf, got, error) != TcpSocket::Io::Ok)
            break;
        out.append(reinterpret_cast<const char*>(buf.data()), got);
    }
    return out;
}

TEST(TcpSocket, RefusedConnectTellsWhyInJapanese)
{
    uint16_t freePort;
    {
        // The inner scope closes the probe at once, leaving a port number on which nothing
        // listens, so the connect is refused.
        Listener probe;
        freePort = probe.Port();
    }
    TcpSocket s;
    SocketError error;
    EXPECT_FALSE(s.Connect(kLoopback, freePort, 1000, error));
    EXPECT_EQ(error.code, ECONNREFUSED);
    EXPECT_EQ(error.text, "接続が拒否されました。");
    EXPECT_FALSE(s.IsOpen());
}

TEST(TcpSocket, ExchangesBytesBothWays)
{
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error)) << error.text.c_str();
    ASSERT_GE(listener.Accept(), 0);
    const std::string line = "VER\r\n";
    EXPECT_EQ(s.Send({reinterpret_cast<const uint8_t*>(line.data()), line.size()}, 1000, error), TcpSocket::Io::Ok);
    EXPECT_EQ(listener.ReadSome(), line);
    listener.Write("OK\r\n");
    EXPECT_EQ(ReceiveAll(s, 4), "OK\r\n");
}

TEST(TcpSocket, NothingArrivedIsWouldBlockNotAnError)
{
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error));
    ASSERT_GE(listener.Accept(), 0);
    EXPECT_EQ(s.WaitReadable(0), 0);
    std::vector<uint8_t> buf(8);
    // Starts at 99 to show that Receive sets the count to 0 even when nothing came.
    size_t got = 99;
    EXPECT_EQ(s.Receive(buf, got, error), TcpSocket::Io::WouldBlock);
    EXPECT_EQ(got, 0u);
}

TEST(TcpSocket, DrainPendingDropsOnlyWhatAlreadyArrived)
{
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error));
    ASSERT_GE(listener.Accept(), 0);
    listener.Write("LATE\r\n");
    // Waits for the six bytes of LATE and its line end to arrive; draining sooner could find
    // nothing and leave them to mix with the next answer.
    ASSERT_EQ(s.WaitReadable(1000), 1);
    EXPECT_EQ(s.DrainPending(), 6u);
    listener.Write("NEW\r\n");
    EXPECT_EQ(ReceiveAll(s, 5), "NEW\r\n");
}

TEST(TcpSocket, PeerCloseIsReportedAsClosed)
{
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error));
    ASSERT_GE(listener.Accept(), 0);
    listener.ClosePeer();
    // The end of the stream makes a socket readable too, so the wait answers 1 and the receive
    // that follows tells that it was a close.
    ASSERT_EQ(s.WaitReadable(1000), 1);
    std::vector<uint8_t> buf(8);
    size_t got = 0;
    EXPECT_EQ(s.Receive(buf, got, error), TcpSocket::Io::Closed);
    EXPECT_EQ(error.text, fw::PeerClosedText());
}

TEST(TcpSocket, SendOnAClosedSocketIsAnErrorWithoutSigpipe)
{
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error));
    ASSERT_GE(listener.Accept(), 0);
    listener.ClosePeer();
    const std::vector<uint8_t> block(1 << 20, 'x');
    // The first send may still be taken by the kernel; a later one fails
    // with EPIPE or a reset instead of killing the process.
    TcpSocket::Io io = TcpSocket::Io::Ok;
    // Stops at the first send that is not Ok. Data sent to a closed peer is answered with a reset,
    // which a following send then sees.
    for (int i = 0; i < 20 && io == TcpSocket::Io::Ok; ++i)
        io = s.Send(block, 1000, error);
    EXPECT_EQ(io, TcpSocket::Io::Error);
    s.Close();
    EXPECT_EQ(s.Send(block, 10, error), TcpSocket::Io::Error);
    EXPECT_EQ(error.code, ENOTCONN);
}

TEST(TcpSocket, ConnectGivesUpAfterItsTimeOut)
{
    // A listener with a full accept queue drops further handshakes, so the
    // next connect hangs until its own time-out.
    Listener listener(0);
    // These stay open in the vector to keep the queue occupied. Their results are ignored, since
    // some of them may time out themselves.
    std::vector<TcpSocket> fillers(3);
    SocketError error;
    for (TcpSocket& f : fillers)
        f.Connect(kLoopback, listener.Port(), 200, error);
    TcpSocket s;
    const auto start = std::chrono::steady_clock::now();
    const bool connected = s.Connect(kLoopback, listener.Port(), 300, error);
    const auto took = std::chrono::steady_clock::now() - start;
    if (connected)
        GTEST_SKIP() << "this kernel completed the handshake despite the full queue";
    EXPECT_EQ(error.code, ETIMEDOUT);
    // Allows 10 ms below the 300 ms asked for, to absorb timer rounding.
    EXPECT_GE(took, std::chrono::milliseconds(290));
    EXPECT_LT(took, std::chrono::milliseconds(2000));
}

TEST(TcpSocket, AReceiveThatWaitsTakesBytesThatComeDuringItsWaitAndGivesUpAfterIt)
{
    using namespace std::chrono_literals;
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error));
    ASSERT_GE(listener.Accept(), 0);
    std::vector<uint8_t> buf(8);
    size_t got = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Receive(buf, got, error, 150), TcpSocket::Io::WouldBlock);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 140ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);

    // Writes after 50 ms, while the main thread is already expected to be waiting. The limit of
    // 2000 ms below the 5000 ms wait proves that arriving data ends the wait early.
    std::thread late([&listener] {
        std::this_thread::sleep_for(50ms);
        listener.Write("OK\r\n");
    });
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.Receive(buf, got, error, 5000), TcpSocket::Io::Ok);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    // The thread holds a reference to the listener, so it must be joined before the listener goes
    // out of scope.
    late.join();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), got), "OK\r\n");
    // A look after the wait still never waits.
    EXPECT_EQ(s.Receive(buf, got, error), TcpSocket::Io::WouldBlock);
}

TEST(TcpSocket, InterruptEndsAReceiveThatWaits)
{
    using namespace std::chrono_literals;
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error));
    ASSERT_GE(listener.Accept(), 0);
    std::thread other([&s] {
        std::this_thread::sleep_for(50ms);
        s.Interrupt();
    });
    std::vector<uint8_t> buf(8);
    size_t got = 0;
    const auto start = std::chrono::steady_clock::now();
    // An interrupted wait reports Closed, not WouldBlock, so a caller can tell it from a wait that
    // ran out.
    EXPECT_EQ(s.Receive(buf, got, error, 10000), TcpSocket::Io::Closed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    other.join();
}

TEST(TcpSocket, ASendThePeerDoesNotTakeGivesUpAfterItsTimeOut)
{
    using namespace std::chrono_literals;
    Listener listener;
    TcpSocket s;
    SocketError error;
    ASSERT_TRUE(s.Connect(kLoopback, listener.Port(), 1000, error));
    ASSERT_GE(listener.Accept(), 0);
    // Far more than the socket buffers of both ends hold; the peer reads
    // nothing.
    const std::vector<uint8_t> block(64 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    // The buffers fill and the 64 MiB can't be finished, so the send ends as TimedOut, a result of
    // its own apart from Error.
    EXPECT_EQ(s.Send(block, 300, error), TcpSocket::Io::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
}

} // namespace
