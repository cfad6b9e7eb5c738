#pragma once

// A byte vector whose growth leaves the new bytes uninitialised: chunk
// buffers are filled by a read right after they are sized, and zeroing
// megabytes that are overwritten at once costs as much as the store.

#include "framework/core/UnclearedAllocator.h"

#include <cstdint>
#include <vector>

using ByteBuffer = std::vector<uint8_t, fw::CUnclearedAllocator<uint8_t>>;
