#pragma once

// The emulator program (kivsim) as a separate process on loopback, with
// every command line it receives written to a log that the test reads.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace measureroad {

class KivsimProcess {
public:
    // `units`: one argument per control unit ("0" for the default units
    // on a free port, "0:2,2" for given unit types); `options` go before
    // them ("--card-holds", "1").
    KivsimProcess(const std::filesystem::path& folder, const std::vector<std::string>& units = {"0"},
                  const std::vector<std::string>& options = {});
    ~KivsimProcess();
    KivsimProcess(const KivsimProcess&) = delete;
    KivsimProcess& operator=(const KivsimProcess&) = delete;

    // The listening port of unit i (0 when it never listened).
    int Port(size_t i = 0) const { return i < m_ports.size() ? m_ports[i] : 0; }
    size_t UnitCount() const { return m_ports.size(); }
    // The command lines unit `unit` (from 1) received so far.
    std::vector<std::string> Lines(int unit = 1) const;
    // Forgets what was received so far.
    void ClearLog();

private:
    std::filesystem::path m_log;
    std::filesystem::path m_out;
    pid_t m_pid = -1;
    std::vector<int> m_ports;
};

// The index of the first line from `from` on that starts with `word`; -1
// when none.
int IndexOf(const std::vector<std::string>& lines, const std::string& word, int from = 0);

} // namespace measureroad
