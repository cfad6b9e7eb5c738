/*
 * Serves an emulated control unit on a loopback TCP port, from a thread of its own. The thread
 * waits on the listening socket and on a pipe, takes one connection at a time, hands each received
 * line to the unit and sends the reply back in whole packets. Delays, cut-off and split replies
 * come from the plan the unit returns. Unplugging shuts down the current connection from another
 * thread, and the destructor uses the same step to end the serving thread.
 */
#include "tests/usb/library/UsbUnitServer.h"

#include "tests/emulator/LineSplitter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace usbtest {

namespace {

constexpr size_t kPacket = 64;

// Bytes `from` to `count` of the reply.
bool SendAll(int fd, const std::vector<uint8_t>& bytes, size_t count, size_t from = 0)
{
    size_t sent = from;
    while (sent < count) {
        // A send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return instead of a signal that would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

UsbUnitServer::UsbUnitServer(kivemu::ControlUnit& unit) : m_unit(unit)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays 0, so the system picks a free one, and getsockname reads back which.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
        ::listen(m_listen, 4) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &size) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    m_port = ntohs(addr.sin_port);
    // Started last, because the thread uses the socket and the pipe set up above.
    m_thread = std::thread([this] { Run(); });
}

UsbUnitServer::~UsbUnitServer()
{
    // Set before the wake-up byte is written, so that the thread finds it set when poll returns.
    m_stopping = true;
    const char wake = 1;
    (void)!::write(m_wake[1], &wake, 1);
    Unplug();
    // The descriptors are closed only after the thread that uses them has ended.
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string UsbUnitServer::Endpoint() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void UsbUnitServer::Unplug()
{
    // The connection is shut down and not closed here: that ends a blocked recv, while the serving
    // thread still closes the descriptor itself.
    const int fd = m_conn.load();
    if (fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}

void UsbUnitServer::Run()
{
    while (!m_stopping) {
        pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) <= 0 || (p[1].revents & POLLIN) != 0)
            continue;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        m_conn = fd;
        Serve(fd);
        m_conn = -1;
        ::close(fd);
    }
}

void UsbUnitServer::Serve(int fd)
{
    kivemu::LineSplitter splitter;
    std::vector<std::string> lines;
    uint8_t buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        lines.clear();
        splitter.Feed(buffer, static_cast<size_t>(got), lines);
        for (const std::string& line : lines) {
            kivemu::ReplyPlan plan = m_unit.Handle(line);
            // A silent reply sends nothing, not even a packet of NUL bytes.
            if (plan.bytes.empty())
                continue;
            if (plan.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(plan.delayMs));
            // Rounds up to whole packets: 84 bytes become 128, and 64 stay 64.
            plan.bytes.resize((plan.bytes.size() + kPacket - 1) / kPacket * kPacket, 0);
            if (plan.dropMidReply) {
                // Half of the padded length goes out, such as 64 of 128 bytes, and the return
                // makes the caller close the connection.
                SendAll(fd, plan.bytes, plan.bytes.size() / 2);
                return;
            }
            // A reply split by a fault: its first part, a pause in which
            // the unit's transfer ends early, then the rest.
            const size_t first = plan.splitAt > 0 && plan.splitAt < plan.bytes.size() ? plan.splitAt : plan.bytes.size();
            // Without a usable split point this sends the whole reply, and the second part below
            // is skipped.
            if (!SendAll(fd, plan.bytes, first))
                return;
            if (first < plan.bytes.size()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(plan.splitPauseMs));
                if (!SendAll(fd, plan.bytes, plan.bytes.size(), first))
                    return;
            }
        }
    }
}

} // namespace usbtest
