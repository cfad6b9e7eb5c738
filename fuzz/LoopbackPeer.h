#pragma once

// The far end of a loopback TCP connection for the targets that read what
// the network sends: it listens on a free port of 127.0.0.1 and hands each
// connection, one after the other on a thread of its own, to `serve`,
// which plays the peer's side of the exchange from the input. Ended with
// the object; `serve` must give up when Stopping() says so.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace kivfuzz {

class LoopbackPeer {
public:
    // `serve` gets the peer, the connection and the number of connections
    // served before it; the peer closes the connection after it.
    using Serve = std::function<void(LoopbackPeer& peer, int fd, int earlier)>;

    explicit LoopbackPeer(Serve serve);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return m_port; }
    bool Stopping() const { return m_stop.load(); }

    // Helpers for `serve`. All bytes, or false when the connection went.
    static bool SendAll(int fd, std::string_view bytes);
    // Ends the peer's stream and reads what still comes until the other
    // end closes or the peer stops.
    void FinishAndDrain(int fd) const;
    // The next line the other end sent (without its line end), waiting up
    // to `waitMs`; false when none came in time or the connection went.
    bool ReadLine(int fd, std::string& line, int waitMs) const;

private:
    void Run();
    // Waits up to `ms` for `fd` to become readable; false on time-out and
    // when the peer stops.
    bool Readable(int fd, int ms) const;

    Serve m_serve;
    int m_listener = -1;
    int m_port = 0;
    int m_wake = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A connection to `port` of 127.0.0.1; -1 when none comes about.
int ConnectLoopback(int port);
// Copies bytes both ways between `client` and `upstream` until either end
// closes or the peer stops; what `upstream` sends is appended to `record`
// when one is given (the seeds' recordings of real servers).
void Relay(const LoopbackPeer& peer, int client, int upstream, std::string* record);

} // namespace kivfuzz
