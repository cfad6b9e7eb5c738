// Round trips of one poll-sized exchange (a command line and its one-line
// reply) over loopback between the LAN link and a peer.
//
// LanPollExchange meets the emulated control unit, whose own work (parsing,
// transcripts, locks) is in its figure; SocketEchoPair is the minimal pair
// of sockets of earlier runs, one echoing a reply of the same size. Neither
// is the other's floor: they meet different peers.
//
// LinkOfPlainClient is the comparison that counts: the link and a plain C
// client make the same exchange (the same command and reply bytes) with the
// same minimal peer (one thread that only answers, the same for all, see
// SharedPeer), timed the same way in short stretches taken in turns, so
// that the machine's load weighs on all alike; medians of several rounds.
// The plain client is timed twice, sleeping in recv() at once and waiting
// awake for the first moments of the reply before it sleeps (as the link
// may); the floor is the faster of the two, so the link is never measured
// against a client slower than plain code needs to be. link_of_floor is the
// link's round trips per second as a fraction of the floor's;
// worst_round_link_of_floor the same for the round where the link did
// worst against that round's floor.

#include "bench/support/BenchMain.h"
#include "bench/support/Median.h"
#include "instrument/MeterSocket.h"
#include "tests/emulator/Emulator.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
// A current-value reply of eight channels, the size a poll reads.
constexpr const char* kValues = "+0.00012,-1.2345,+12.500,+0.0000,+3.1415,-0.0001,+99.999,+1.0000";
constexpr const char* kCommand = "MON";

