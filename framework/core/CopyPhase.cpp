#include "framework/core/CopyPhase.h"

namespace fw {

void* InCopyPhase(void* buffer, std::uint64_t phase, std::size_t align)
{
    const auto at = reinterpret_cast<std::uintptr_t>(buffer);
    // Forward to the phase, then back to the alignment: at the phase or
    // less than one element before it, never before `buffer`.
    const std::uintptr_t ahead = (std::uintptr_t(phase) - at) % kCopyPhaseSlack;
    const std::uintptr_t placed = (at + ahead) & ~(std::uintptr_t(align) - 1);
    return reinterpret_cast<void*>(placed);
}

} // namespace fw
