#pragma once

#include <thread>

namespace fw {

// Loads the system's font configuration on a thread of its own from the
// moment it is made, while the program composes itself. Reading
// fontconfig's configuration files and caches is about a third of the work
// before a first window can paint, and Qt does it on the interface thread
// at the first font it needs. `Await` waits for the load, so that Qt finds
// it done instead of loading it a second time beside the thread. The
// application calls it before it makes its QApplication: the load reads
// the environment and the process's locale, and QApplication's constructor
// changes both (it sets the locale from the environment, and the window
// system's connection takes the start-up notification's id out of the
// environment), which C's library does not guard against a reader on
// another thread. The destructor waits too.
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
