#pragma once

// An FTP server on loopback for one test (python3-pyftpdlib in its own
// process, ended with the object): one account over `root`, passive data
// connections, and optionally a read limit in bytes a second, so that an
// upload stalls as it does on a slow link, or active data connections only,
// as behind a network that refuses passive mode. An intruder can race the
// server to the client's active data port from another loopback address.

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace kivtest {

struct LoopbackFtpOptions {
    int readLimit = 0;       // bytes a second the server reads; 0: no limit
    bool activeOnly = false; // passive data connections are refused
    // When not empty, each PORT or EPRT is first answered by a connection
    // from this address (e.g. "127.0.0.2", which is loopback on Linux too)
    // that reads all it is sent, before the server's own data connection.
    std::string intruderHost;
    // The server appends a line here for each step: "active" for a PORT or
    // EPRT, "intruder connected", "intruder received <bytes>", or
    // "intruder failed <why>".
    std::filesystem::path report;
};

class LoopbackFtpServer {
public:
    LoopbackFtpServer(const std::filesystem::path& root, const std::string& user, const std::string& password,
                      int readLimit = 0, bool activeOnly = false);
    LoopbackFtpServer(const std::filesystem::path& root, const std::string& user, const std::string& password,
                      const LoopbackFtpOptions& options);
    ~LoopbackFtpServer();
    LoopbackFtpServer(const LoopbackFtpServer&) = delete;
    LoopbackFtpServer& operator=(const LoopbackFtpServer&) = delete;

    bool Reachable() const;
    int Port() const { return m_port; }
    // A loopback port nothing listens on now.
    static int FreePort();

private:
    int m_port = 0;
    pid_t m_pid = -1;
};

} // namespace kivtest
