/*
 * Wraps one IPv4 TCP connection whose calls report failure through their result, with a code and a
 * text in SocketError where the call takes one. Connect sets up a socket and then puts it in m_fd;
 * -1 there means no connection, which Send, Receive and WaitReadable check first. The socket is
 * left in blocking mode, so calls that must not sleep pass MSG_DONTWAIT, while Receive can sleep
 * under a time limit that is set on the socket and remembered in m_receiveWaitMs.
 */
#include "framework/core/TcpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace fw {

namespace {

// A steady clock, so that setting the system's time does not move a deadline.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

SocketError MakeError(int code)
{
    return SocketError{code, SocketErrorText(code)};
}

} // namespace

CString SocketErrorText(int code)
{
    switch (code) {
    case ECONNREFUSED:
        return "接続が拒否されました。";
    case ETIMEDOUT:
        return "接続がタイムアウトしました。";
    case ENETUNREACH:
        return "ネットワークに到達できません。";
    case EHOSTUNREACH:
        return "ホストに到達できません。";
    case ECONNRESET:
        return "接続が相手側からリセットされました。";
    case ECONNABORTED:
        return "接続が中止されました。";
    case EPIPE:
    case ENOTCONN:
        return "接続されていません。";
    case EADDRNOTAVAIL:
        return "指定されたアドレスは使用できません。";
    default:
        return CString(std::strerror(code));
    }
}

CString PeerClosedText()
{
    return "接続が相手側から閉じられました。";
}

TcpSocket::~TcpSocket()
{
    Close();
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : m_fd(other.m_fd.load()), m_receiveWaitMs(other.m_receiveWaitMs)
{
    // The descriptor has one owner: without this the other object's destructor would close it.
    other.m_fd = -1;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd.load();
        m_receiveWaitMs = other.m_receiveWaitMs;
        other.m_fd = -1;
    }
    return *this;
}

// Ends the connection but leaves the descriptor open and in m_fd. A recv asleep in another thread
// wakes with 0, which Receive reports as Closed.
void TcpSocket::Interrupt() const
{
    const int fd = m_fd;
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void TcpSocket::Close()
{
    // Swapped out in one step, so that of two calls at once one gets the number and closes it.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

bool TcpSocket::Connect(uint32_t ipv4Host, uint16_t port, int timeoutMs, SocketError& error)
{
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = MakeError(errno);
        return false;
    }
    // Command lines are small and every one waits for its reply.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(ipv4Host);
    int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    if (result < 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        do {
            result = ::poll(&p, 1, timeoutMs);
        } while (result < 0 && errno == EINTR);
        if (result == 0) {
            ::close(fd);
            error = MakeError(ETIMEDOUT);
            return false;
        }
        // A writable socket has finished connecting, not necessarily with success; SO_ERROR holds
        // the outcome, such as ECONNREFUSED.
        int soError = 0;
        socklen_t length = sizeof soError;
        if (result < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) < 0)
            soError = errno;
        if (soError != 0) {
            ::close(fd);
            error = MakeError(soError);
            return false;
        }
    } else if (result < 0) {
        // Taken before close, which may change errno.
        error = MakeError(errno);
        ::close(fd);
        return false;
    }
    // From here on a receive sleeps only when asked to, and never longer
    // than asked; every other call passes MSG_DONTWAIT.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = MakeError(errno);
        ::close(fd);
        return false;
    }
    // A new socket has no receive limit. With the last connection's value left here,
    // SetReceiveWait could skip setting the same one, and recv would sleep without a limit.
    m_receiveWaitMs = 0;
    m_fd = fd;
    error = {};
    return true;
}

TcpSocket::Io TcpSocket::Send(std::span<const uint8_t> data, int timeoutMs, SocketError& error)
{
    if (m_fd < 0) {
        error = MakeError(ENOTCONN);
        return Io::Error;
    }
    // One deadline for the whole call: with 500 ms given and 200 gone, the next poll waits at most
    // 300. Bytes the kernel took before a time-out stay sent.
    const int64_t deadline = NowMs() + timeoutMs;
    size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a send on a closed connection into EPIPE; SIGPIPE would by default
        // end the process.
        const ssize_t sent = ::send(m_fd, data.data() + done, data.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            done += static_cast<size_t>(sent);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            error = MakeError(errno);
            return Io::Error;
        }
        const int64_t left = deadline - NowMs();
        pollfd p{m_fd, POLLOUT, 0};
        // A poll broken off by a signal, or woken by an error on the socket, goes round to send
        // again, which then goes on or reports the error.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) == 0) {
            error = MakeError(ETIMEDOUT);
            return Io::TimedOut;
        }
    }
    return Io::Ok;
}

int TcpSocket::WaitReadable(int timeoutMs) const
{
    if (m_fd < 0)
        return -1;
    pollfd p{m_fd, POLLIN, 0};
    int result;
    do {
        result = ::poll(&p, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return -1;
    if (result == 0)
        return 0;
    // A reset or a hang-up still has to be read to learn what happened.
    return 1;
}

TcpSocket::Io TcpSocket::Receive(std::span<uint8_t> buffer, size_t& received, SocketError& error, int waitMs)
{
    received = 0;
    if (m_fd < 0) {
        error = MakeError(ENOTCONN);
        return Io::Error;
    }
    // On a stream, recv with no room returns 0, which below means that the peer closed.
    if (buffer.empty())
        return Io::WouldBlock;
    // To the kernel a limit of 0 means no limit, so without a wait the option stays as it is and
    // MSG_DONTWAIT does the work.
    if (waitMs > 0 && !SetReceiveWait(waitMs)) {
        error = MakeError(errno);
        return Io::Error;
    }
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer.data(), buffer.size(), waitMs > 0 ? 0 : MSG_DONTWAIT);
        if (got > 0) {
            received = static_cast<size_t>(got);
            return Io::Ok;
        }
        if (got == 0) {
            error = SocketError{0, PeerClosedText()};
            return Io::Closed;
        }
        // A signal during a wait ends it early, as the wait's end would:
        // the caller looks at its own time-out either way.
        if (errno == EINTR && waitMs <= 0)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return Io::WouldBlock;
        error = MakeError(errno);
        return Io::Error;
    }
}

bool TcpSocket::SetReceiveWait(int waitMs)
{
    if (waitMs == m_receiveWaitMs)
        return true;
    // 1500 ms becomes 1 s and 500000 microseconds. m_receiveWaitMs changes after the call
    // succeeds, so a limit that failed is tried again next time.
    const timeval limit{waitMs / 1000, (waitMs % 1000) * 1000};
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0)
        return false;
    m_receiveWaitMs = waitMs;
    return true;
}

// Reads and drops what has already arrived, without waiting for more, and returns its length in
// bytes.
size_t TcpSocket::DrainPending()
{
    size_t dropped = 0;
    uint8_t scratch[4096];
    while (m_fd >= 0) {
        const ssize_t got = ::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (got > 0) {
            dropped += static_cast<size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        break;  // nothing more, or the peer closed: the next read tells
    }
    return dropped;
}

} // namespace fw