void LanPollExchange(benchmark::State& state)
{
    kivemu::Emulator emulator;
    kivemu::ControlUnit& unit = emulator.AddUnit();
    unit.AddCommand("MON", [](const kivemu::Command&, kivemu::DeviceState&) { return kivemu::Reply::Line(kValues); });
    CMeterSocket link;
    link.SetSlot(0, kLoopback, emulator.Port(0));
    link.SetReplyTimeout(1);
    link.Open();
    for (auto _ : state) {
        link.SendAndRead(0, "MON", "CR LF");
        benchmark::DoNotOptimize(link.GetReply().c_str());
    }
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(LanPollExchange)->UseRealTime();

// A minimal pair of sockets: a command line out and a reply line of the
// poll's size back, over a plain loopback connection whose other end only
// answers.
void SocketEchoPair(benchmark::State& state)
{
    const std::string reply = std::string(kValues) + "\r\n";
    const std::string command = std::string(kCommand) + "\r\n";
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(kLoopback);
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::thread server([&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char buffer[256];
        size_t have = 0;
        for (;;) {
            const ssize_t got = ::recv(peer, buffer + have, sizeof buffer - have, 0);
            if (got <= 0)
                break;
            have += size_t(got);
            while (have >= command.size()) {
                ::send(peer, reply.data(), reply.size(), 0);
                have -= command.size();
            }
        }
        ::close(peer);
    });
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        state.SkipWithError("no connection");
    char buffer[256];
    bool right = true;
    for (auto _ : state) {
        ::send(client, command.data(), command.size(), 0);
        size_t have = 0;
        while (have < reply.size()) {
            const ssize_t got = ::recv(client, buffer + have, sizeof buffer - have, 0);
            if (got <= 0)
                break;
            have += size_t(got);
        }
        right = right && have == reply.size() && std::memcmp(buffer, reply.data(), have) == 0;
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    server.join();
    ::close(listener);
    if (!right)
        state.SkipWithError("the reply differs");
    state.counters["round_trips_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(SocketEchoPair)->UseRealTime();

// ------------------------------------------- the link against a plain client

constexpr int kTrips = 20000;
constexpr int kWarmUpTrips = 2000;
constexpr int kRounds = 5;
// Each round's trips are made in stretches of this many, the three clients
// in turns, so that a change of the machine's load within a round weighs
// on all of them alike.
constexpr int kStretchTrips = 500;

// The peer of the comparison: one sleeping thread answers the link and both
// plain clients, each command line with the reply. The clients take turns,
// so none waits for another; with a thread per connection each client's
// replies would come from a thread the scheduler placed on its own, on a
// busy machine a core as busy as it happens to be, and the comparison
// would weigh the places of three threads more than the clients.
class SharedPeer {
public:
    SharedPeer()
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(kLoopback);
        socklen_t len = sizeof addr;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~SharedPeer()
    {
        m_stopping = true;
        if (m_listener >= 0)
            ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    SharedPeer(const SharedPeer&) = delete;
    SharedPeer& operator=(const SharedPeer&) = delete;

    // The port every client connects to; 0 when there is none.
    uint16_t Port() const { return m_port; }

private:
    void Serve()
    {
        const std::string line = std::string(kCommand) + "\r\n";
        const std::string reply = std::string(kValues) + "\r\n";
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        std::vector<std::string> pending(1);
        char buffer[512];
        while (!m_stopping) {
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            if (fds[0].revents != 0) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    break;
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                fds.push_back({fd, POLLIN, 0});
                pending.emplace_back();
            }
            for (size_t k = 1; k < fds.size(); ++k) {
                if (fds[k].fd < 0 || fds[k].revents == 0)
                    continue;
                const ssize_t got = ::recv(fds[k].fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (got <= 0) {
                    ::close(fds[k].fd);
                    fds[k].fd = -1;
                    continue;
                }
                std::string& have = pending[k];
                have.append(buffer, static_cast<size_t>(got));
                size_t at = 0;
                while (have.size() - at >= line.size()) {
                    ::send(fds[k].fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                    at += line.size();
                }
                have.erase(0, at);
            }
        }
        for (size_t k = 1; k < fds.size(); ++k)
            if (fds[k].fd >= 0)
                ::close(fds[k].fd);
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// The plain client: one send() of the line, then recv() until the reply
// line is in. `awake` looks with non-blocking recv() for the link's awake
// moment before it sleeps in a blocking one.
class PlainClient {
public:
    PlainClient(uint16_t port, bool awake) : m_awake(awake)
    {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(kLoopback);
        addr.sin_port = htons(port);
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        if (m_fd >= 0 && (::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0 ||
                          ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~PlainClient()
    {
        if (m_fd >= 0) {
            ::shutdown(m_fd, SHUT_RDWR);
            ::close(m_fd);
        }
    }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    bool Connected() const { return m_fd >= 0; }

    // One round trip; false when the reply was wrong.
    bool Trip()
    {
        ::send(m_fd, m_command.data(), m_command.size(), MSG_NOSIGNAL);
        size_t have = 0;
        const auto began = std::chrono::steady_clock::now();
        while (have < m_reply.size()) {
            const bool looking = m_awake && std::chrono::steady_clock::now() - began < CMeterSocket::kAwakeWait;
            const ssize_t got = ::recv(m_fd, m_buffer + have, sizeof m_buffer - have, looking ? MSG_DONTWAIT : 0);
            if (got > 0)
                have += static_cast<size_t>(got);
            else if (got == 0 || !looking)
                return false;
        }
        return std::memcmp(m_buffer, m_reply.data(), have) == 0;
    }

private:
    const bool m_awake;
    const std::string m_command = std::string(kCommand) + "\r\n";
    const std::string m_reply = std::string(kValues) + "\r\n";
    char m_buffer[256];
    int m_fd = -1;
};

void LinkOfPlainClient(benchmark::State& state)
{
    SharedPeer peer;
    CMeterSocket link;
    link.SetSlot(0, kLoopback, peer.Port());
    link.SetReplyTimeout(1);
    PlainClient asleepClient(peer.Port(), false);
    PlainClient awakeClient(peer.Port(), true);
    bool right = asleepClient.Connected() && awakeClient.Connected();
    const auto linkTrip = [&link] {
        link.SendAndRead(0, kCommand, "CR LF");
        return link.GetReply() == kValues;
    };
    // Microseconds of a stretch of `trips` round trips.
    const auto stretch = [&right](int trips, auto&& trip) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int k = 0; k < trips; ++k)
            right = trip() && right;
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    };
    std::vector<double> linkUs, asleepUs, awakeUs;
    try {
        link.Open();
        stretch(kWarmUpTrips, linkTrip);
        stretch(kWarmUpTrips, [&] { return asleepClient.Trip(); });
        stretch(kWarmUpTrips, [&] { return awakeClient.Trip(); });
        for (auto _ : state) {
            for (int round = 0; round < kRounds; ++round) {
                double linkTotal = 0, asleepTotal = 0, awakeTotal = 0;
                for (int done = 0; done < kTrips; done += kStretchTrips) {
                    linkTotal += stretch(kStretchTrips, linkTrip);
                    asleepTotal += stretch(kStretchTrips, [&] { return asleepClient.Trip(); });
                    awakeTotal += stretch(kStretchTrips, [&] { return awakeClient.Trip(); });
                }
                linkUs.push_back(linkTotal / kTrips);
                asleepUs.push_back(asleepTotal / kTrips);
                awakeUs.push_back(awakeTotal / kTrips);
            }
        }
    } catch (const std::exception&) {
        right = false;
    }
    if (!right) {
        state.SkipWithError("a connection could not be made or a reply was wrong");
        return;
    }
    const double linkMedian = benchmain::Median(linkUs);
    const double floorUs = std::min(benchmain::Median(asleepUs), benchmain::Median(awakeUs));
    state.counters["link_us"] = linkMedian;
    state.counters["plain_asleep_us"] = benchmain::Median(asleepUs);
    state.counters["plain_awake_us"] = benchmain::Median(awakeUs);
    state.counters["floor_us"] = floorUs;
    state.counters["link_of_floor"] = floorUs / linkMedian;
    // The worst round, each round's link against its own floor.
    double worst = 1e300;
    for (size_t r = 0; r < linkUs.size(); ++r)
        worst = std::min(worst, std::min(asleepUs[r], awakeUs[r]) / linkUs[r]);
    state.counters["worst_round_link_of_floor"] = worst;
}
BENCHMARK(LinkOfPlainClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
