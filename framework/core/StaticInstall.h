#pragma once

// The composition's usual installation: one object of Impl, made on the
// first call and kept for the life of the program, in the slot of I.

#include "framework/core/ServiceSlot.h"

namespace fw {

// Installs the program's one Impl into the slot of I (again on a later
// call, the same object) and returns it, for the callers that also keep it.
template <class I, class Impl = I> Impl& InstallStatic()
{
    static Impl impl;
    Install<I>(&impl);
    return impl;
}

} // namespace fw
