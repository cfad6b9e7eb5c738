#pragma once

// The map service's settings of an upload to a server on a loopback port,
// with the account the tests' servers know.

#include "framework/core/Profile.h"

namespace kivfuzz {

inline void PointMapUploadAt(fw::CProfile& profile, int port)
{
    profile.WriteProfileString("GPSMAP", "HOST", "127.0.0.1");
    profile.WriteProfileInt("GPSMAP", "PORT", port);
    profile.WriteProfileString("GPSMAP", "USER", "zelgooglemap");
    profile.WriteProfileString("GPSMAP", "PASSWORD", "k4Rw9zPq2tXe");
}

} // namespace kivfuzz
