#include "tests/emulator/RecordingFiles.h"

#include "tests/emulator/StandardCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <vector>

namespace kivemu {

namespace {

// Per series, the text a setting word last carried for the channel, or a
// fallback for a channel never given one.
std::string SeriesList(const MeterDevice& meter, const std::vector<int>& channels, const std::string& word,
                       const std::string& fallback)
{
    const auto texts = meter.channelSettings.find(word);
    std::string list;
    for (size_t i = 0; i < channels.size(); ++i) {
        const bool held = texts != meter.channelSettings.end() && channels[i] >= 1 && channels[i] <= MeterDevice::kChannels;
        const std::string stored = held ? texts->second[static_cast<size_t>(channels[i] - 1)] : std::string();
        list += (i == 0 ? "" : ",") + (stored.empty() ? fallback : stored);
    }
    return list;
}

// The unit's engineering units by the index "UNT" carries, as the header
// names them.
std::string UnitText(const std::string& index)
{
    static const char* const kUnits[] = {
        "ue", "mm", "cm", "m", "C", "F", "deg", "gf", "kgf", "tf",
        "N", "kN", "MN", "kg/mm2", "kPa", "MPa", "kgm", "mV", "V", "mA",
        "A", "ohm", "Mohm", "Hz", "G", "%", "rpm", "ppm", "Tor", " ",
        "Nm", "###", "kohm", "m/S2", "kg/cm2", "hPa", "u", "N/mm2", "uA", "uV",
        "km/h",
    };
    const int i = std::atoi(index.c_str());
    return i >= 0 && i < static_cast<int>(std::size(kUnits)) && !index.empty() ? kUnits[i] : " ";
}

std::string TriggerType(const MeasureDevice& m)
{
    const std::string& word = m.startWord;
    if (m.freeRun)
        return "FREERUN";
    if (word == "DTG")
        return "DATA";
    if (word == "PRN")
        return "PROGRAME";
    return "COMMAND";
}

// The text header of a recording file, one "NAME value" line per key.
struct HeaderKeys {
    std::string& text;

    void operator()(const std::string& name, const std::string& value) const { text += name + " " + value + "\r\n"; }

