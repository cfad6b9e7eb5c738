/*
 * Serves loopback TCP connections one at a time on a background thread, which the constructor
 * starts and the destructor stops and joins. The thread waits on the listener, passes each
 * accepted connection to the callback and closes it afterwards. Waits for incoming data are cut
 * into short slices, with the stop flag looked at between them. The free functions at the end open
 * a client connection and copy bytes between two sockets.
 */
#include "fuzz/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace kivfuzz {

namespace {

constexpr int kSliceMs = 10;

} // namespace

bool LoopbackPeer::Readable(int fd, int ms) const
{
    // The wake descriptor ends any wait at once when the peer stops.
    pollfd p[2] = {{fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
    // Hang-up and error count as readable, so that the caller's next recv reports them. If only
    // the wake descriptor fired, the answer is false and the caller's loop sees the stop flag.
    // Nothing reads that descriptor, so once written it ends later waits too.
    return ::poll(p, 2, ms) > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

LoopbackPeer::LoopbackPeer(Serve serve) : m_serve(std::move(serve)), m_wake(::eventfd(0, EFD_CLOEXEC))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, which lets the system choose a free one; getsockname then tells which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // On failure the port remains 0 and no thread is started.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return;
    m_port = ntohs(addr.sin_port);
    // Started last, so the thread finds the listener and port already set.
    m_thread = std::thread([this] { Run(); });
}

LoopbackPeer::~LoopbackPeer()
{
    // Set before the wake-up, so that the woken thread finds it true.
    m_stop = true;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t woken = ::write(m_wake, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, as the thread may use both descriptors until then.
    if (m_listener >= 0)
        ::close(m_listener);
    if (m_wake >= 0)
        ::close(m_wake);
}

void LoopbackPeer::Run()
{
    for (int served = 0; !m_stop;) {
        if (!Readable(m_listener, kSliceMs))
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // The first connection gets 0, the second 1.
        m_serve(*this, fd, served++);
        ::close(fd);
    }
}

bool LoopbackPeer::SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE and could end
        // the process.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void LoopbackPeer::FinishAndDrain(int fd) const
{
    ::shutdown(fd, SHUT_WR);
    // What arrives is thrown away. Closing a socket with unread bytes can make TCP reset the
    // connection, and the other end could then lose data it has not read yet.
    char buffer[512];
    while (!m_stop) {
        if (!Readable(fd, kSliceMs))
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EINTR))
            return;
    }
}

bool LoopbackPeer::ReadLine(int fd, std::string& line, int waitMs) const
{
    line.clear();
    for (int waited = 0; !m_stop;) {
        if (!Readable(fd, kSliceMs)) {
            // Only slices without data count. A wait of 25 ms gives up after three of them, at 30.
            waited += kSliceMs;
            if (waited >= waitMs)
                return false;
            continue;
        }
        char c = 0;
        // Read byte by byte so that nothing after the line end is taken from the socket.
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        line.push_back(c);
    }
    return false;
}

int ConnectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // The caller owns the returned descriptor and must close it.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

void Relay(const LoopbackPeer& peer, int client, int upstream, std::string* record)
{
    char buffer[4096];
    while (!peer.Stopping()) {
        pollfd ends[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        if (::poll(ends, 2, kSliceMs) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
            // Either end closing stops both directions; the two sockets are left open for the
            // caller.
            if (n <= 0)
                return;
            // Recorded before it is passed on, so the record keeps these bytes even if the client
            // has gone.
            if (i == 1 && record)
                record->append(buffer, static_cast<size_t>(n));
            if (!LoopbackPeer::SendAll(i == 0 ? upstream : client, std::string_view(buffer, static_cast<size_t>(n))))
                return;
        }
    }
}

} // namespace kivfuzz
