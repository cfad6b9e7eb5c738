#pragma once

// Work that waits on a control unit or a slow link, run on a thread of its
// own while the interface thread waits for it. Where windows show, they
// keep painting; after a moment a small window names what is awaited and
// offers 中断, which calls `cancel` on the interface thread: the work is
// expected to end soon after, failing. Nothing else takes the user's input
// meanwhile, so no second command starts, and posted messages stay queued
// until the work has ended. Questions the work asks run on the interface
// thread (the prompt services hop there). What the work throws is thrown
// here.

#include "framework/core/CString.h"

#include <functional>

namespace fw {

struct IBesideWait {
    virtual ~IBesideWait() = default;
    virtual void Run(const CString& what, const std::function<void()>& work, const std::function<void()>& cancel) = 0;
};

void RunBeside(const CString& what, const std::function<void()>& work, const std::function<void()>& cancel);

} // namespace fw
