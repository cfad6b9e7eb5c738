#pragma once

// The floor of the link benchmarks: loopback ports whose other end does
// nothing but answer. One thread per connection, as a control unit answers
// on its own; each command line (CR LF or CR ended) gets the reply bytes
// given for it, an unknown line gets "ERR 099". No transcript, no lock, no
// device state: what a benchmark against it measures is the program's side
// and the kernel's.
//
// How the peer waits for a command is chosen at construction:
//   * Asleep: a blocking recv per connection. On loopback the program's
//     send then runs the wake-up of the peer's sleeping thread (an
//     inter-processor wake-up, costly on a virtual machine) on the
//     program's own thread: a cost a control unit on the wire never puts
//     on the PC.
//   * Busy: one thread looks at every connection again and again with a
//     non-blocking recv and never sleeps, as units on the wire answer
//     without waking anything on the PC. One thread rather than one per
//     connection, so that the peer keeps a single core busy on a shared
//     machine; answering four units one after another costs the peer's
//     core, not the program's. Only benchmarks use it.
//
// A sleeping peer may also hold each command for a while before it
// answers, as a unit on the wire answers after the network's round trip
// and its own work: what overlapping the units' replies gains shows only
// when their replies take longer than the program's own work per unit.
// Units answer independently of each other: each connection's thread
// holds its command on its own, and its reply is due the delay after the
// command reached the connection's socket (the kernel's receive time
// stamp), not after the thread got to run. The thread sleeps until shortly
// before that moment and watches the clock for the rest (its timer slack
// cut to a microsecond), since a sleeping thread is woken late on a
// virtual machine, the later the more threads are due together; so four
// units answer as soon as one would. A busy peer holding replies would
// answer its units in turn and make them wait for each other, which units
// on the wire never do.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace benchpeer {

enum class Waiting { Asleep, Busy };

class LinePeer {
public:
    // `replies` maps a command line (without its line end) to the whole
    // reply, line end included. `replyDelay` is how long a sleeping peer
    // holds what a connection received before it answers; a busy peer
    // answers at once.
    explicit LinePeer(std::map<std::string, std::string> replies, Waiting waiting = Waiting::Asleep,
                      std::chrono::microseconds replyDelay = {});
    ~LinePeer();
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;

    // Opens one more listening port on 127.0.0.1; 0 when none could be
    // had. Each port takes one connection.
    uint16_t AddPort();

private:
    void Serve(int listener);
    void AnswerBusily();
    // Takes `got` received bytes after what is pending and answers every
    // whole line; false when an answer could not be sent.
    bool Answer(int fd, std::string& pending, const char* bytes, size_t got);

    const std::map<std::string, std::string> m_replies;
    const Waiting m_waiting;
    const std::chrono::microseconds m_replyDelay;
    std::atomic<bool> m_stopping{false};
    std::atomic<size_t> m_accepted{0};  // m_connections.size(), for the busy thread
    std::vector<int> m_listeners;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;  // m_connections
    std::vector<int> m_connections;
};

} // namespace benchpeer
