#pragma once

#include <chrono>
#include <functional>

namespace kivtest {

// Work that reaches the test through an event loop (a worker's posted
// result, a socket's data, a timer) arrives in its own time: the test turns
// the loop with `turn` until `done` holds or `limit` of real time has
// passed, resting a millisecond between turns so that the workers get the
// processor. The loop turns at least once; the answer is what `done` says
// at the end.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit, const std::function<void()>& turn);

// The same where no Qt loop runs: the program's posted messages are all the
// events there are.
bool PumpPostedUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

} // namespace kivtest
