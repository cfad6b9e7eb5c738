#pragma once

// The files a control unit writes when a recording ends: a keyword header
// ("<name>.hed") and the samples of the recorded channels ("<name>.dat"),
// one row per sample with each channel at its width, little-endian.

#include "tests/emulator/DeviceState.h"
#include "tests/emulator/MeasurementCommands.h"
#include "tests/emulator/MeterCommands.h"

#include <string>
#include <vector>

namespace kivemu {

struct RecordingFiles {
    std::string header;
    std::string data;
};

// The recording just ended: the selected channels, `m.recorded` samples,
// started by `m.startWord` at the unit's start time, with the settings the
// program sent for those channels.
RecordingFiles MakeRecordingFiles(const MeasureDevice& m, const MeterDevice& meter, const DeviceState& s);

// The analyses that count while the unit records: those with an input
// channel ("OPH"), when the unit records frequency data ("WSY" 0 or 2).
// Their numbers, 1-based.
std::vector<int> CountingAnalyses(const MeasureDevice& m, const MeterDevice& meter);

// The frequency files of the recording just ended: a keyword header with one
// series per counting analysis and a count file of the size that header
// asks for (its start and end time first, then every analysis' over-range
// counts, extremes and class counts). The extremes are those of the input
// channel's samples in the recording's data file, each dated by its row's
// share of the recording time, and "none" for a channel the recording does
// not hold; the end time lies the unit's recording time after the start.
RecordingFiles MakeFrequencyFiles(const MeasureDevice& m, const MeterDevice& meter, const DeviceState& s);

} // namespace kivemu
