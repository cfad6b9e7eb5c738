#pragma once

// A service slot is required unless it is declared optional: its callers
// reach it through Required<I>, which throws naming the slot when the
// program forgot to fill it. A slot whose callers have a whole answer of
// their own without an implementation is declared optional, with the
// reason in one line, in the one source that looks it up:
//     template <> constexpr const char* fw::kOptionalSlot<IFoo> = "why";
// and its callers reach it through Optional<I>, which does not compile for
// an undeclared slot.

#include "framework/core/ServiceSlot.h"

namespace fw {

template <class I> constexpr const char* kOptionalSlot = nullptr;

// The installed implementation of an optional slot, or nullptr.
template <class I> I* Optional()
{
    static_assert(kOptionalSlot<I> != nullptr, "a slot without a declared reason is required");
    return Installed<I>();
}

// Whether the slot of I holds `impl`: its owner's check before it takes its
// implementation back.
template <class I> bool IsInstalled(const I* impl)
{
    return impl && Installed<I>() == impl;
}

} // namespace fw
