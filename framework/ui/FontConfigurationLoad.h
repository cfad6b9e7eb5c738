#pragma once

#include <thread>

namespace fw {

// Loads the system's font configuration on a thread of its own from the
// moment it is made, while the program composes itself and connects to the
// window system. Reading fontconfig's configuration files and caches is
// about a third of the work before a first window can paint, and Qt does it
// on the interface thread at the first font it needs. `Await` (the
// application calls it once its QApplication exists, before any window is
// made and before it changes the locale) waits for the load, so that Qt
// finds it done instead of loading it a second time beside the thread. The
// destructor waits too.
//
// The load reads the environment and the locale, which C's library does not
// guard against a writer on another thread, and QApplication's constructor
// writes both: it sets the locale from the environment, and its connection
// to the window system takes the start-up notification's id out of the
// environment. So before the thread starts, the locale is set from the
// environment as QApplication will set it again (a second setting to the
// same names changes nothing), and the id becomes the environment's last
// entry (taking out the last entry only ends the list there, so a lookup
// beside it never misses another variable).
class FontConfigurationLoad {
public:
    FontConfigurationLoad();
    ~FontConfigurationLoad();
    FontConfigurationLoad(const FontConfigurationLoad&) = delete;
    FontConfigurationLoad& operator=(const FontConfigurationLoad&) = delete;

    // Waits for the load that is under way, if any; interface thread only.
    static void Await();

private:
    std::thread m_thread;
};

} // namespace fw