    // DATE and TIME from the start time " yy/mm/dd hh:mm:ss".
    void StartTime(const std::string& start) const
    {
        int f[6] = {9, 12, 31, 23, 59, 59};
        std::sscanf(start.c_str(), " %d/%d/%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
        char date[32];
        std::snprintf(date, sizeof date, "%02d/%02d/%04d", f[1] % 100, f[2] % 100, 2000 + f[0] % 100);
        char time[32];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", f[3] % 100, f[4] % 100, f[5] % 100);
        (*this)("DATE", date);
        (*this)("TIME", time);
    }
};

constexpr int kCanVoiceGpsType = 8;

// Whether a recorded channel lies on a unit of the type. Only such a
// recording names its slots: a unit of another kind would have its channel
// texts replaced by the empty ones this unit does not know.
bool HoldsUnitOfType(const DeviceState& s, const std::vector<int>& channels, int type)
{
    return std::any_of(channels.begin(), channels.end(), [&](int ch) {
        return s.unitTypes[static_cast<size_t>((ch - 1) / DeviceState::kChannelsPerPort)] == type;
    });
}

// Per series, the GPS item that feeds the channel's data slot, as the unit
// names it; empty for a slot without one.
std::string SlotItems(const DeviceState& s, const std::vector<int>& channels)
{
    std::string list;
    for (size_t i = 0; i < channels.size(); ++i)
        list += (i == 0 ? "" : ",") + s.slotItems[static_cast<size_t>(channels[i] - 1)];
    return list;
}

const char* const kOperationNames[] = {"NONE OP", "PEAK/V", "MAX/MIN", "AMP", "TIME", "LEVEL", "RAIN", "FROM/TO"};

// One entry per analysis, joined by commas.
template <class F> std::string PerAnalysis(const std::vector<int>& numbers, F&& entry)
{
    std::string list;
    for (size_t i = 0; i < numbers.size(); ++i)
        list += (i == 0 ? "" : ",") + entry(numbers[i]);
    return list;
}

// Class counts of an analysis: both sides' slices, twice but for the
// operations that count once.
int CountWords(const Analysis& a)
{
    const int slices = std::max(0, a.plusSlice) + std::max(0, a.minusSlice);
    return a.operation == 4 || a.operation == 6 ? slices : 2 * slices;
}

// The time `later` seconds after `start` ("yy/mm/dd hh:mm:ss"), as six bytes.
void PutTime(std::string& bytes, size_t at, const std::string& start, int later = 0)
{
    int f[6] = {9, 12, 31, 23, 59, 59};
    std::sscanf(start.c_str(), " %d/%d/%d %d:%d:%d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    std::tm t{};
    t.tm_year = 100 + f[0] % 100;
    t.tm_mon = f[1] - 1;
    t.tm_mday = f[2];
    t.tm_hour = f[3];
    t.tm_min = f[4];
    t.tm_sec = f[5] + later;
    const std::time_t moved = timegm(&t);
    gmtime_r(&moved, &t);
    const int out[6] = {t.tm_year % 100, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    for (size_t i = 0; i < 6; ++i)
        bytes[at + i] = static_cast<char>(out[i]);
}

void PutWord(std::string& bytes, uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes.push_back(static_cast<char>(value >> (8 * b)));
}

void PutShort(std::string& bytes, size_t at, int16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Where each recorded channel sits in a row of the data file.
struct RowLayout {
    std::vector<int> channels;    // 1-based, in row order
    std::vector<int> widths;      // bytes per sample
    std::vector<size_t> offsets;  // within a row
    size_t rowBytes = 0;
};

RowLayout LayoutOf(const DeviceState& s)
{
    RowLayout layout;
    layout.channels = SelectedUnitChannels(s);
    for (int ch : layout.channels) {
        const int width = s.channelBytes[static_cast<size_t>(ch - 1)];
        layout.widths.push_back(width);
        layout.offsets.push_back(layout.rowBytes);
        layout.rowBytes += static_cast<size_t>(width);
    }
    return layout;
}

// The sample of `column` in `row` as the data file holds it: the pattern
// bytes at its place read as a signed little-endian number of its width.
int32_t SampleAt(const RowLayout& layout, size_t column, uint64_t row)
{
    const uint64_t at = row * layout.rowBytes + layout.offsets[column];
    const int width = layout.widths[column];
    uint32_t raw = 0;
    for (int b = 0; b < width; ++b)
        raw |= static_cast<uint32_t>(DeviceState::PatternByte(at + static_cast<uint64_t>(b))) << (8 * b);
    const int bits = 8 * width;
    if (bits < 32 && (raw & (1u << (bits - 1))) != 0)
        raw |= ~0u << bits;
    return static_cast<int32_t>(raw);
}

// What an analysis saw of its input channel during the recording: the
// largest and the smallest sample with the row where each first came, and
// the mean.
struct Extremes {
    int32_t max = 0;
    int32_t min = 0;
    uint64_t maxRow = 0;
    uint64_t minRow = 0;
    double mean = 0.0;
};

// None when the channel was not recorded or the recording holds no sample.
std::optional<Extremes> ExtremesOf(const RowLayout& layout, int channel, int rows)
{
    const auto it = std::find(layout.channels.begin(), layout.channels.end(), channel);
    if (it == layout.channels.end() || rows <= 0)
        return std::nullopt;
    const auto column = static_cast<size_t>(it - layout.channels.begin());
    Extremes e;
    e.max = e.min = SampleAt(layout, column, 0);
    double sum = 0.0;
    for (uint64_t row = 0; row < static_cast<uint64_t>(rows); ++row) {
        const int32_t v = SampleAt(layout, column, row);
        if (v > e.max) {
            e.max = v;
            e.maxRow = row;
        }
        if (v < e.min) {
            e.min = v;
            e.minRow = row;
        }
        sum += v;
    }
    e.mean = sum / rows;
    return e;
}

// The count file keeps extremes in 16 bits, where this value means "none".
constexpr int16_t kNoExtreme = 32767;

// A value at or beyond "none" is written one below it, so it still reads
// as a value.
int16_t ExtremeField(double value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, static_cast<long>(kNoExtreme) - 1));
}

// The seconds after the record's start at which the unit took `row`: its
// share of the recording time. The emulator adds its samples per poll, not
// per sampling interval, so this keeps every time between the record's
// start and end; for a unit that samples at its interval it is the row's
// sampling time.
int SecondsAtRow(uint64_t row, int rows, int recordingSeconds)
{
    return static_cast<int>(row * static_cast<uint64_t>(std::max(0, recordingSeconds)) / static_cast<uint64_t>(rows));
}

// One analysis' 32 bytes of extremes: maximum, minimum, average, then the
// times of the maximum and the minimum; all "none" when it saw nothing.
void PutExtremes(std::string& bytes, const std::optional<Extremes>& e, const MeasureDevice& m)
{
    constexpr size_t kExtremeBytes = 32;
    const size_t at = bytes.size();
    bytes.append(kExtremeBytes, '\0');
    if (!e) {
        for (size_t field = 0; field < 3; ++field)
            PutShort(bytes, at + 2 * field, kNoExtreme);
        return;
    }
    PutShort(bytes, at, ExtremeField(e->max));
    PutShort(bytes, at + 2, ExtremeField(e->min));
    PutShort(bytes, at + 4, ExtremeField(e->mean));
    PutTime(bytes, at + 8, m.startTime, SecondsAtRow(e->maxRow, m.recorded, m.elapsedSeconds));
    PutTime(bytes, at + 16, m.startTime, SecondsAtRow(e->minRow, m.recorded, m.elapsedSeconds));
}

} // namespace

std::vector<int> CountingAnalyses(const MeasureDevice& m, const MeterDevice& meter)
{
    std::vector<int> numbers;
    if (m.saveMode == 1)
        return numbers;
    for (int n = 1; n <= MeterDevice::kChannels; ++n) {
        if (meter.analyses[static_cast<size_t>(n - 1)].input > 0)
            numbers.push_back(n);
    }
    return numbers;
}

RecordingFiles MakeFrequencyFiles(const MeasureDevice& m, const MeterDevice& meter, const DeviceState& s)
{
    const std::vector<int> numbers = CountingAnalyses(m, meter);
    const auto analysis = [&](int n) -> const Analysis& { return meter.analyses[static_cast<size_t>(n - 1)]; };
    const auto all = [&](const std::string& value) { return PerAnalysis(numbers, [&](int) { return value; }); };

    RecordingFiles files;
    const HeaderKeys key{files.header};
    key("VERSION", "1");
    key("SERIES", PerAnalysis(numbers, [](int n) { return "DN_" + std::to_string(n); }));
    key("NUM_SERIES", std::to_string(numbers.size()));
    key("RATE", "1000");
    key.StartTime(m.startTime);
    key("FILE_OFFSET", "0");
    key("OPERATION", PerAnalysis(numbers, [&](int n) {
            const int op = analysis(n).operation;
            return std::string(op >= 0 && op < 8 ? kOperationNames[op] : kOperationNames[0]);
        }));
    key("INPUT_CH", PerAnalysis(numbers, [&](int n) { return std::to_string(analysis(n).input); }));
    key("FULLSCALE", PerAnalysis(numbers, [&](int n) { return std::to_string(analysis(n).fullScale); }));
    key("HYSTERISYS", PerAnalysis(numbers, [&](int n) { return std::to_string(analysis(n).hysteresis); }));
    key("SLICE_XP", PerAnalysis(numbers, [&](int n) { return std::to_string(analysis(n).plusSlice); }));
    key("SLICE_XM", PerAnalysis(numbers, [&](int n) { return std::to_string(analysis(n).minusSlice); }));
    key("MCL", PerAnalysis(numbers, [&](int n) { return std::to_string(analysis(n).offset); }));
    // An analysis' input settings are those its input channel was given.
    std::vector<int> inputs;
    for (int n : numbers)
        inputs.push_back(analysis(n).input);
    key("SENSOR_MODE", SeriesList(meter, inputs, "SSM", "0"));
    key("ATTENATE", SeriesList(meter, inputs, "ATT", "0"));
    key("FILTER", SeriesList(meter, inputs, "LPF", "0"));
    key("F_PROPERTY", all("0"));
    key("RJC", all("0"));
    key("CAPACITY", all(""));
    key("RATED_OUT", all(""));
    key("COEFFICIENT", all("1"));
    key("POINT", all("0"));
    key("PHY_UNITS", all("ue"));
    key("Y_OFFSET", all("0"));
    key("X_OFFSET", all("0"));
    key("NUM_SAMPS", all(std::to_string(m.recorded)));

    // Start and end time, the measuring time, then the two over-range
    // counts of every analysis, the extremes of every analysis, and the
    // class counts of one analysis after the other: the unit writes each
    // part for all analyses before the next part.
    constexpr size_t kHead = 256;
    files.data.assign(kHead, '\0');
    PutTime(files.data, 0, m.startTime);
    PutTime(files.data, 8, m.startTime, m.elapsedSeconds);
    for (int b = 0; b < 4; ++b)
        files.data[16 + static_cast<size_t>(b)] = static_cast<char>(m.elapsedSeconds >> (8 * b));
    for (size_t i = 0; i < numbers.size(); ++i) {
        PutWord(files.data, 0);
        PutWord(files.data, 0);
    }
    const RowLayout layout = LayoutOf(s);
    for (int n : numbers)
        PutExtremes(files.data, ExtremesOf(layout, analysis(n).input, m.recorded), m);
    for (int n : numbers) {
        for (int i = 0; i < CountWords(analysis(n)); ++i)
            PutWord(files.data, static_cast<uint32_t>(n * 1000 + i));
    }
    return files;
}

RecordingFiles MakeRecordingFiles(const MeasureDevice& m, const MeterDevice& meter, const DeviceState& s)
{
    const RowLayout layout = LayoutOf(s);
    const std::vector<int>& channels = layout.channels;
    std::string units;
    for (int port = 0; port < DeviceState::kPorts; ++port)
        units += (port == 0 ? "" : " ") + ModelName(s.unitTypes[static_cast<size_t>(port)]);
    std::string series;
    std::string zeros;
    std::string bits;
    char text[32];
    for (size_t i = 0; i < channels.size(); ++i) {
        std::snprintf(text, sizeof text, "CH_%03d", channels[i]);
        series += (i == 0 ? "" : ",") + std::string(text);
        zeros += i == 0 ? "0" : ",0";
        bits += (i == 0 ? "" : ",") + std::to_string(8 * layout.widths[i]);
    }
    // The sampling clock of the first series: "E<n>" counts external clock
    // pulses, anything else is milliseconds.
    const std::string clock = channels.empty() ? std::string() : SeriesList(meter, {channels[0]}, "CLK", "1");
    const bool external = !clock.empty() && clock[0] == 'E';
    std::snprintf(text, sizeof text, "%g", external ? 1.0 : std::atof(clock.c_str()) / 1000.0);
    const std::string interval = text;

    RecordingFiles files;
    const HeaderKeys key{files.header};
    key("NAME", "KIV-406");
    key("UNIT_TYPE", units);
    key("VERSION", "2");
    key("SERIES", series);
    key("NUM_SERIES", std::to_string(channels.size()));
    key.StartTime(m.startTime);
    key("INTERVAL", interval);
    key("HORZ_UNITS", external ? "SAMPLES" : "SEC");
    key("X_OFFSET", "0");
    key("Y_OFFSET", zeros);
    key("NUM_SAMPS", std::to_string(m.recorded));
    std::string vertUnits;
    for (size_t i = 0; i < channels.size(); ++i)
        vertUnits += (i == 0 ? "" : ",") + UnitText(SeriesList(meter, {channels[i]}, "UNT", ""));
    key("VERT_UNITS", vertUnits);
    key("SLOPE", SeriesList(meter, channels, "CFF", "1"));
    key("COEFFICIENT", SeriesList(meter, channels, "CFF", "1"));
    key("RATED_OUT", SeriesList(meter, channels, "R_O", ""));
    key("CAPACITY", SeriesList(meter, channels, "CAP", ""));
    key("POINT", SeriesList(meter, channels, "PNT", "0"));
    key("SENSOR_MODE", SeriesList(meter, channels, "SSM", "0"));
    key("ATTENATE", SeriesList(meter, channels, "ATT", "0"));
    key("FILTER", SeriesList(meter, channels, "LPF", "0"));
    if (HoldsUnitOfType(s, channels, kCanVoiceGpsType))
        key("CH_COMMENT", SlotItems(s, channels));
    key("BIT_LENGTH", bits);
    key("TRIGGER_TYPE", TriggerType(m));

    files.data.resize(layout.rowBytes * static_cast<size_t>(m.recorded));
    for (size_t i = 0; i < files.data.size(); ++i)
        files.data[i] = static_cast<char>(DeviceState::PatternByte(i));
    return files;
}

} // namespace kivemu
