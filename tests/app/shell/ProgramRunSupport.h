#pragma once

// What a test of the program's own run needs around it: a desktop of its
// own, and the headless services back once the run has replaced them.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKIV5980App;

namespace shelltest {

// The desktop's variables point into a test folder for the test's life.
class FreshDesktop {
public:
    explicit FreshDesktop(const std::filesystem::path& root);
    ~FreshDesktop();
    FreshDesktop(const FreshDesktop&) = delete;
    FreshDesktop& operator=(const FreshDesktop&) = delete;

private:
    std::optional<std::string> m_config;
    std::optional<std::string> m_data;
};

// The services the run installed go; the other tests keep theirs.
void RestoreHeadlessServices();

struct RunEnd {
    int code = -1;
    bool hung = false;
    bool mainWindowGone = false;  // once the loop had ended
};

// The program's own run; `drive` plays the user once the main window
// shows and the program's loop runs, and ends the run itself. A run still going after `limitMs` is
// ended as hung.
RunEnd RunProgram(int limitMs, const std::function<void(CKIV5980App&)>& drive,
                  const std::vector<std::string>& files = {});

} // namespace shelltest
