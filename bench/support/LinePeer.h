#pragma once

// The floor of the link benchmarks: loopback ports whose other end does
// nothing but answer. One thread per connection, as a control unit answers
// on its own; each command line (CR LF or CR ended) gets the reply bytes
// given for it, an unknown line gets "ERR 099". No transcript, no lock, no
// device state: what a benchmark against it measures is the program's side
// and the kernel's.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace benchpeer {

class LinePeer {
public:
    // `replies` maps a command line (without its line end) to the whole
    // reply, line end included.
    explicit LinePeer(std::map<std::string, std::string> replies);
    ~LinePeer();
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;

    // Opens one more listening port on 127.0.0.1; 0 when none could be
    // had. Each port takes one connection.
    uint16_t AddPort();

private:
    void Serve(int listener);

    const std::map<std::string, std::string> m_replies;
    std::vector<int> m_listeners;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;  // m_connections
    std::vector<int> m_connections;
};

} // namespace benchpeer
