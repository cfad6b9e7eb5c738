#pragma once

// An FTP server on loopback for one test (python3-pyftpdlib in its own
// process, ended with the object): one account over `root`, passive data
// connections, and optionally a read limit in bytes a second, so that an
// upload stalls as it does on a slow link, or active data connections only,
// as behind a network that refuses passive mode.

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace kivtest {

class LoopbackFtpServer {
public:
    LoopbackFtpServer(const std::filesystem::path& root, const std::string& user, const std::string& password,
                      int readLimit = 0, bool activeOnly = false);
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
