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
// same minimal peer (bench/support's LinePeer, a thread that only answers),
// timed the same way, in turns in one run, medians of several rounds. The
// plain client is timed twice, sleeping in recv() at once and waiting awake
// for the first moments of the reply before it sleeps (as the link does);
// the floor is the faster of the two, so the link is never measured against
// a client slower than plain code needs to be. link_of_floor is the link's
// round trips per second as a fraction of the floor's.

#include "bench/support/BenchMain.h"
#include "bench/support/LinePeer.h"
#include "bench/support/Median.h"
#include "instrument/MeterSocket.h"
#include "tests/emulator/Emulator.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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

// Microseconds per round trip of `trip` (false when a reply was wrong)
// after a warm-up; negative when a reply was wrong.
template <class Trip>
double MicrosPerTrip(Trip trip)
{
    bool right = true;
    for (int k = 0; k < kWarmUpTrips; ++k)
        right = trip() && right;
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kTrips; ++k)
        right = trip() && right;
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    return right ? micros / kTrips : -1;
}

double LinkMicros()
{
    benchpeer::LinePeer peer({{kCommand, std::string(kValues) + "\r\n"}});
    CMeterSocket link;
    link.SetSlot(0, kLoopback, peer.AddPort());
    link.SetReplyTimeout(1);
    try {
        link.Open();
        return MicrosPerTrip([&link] {
            link.SendAndRead(0, kCommand, "CR LF");
            return link.GetReply() == kValues;
        });
    } catch (const std::exception&) {
        return -1;
    }
}

// The plain client: one send() of the line, then recv() until the reply
// line is in. `awake` looks with non-blocking recv() for the link's awake
// moment before it sleeps in a blocking one.
double PlainMicros(bool awake)
{
    benchpeer::LinePeer peer({{kCommand, std::string(kValues) + "\r\n"}});
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(kLoopback);
    addr.sin_port = htons(peer.AddPort());
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    if (fd < 0 || ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    const std::string command = std::string(kCommand) + "\r\n";
    const std::string reply = std::string(kValues) + "\r\n";
    char buffer[256];
    const double micros = MicrosPerTrip([&] {
        ::send(fd, command.data(), command.size(), MSG_NOSIGNAL);
        size_t have = 0;
        const auto began = std::chrono::steady_clock::now();
        while (have < reply.size()) {
            const bool looking = awake && std::chrono::steady_clock::now() - began < CMeterSocket::kAwakeWait;
            const ssize_t got = ::recv(fd, buffer + have, sizeof buffer - have, looking ? MSG_DONTWAIT : 0);
            if (got > 0)
                have += static_cast<size_t>(got);
            else if (got == 0 || !looking)
                return false;
        }
        return std::memcmp(buffer, reply.data(), have) == 0;
    });
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    return micros;
}

void LinkOfPlainClient(benchmark::State& state)
{
    std::vector<double> link, asleep, awake;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            link.push_back(LinkMicros());
            asleep.push_back(PlainMicros(false));
            awake.push_back(PlainMicros(true));
        }
    }
    for (const std::vector<double>* runs : {&link, &asleep, &awake}) {
        if (*std::min_element(runs->begin(), runs->end()) <= 0) {
            state.SkipWithError("a connection could not be made or a reply was wrong");
            return;
        }
    }
    const double linkUs = benchmain::Median(link);
    const double floorUs = std::min(benchmain::Median(asleep), benchmain::Median(awake));
    state.counters["link_us"] = linkUs;
    state.counters["plain_asleep_us"] = benchmain::Median(asleep);
    state.counters["plain_awake_us"] = benchmain::Median(awake);
    state.counters["floor_us"] = floorUs;
    state.counters["link_of_floor"] = floorUs / linkUs;
}
BENCHMARK(LinkOfPlainClient)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchmain::Run(argc, argv);
}
