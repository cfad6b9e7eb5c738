#pragma once

// The files a CAN/voice/GPS unit leaves beside a recording of its control
// unit, so that the program's GPS page, CAN graph list and voice list can be
// tried against kivsim: per port holding such a unit "<name>_<pp>.gps" (GPS
// records of RecordedData's pattern), "<name>_<pp>.can" (one ENGINE message
// with an RPM and a LOAD signal) and "V<pp>_<yymmddhhmmss>.wav" (a second of
// a 440 Hz tone), pp being the port number 01..10.

#include "tests/emulator/DeviceState.h"
#include "tests/emulator/MeterCommands.h"

#include <string>
#include <vector>

namespace kivemu {

// `name` is the recording's file title ("A0001"), `startTime` the unit's
// start time " yy/mm/dd hh:mm:ss".
std::vector<RecordedFile> Unit463RecordingFiles(const DeviceState& s, const std::string& name,
                                                const std::string& startTime);

} // namespace kivemu
