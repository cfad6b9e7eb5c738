#pragma once

// The windows, prompts and cursor belong to the thread that runs Qt's event
// loop. Work on another thread that must ask the user hands the question to
// that thread and waits for its answer; the GUI thread keeps handling its
// events while it waits for such work (see BesideWait.h), so the hand-over
// is answered.

#include <functional>

namespace fw {

// True also where no application exists yet (nothing to hop to).
bool IsGuiThread();
// Runs `call` on the GUI thread and waits for it; what it throws is thrown
// here. On the GUI thread it runs at once.
void CallOnGuiThread(const std::function<void()>& call);

} // namespace fw
