#pragma once

// The control-unit emulator (kivsim, named by KIVSIM) on a free loopback
// port for one test, and the connection a user set to it in an earlier
// session.

#include "tests/road/RoadDriver.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace road {

class Emulator {
public:
    // `options` go to kivsim before the unit (e.g. "--hold-trigger").
    explicit Emulator(const std::vector<std::string>& options = {});
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;
    int Port() const { return m_port; }
    // Every command line the unit received, in order.
    std::vector<std::string> Received() const;
    // Fires the trigger of the units that wait for it (--hold-trigger).
    void ReleaseTrigger() const;

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_wire;
};

// The connection set to 127.0.0.1 and the emulator's port in an earlier
// session, and the user's own folder as the working folder; the time the
// profile was written.
std::filesystem::file_time_type SeedEmulatorProfile(const Emulator& emulator);

// F9 with the project window active; the panel may ask first (units found,
// settings to send): each question is answered with its default button.
// The panel's window, or none (with a failure).
std::optional<TopWindow> OpenPanelByF9();

} // namespace road
