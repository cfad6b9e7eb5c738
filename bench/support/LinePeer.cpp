#include "bench/support/LinePeer.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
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

// How long before a reply is due its thread stops sleeping and watches the
// clock instead: a sleeping thread is woken 20 to 40 µs late on a virtual
// machine even with its timer slack cut, and more so when several units'
// threads are due together, so that a sleep alone would let the units hold
// each other up.
constexpr std::chrono::microseconds kWatchBeforeDue{60};

long long Nanos(const timespec& t)
{
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

timespec FromNanos(long long nanos)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(nanos / 1000000000LL);
    t.tv_nsec = static_cast<long>(nanos % 1000000000LL);
    return t;
}

long long MonotonicNanos()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return Nanos(now);
}

// Waits until the monotonic clock reads `due` (ns): asleep until shortly
// before, then awake. The thread's timer slack is cut first: the default
// lets a sleep run 50 µs over.
void WaitUntil(long long due)
{
    static thread_local const bool slackCut = ::prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
    (void)slackCut;
    const timespec early = FromNanos(due - std::chrono::nanoseconds(kWatchBeforeDue).count());
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &early, nullptr) == EINTR) {
    }
    while (MonotonicNanos() < due) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

// Receives into `buffer` like recv; `arrived` gets the moment (monotonic
// ns) the bytes reached the socket, from the kernel's receive time stamp,
// so that a thread woken late still answers on time.
ssize_t ReceiveStamped(int fd, char* buffer, size_t size, long long& arrived)
{
    iovec part{buffer, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(fd, &message, 0);
    timespec wall{};
    ::clock_gettime(CLOCK_REALTIME, &wall);
    arrived = MonotonicNanos();
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); got > 0 && c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            // The stamp is on the wall clock; its age moves to the monotonic.
            arrived -= std::max(0LL, Nanos(wall) - Nanos(stamp));
        }
    }
    return got;
}

} // namespace

LinePeer::LinePeer(std::map<std::string, std::string> replies, Waiting waiting,
                   std::chrono::microseconds replyDelay)
    : m_replies(std::move(replies)), m_waiting(waiting), m_replyDelay(replyDelay)
{
    if (m_waiting == Waiting::Busy)
        m_threads.emplace_back([this] { AnswerBusily(); });
}

LinePeer::~LinePeer()
{
    m_stopping.store(true, std::memory_order_relaxed);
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
        m_accepted.store(m_connections.size(), std::memory_order_release);
    }
    if (m_waiting == Waiting::Busy)
        return;  // answered by the busy thread
    const bool holding = m_replyDelay.count() > 0;
    if (holding)
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    std::string pending;
    char buffer[4096];
    for (;;) {
        long long arrived = 0;
        const ssize_t got = holding ? ReceiveStamped(fd, buffer, sizeof buffer, arrived) : ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got > 0 && holding)
            WaitUntil(arrived + std::chrono::nanoseconds(m_replyDelay).count());
        if (got <= 0 || !Answer(fd, pending, buffer, static_cast<size_t>(got)))
            break;
    }
    // Closed by the destructor, after every thread has ended.
}

void LinePeer::AnswerBusily()
{
    struct Connection {
        int fd;
        std::string pending;
        bool open = true;
    };
    std::vector<Connection> connections;
    char buffer[4096];
    while (!m_stopping.load(std::memory_order_relaxed)) {
        if (m_accepted.load(std::memory_order_acquire) != connections.size()) {
            std::lock_guard lock(m_mutex);
            for (size_t i = connections.size(); i < m_connections.size(); ++i)
                connections.push_back({m_connections[i], {}, true});
        }
        for (Connection& c : connections) {
            if (!c.open)
                continue;
            const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0)
                c.open = Answer(c.fd, c.pending, buffer, static_cast<size_t>(got));
            else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                c.open = false;
        }
    }
}

bool LinePeer::Answer(int fd, std::string& pending, const char* bytes, size_t got)
{
    pending.append(bytes, got);
    size_t start = 0;
    for (size_t i = 0; i < pending.size(); ++i) {
        if (pending[i] != '\r' && pending[i] != '\n')
            continue;
        if (i > start) {
            const auto it = m_replies.find(pending.substr(start, i - start));
            if (!SendAll(fd, it == m_replies.end() ? kUnknown : it->second))
                return false;
        }
        start = i + 1;
    }
    pending.erase(0, start);
    return true;
}

} // namespace benchpeer
