#include "bench/support/LinePeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace benchpeer {

namespace {

const std::string kUnknown = "ERR 099\r\n";

bool SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

LinePeer::LinePeer(std::map<std::string, std::string> replies) : m_replies(std::move(replies)) {}

LinePeer::~LinePeer()
{
    // Shutting the sockets down ends an accept or a recv that still waits.
    for (int fd : m_listeners)
        ::shutdown(fd, SHUT_RDWR);
    {
        std::lock_guard lock(m_mutex);
        for (int fd : m_connections)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : m_threads)
        t.join();
    for (int fd : m_listeners)
        ::close(fd);
    for (int fd : m_connections)
        ::close(fd);
}

uint16_t LinePeer::AddPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    m_listeners.push_back(fd);
    m_threads.emplace_back([this, fd] { Serve(fd); });
    return ntohs(addr.sin_port);
}

void LinePeer::Serve(int listener)
{
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
        std::lock_guard lock(m_mutex);
        m_connections.push_back(fd);
    }
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(got));
        size_t start = 0;
        for (size_t i = 0; i < pending.size(); ++i) {
            if (pending[i] != '\r' && pending[i] != '\n')
                continue;
            if (i > start) {
                const auto it = m_replies.find(pending.substr(start, i - start));
                if (!SendAll(fd, it == m_replies.end() ? kUnknown : it->second))
                    break;
            }
            start = i + 1;
        }
        pending.erase(0, start);
    }
    // Closed by the destructor, after every thread has ended.
}

} // namespace benchpeer
