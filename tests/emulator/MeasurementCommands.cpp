/*
 * Plays a measuring run as a small phase machine. A start word makes Arm put the unit in Waiting;
 * from there each "STA1" poll calls Step, which leads through Recording and Writing back to
 * Standby, and "HLT" cuts the run short. EndRecording stores the files and, in a free run, starts
 * the next recording at once. The handlers share one MeterDevice and one MeasureDevice through
 * shared pointers and change them under the unit's lock. MeasureEmulator registers the commands
 * and can make one unit follow another's start and halt words.
 */
#include "tests/emulator/MeasurementCommands.h"

#include "tests/emulator/RecordingFiles.h"
#include "tests/emulator/StandardCommands.h"
#include "tests/emulator/Unit463Recordings.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>

namespace kivemu {

namespace {

using MeterPtr = std::shared_ptr<MeterDevice>;
using MeasurePtr = std::shared_ptr<MeasureDevice>;
using Phase = MeasureDevice::Phase;

// What the unit answers to "EOC" before its trigger came.
constexpr int kErrNotTriggered = 2;
// "STA10": the analyses wait, or count during a recording.
constexpr int kAnalysesIdle = 1, kAnalysesCounting = 3;

Reply Ok()
{
    return Reply::Line("OK");
}

// " yy/mm/dd hh:mm:ss" of the unit's clock, as "TTM" answers: the host's
// local time until "DTE" and "TME" set it, then the set time running on.
std::string ClockNow(long long offset)
{
    const std::time_t now = std::time(nullptr) + static_cast<std::time_t>(offset);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 print as "26/01".
    std::snprintf(text, sizeof text, " %02d/%02d/%02d %02d:%02d:%02d", local.tm_year % 100, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

// The set sorts the channels and drops doubles, while s.selection keeps the order they were added:
// 3, 1, 3 becomes 1, 3.
std::vector<int> SelectedChannels(const DeviceState& s)
{
    const std::set<int> unique(s.selection.begin(), s.selection.end());
    return {unique.begin(), unique.end()};
}

void StartRecording(MeasureDevice& m, const MeterDevice& meter, DeviceState& s)
{
    m.phase = Phase::Recording;
    m.triggered = true;
    // Elapsed time and clock-driven sample counts are both measured from this moment.
    m.triggeredAt = m.clock->Now();
    // The analyses count while the unit records ("STA10" 3).
    if (s.analysisState == kAnalysesIdle && !CountingAnalyses(m, meter).empty())
        s.analysisState = kAnalysesCounting;
    // With the clock not running, startTime keeps the value it already had, and "TTM" answers
    // that.
    if (m.clockRuns)
        m.startTime = ClockNow(m.clockOffset);
    s.state = 3;
}

bool RunsFree(const MeasureDevice& m)
{
    return m.freeRun && !m.halted && m.phase != Phase::Standby;
}

// A card that holds no further recording ends a free run.
bool CardIsFull(const DeviceState& s)
{
    constexpr int kCardFull = 60, kCardLow = 5;
    return s.cardStatus == kCardFull || s.cardStatus == kCardLow;
}

void EndRecording(MeasureDevice& m, MeterDevice& meter, DeviceState& s)
{
    // Worked out before the phase changes, because RunsFree is false in Standby. With
    // freeRunRecords 3 the counter goes 1, 2, 3 and the third recording is the last; 0 or less
    // sets no limit.
    const bool next = RunsFree(m) && (m.freeRunRecords <= 0 || ++m.freeRunRecorded < m.freeRunRecords);
    m.phase = Phase::Standby;
    s.state = 1;
    // A negative value means that the unit tells no status word, so it must not become 0 here.
    if (meter.programValue > 0)
        meter.programValue = 0;
    // Scripted files take precedence over generated ones. Each recording uses up one entry of the
    // list, and the file number rises once however many files the entry holds.
    if (!m.filesOnEnd.empty()) {
        for (const auto& [name, bytes] : m.filesOnEnd.front())
            StoreRecordedFile(meter, {name, std::vector<uint8_t>(bytes.begin(), bytes.end()), -1});
        m.filesOnEnd.erase(m.filesOnEnd.begin());
        ++meter.fileNumber;
    } else if (m.writesRecordings) {
        const RecordingFiles written = MakeRecordingFiles(m, meter, s);
        char name[16];
        // The number is raised only after the files are stored: with fileNumber 4 this run writes
        // "A0005".
        std::snprintf(name, sizeof name, "A%04d", meter.fileNumber + 1);
        StoreRecordedFile(meter, {std::string(name) + ".hed",
                                  std::vector<uint8_t>(written.header.begin(), written.header.end()), -1});
        StoreRecordedFile(meter, {std::string(name) + ".dat",
                                  std::vector<uint8_t>(written.data.begin(), written.data.end()), -1});
        if (m.writesUnit463Files)
            for (RecordedFile& file : Unit463RecordingFiles(s, name, m.startTime))
                StoreRecordedFile(meter, std::move(file));
        ++meter.fileNumber;
    }
    if (s.analysisState == kAnalysesCounting) {
        s.analysisState = kAnalysesIdle;
        if (m.writesRecordings && !CountingAnalyses(m, meter).empty()) {
            const RecordingFiles counted = MakeFrequencyFiles(m, meter, s);
            char name[16];
            // fileNumber was already raised above when a recording was written, so the count file
            // shares its number: "H0005" goes with "A0005".
            std::snprintf(name, sizeof name, "H%04d", meter.fileNumber);
            StoreRecordedFile(meter, {std::string(name) + ".hed",
                                      std::vector<uint8_t>(counted.header.begin(), counted.header.end()), -1});
            StoreRecordedFile(meter, {std::string(name) + ".dat",
                                      std::vector<uint8_t>(counted.data.begin(), counted.data.end()), -1});
        }
    }
    // Has to come after the files are stored and before CardIsFull reads s.cardStatus, which
    // decides whether a free run goes on.
    UpdateCardStatus(meter, s);
    if (next && !CardIsFull(s)) {
        // The next recording starts without passing through Waiting, so Arm does not run and the
        // counters are cleared here. The recording length and the count of free-run recordings
        // carry over.
        m.recorded = 0;
        m.elapsedSeconds = 0;
        StartRecording(m, meter, s);
    }
}

// The recording time follows the unit's clock while the unit records and
// stands once it stopped.
void TrackRecordingTime(MeasureDevice& m)
{
    if (m.phase != Phase::Recording)
        return;
    // The cast cuts fractions, so 2.9 seconds count as 2; the lower bound of 0 covers a clock that
    // stands before the trigger time.
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(m.clock->Now() - m.triggeredAt);
    m.elapsedSeconds = static_cast<int>(std::max<std::chrono::seconds::rep>(0, since.count()));
}

void StartWriting(MeasureDevice& m, MeterDevice& meter, DeviceState& s)
{
    // Must run while the phase is still Recording, as it does nothing in any other phase; this
    // fixes the final elapsed time.
    TrackRecordingTime(m);
    // Without writing polls the recording ends within the same command, and state 4 is never
    // reported for it.
    if (m.writingPolls <= 0) {
        EndRecording(m, meter, s);
        return;
    }
    m.phase = Phase::Writing;
    m.countdown = m.writingPolls;
    s.state = 4;
}

// Milliseconds between samples by the sampling clock of the first
// selected channel (1 when none was set); 0 for an external clock.
double SampleIntervalMs(const MeterDevice& meter, const DeviceState& s)
{
    const std::vector<int> channels = SelectedChannels(s);
    std::string text = "1";
    // Settings are stored per channel from index 0 while channels count from 1, hence the range
    // test before the index is used.
    const auto it = meter.channelSettings.find("CLK");
    if (it != meter.channelSettings.end() && !channels.empty() && channels[0] >= 1 &&
        channels[0] <= MeterDevice::kChannels && !it->second[static_cast<size_t>(channels[0] - 1)].empty())
        text = it->second[static_cast<size_t>(channels[0] - 1)];
    if (text[0] == 'E')
        return 0;
    // Text that atof cannot read gives 0, which RecordedByNow treats like an external clock.
    return std::max(std::atof(text.c_str()), 0.0);
}

// The samples recorded by now: per poll, or one at the trigger and one
// more every sampling interval since.
int RecordedByNow(const MeasureDevice& m, const MeterDevice& meter, const DeviceState& s, int length)
{
    const double interval = m.samplesFollowClock ? SampleIntervalMs(meter, s) : 0;
    // Without a usable interval, progress depends on polls alone: at 90 of 100 samples with 20 per
    // poll, the result is 100.
    if (interval <= 0)
        return std::min(length, m.recorded + m.samplesPerPoll);
    const double since = static_cast<double>((m.clock->Now() - m.triggeredAt).count());
    // With an interval of 10 and 35 passed this gives 4.5, cut to 4: the samples at 0, 10, 20 and
    // 30.
    const double samples = std::max(since, 0.0) / interval + 1;
    // Compared as double before the cast, so a long wait cannot exceed the range of int.
    return samples >= length ? length : static_cast<int>(samples);
}

// One poll's worth of progress.
void Step(MeasureDevice& m, MeterDevice& meter, DeviceState& s)
{
    switch (m.phase) {
    case Phase::Standby:
        break;
    case Phase::Waiting:
        // A program run waits twice, first for the program to become active, then for the trigger.
        // With programPolls 2 the first poll leaves 1 and stops at the next test; the second sets
        // the status word and loads triggerPolls for the second wait.
        if (m.programRun && meter.programValue == 0 && --m.countdown <= 0) {
            meter.programValue = kStatusProgramActive;
            m.countdown = m.triggerPolls;
            break;
        }
        if (m.programRun && meter.programValue == 0)
            break;
        // With triggerPolls 2, two polls count down to 0 and the third starts the recording. A
        // held trigger keeps the unit waiting beyond that, with the countdown resting at 0.
        if (m.countdown > 0 || (m.holdTrigger && !m.triggerReleased)) {
            m.countdown = std::max(m.countdown - 1, 0);
            s.state = 2;
            break;
        }
        StartRecording(m, meter, s);
        break;
    case Phase::Recording: {
        // A recording started by a test's script has no length of its own.
        const int length = m.recordingLength > 0 ? m.recordingLength : m.dataCount;
        m.recorded = RecordedByNow(m, meter, s, length);
        TrackRecordingTime(m);
        // The poll that reaches the length also leaves Recording, so its "STA1" reply already
        // shows the state that follows.
        if (m.recorded >= length)
            StartWriting(m, meter, s);
        break;
    }
    case Phase::Writing:
        // With writingPolls 1, the poll that began the writing reports state 4 and the next one
        // ends the recording.
        if (--m.countdown <= 0)
            EndRecording(m, meter, s);
        break;
    }
}

// The samples a recording holds: the data count the program set with "MRY"
// (the largest one, should channels differ), else the script's.
int RecordingLength(const MeasureDevice& m, const MeterDevice& meter, const DeviceState& s)
{
    const auto it = meter.channelSettings.find("MRY");
    int longest = 0;
    if (it != meter.channelSettings.end()) {
        for (int ch = 1; ch <= MeterDevice::kChannels; ++ch) {
            const std::string& text = it->second[static_cast<size_t>(ch - 1)];
            // Channel 9 gives (9 - 1) / 8 = 1, the second port. A setting on a port of unit type 0
            // does not count.
            const int port = (ch - 1) / DeviceState::kChannelsPerPort;
            if (!text.empty() && s.unitTypes[static_cast<size_t>(port)] != 0)
                longest = std::max(longest, std::atoi(text.c_str()));
        }
    }
    return longest > 0 ? longest : m.dataCount;
}

// The trigger letter the program set with "CFM" ('S' single, 'C'
// continuous, 'F' free run).
char TriggerLetter(const DeviceState& s)
{
    const auto it = s.settings.find("CFM");
    return it == s.settings.end() || it->second.empty() ? 'S' : it->second[0];
}

// Resets what belongs to a single run and fixes its length, so a later "MRY" does not change a run
// under way. The caller must have checked for Standby, and sets the status word itself.
void Arm(MeasureDevice& m, const MeterDevice& meter, DeviceState& s, const std::string& word)
{
    const bool program = word == "PRN";
    m.startWord = word;
    // Only "TRG" can run free; "DTG" and "PRN" make one recording whatever the "CFM" letter is.
    m.freeRun = word == "TRG" && TriggerLetter(s) == 'F';
    m.halted = false;
    m.freeRunRecorded = 0;
    m.recordingLength = RecordingLength(m, meter, s);
    m.phase = Phase::Waiting;
    m.countdown = program ? m.programPolls : m.triggerPolls;
    m.programRun = program;
    m.recorded = 0;
    m.elapsedSeconds = 0;
    m.triggered = false;
    m.triggerReleased = false;
    // A program run still reports standby here; Step changes that to 2 once the program is active
    // and the trigger is awaited.
    s.state = program ? 1 : 2;
}

// The voltage output unit drives its channels and measures nothing, so
// its selected channels carry no current value.
constexpr int kVoltageOutputUnit = 3;

// With the default unit types the second port holds a voltage output unit, so of channels 8 and 9
// only 8 remains.
std::vector<int> MeasuredChannels(const DeviceState& s)
{
    std::vector<int> out;
    for (int ch : SelectedUnitChannels(s)) {
        const int port = (ch - 1) / DeviceState::kChannelsPerPort;
        if (s.unitTypes[static_cast<size_t>(port)] != kVoltageOutputUnit)
            out.push_back(ch);
    }
    return out;
}

std::string CurrentValues(MeasureDevice& m, const DeviceState& s)
{
    std::string line;
    for (int ch : MeasuredChannels(s)) {
        if (!line.empty())
            line += ',';
        line += std::to_string(m.RawValue(ch));
    }
    // Raised after the loop, so the values of one line all belong to the same request. "MDT" and
    // "MDT2" share this counter.
    ++m.valueRequests;
    return line;
}

std::string BalanceLine(MeasureDevice& m, const DeviceState& s)
{
    std::string line;
    for (int ch : SelectedChannels(s)) {
        const auto it = m.balanceResults.find(ch);
        std::string field = it == m.balanceResults.end() ? std::string("   0.00") : it->second;
        // Pads or cuts a scripted result to exactly seven characters, the width of the default
        // field.
        field.resize(7, ' ');
        // RawValue already has the old zero taken off, so adding it makes the channel read 0 now.
        // Channel 3 at its default 300 gets zero 300; two value requests later it reads 6. A
        // channel with a scripted result keeps its zero.
        if (it == m.balanceResults.end())
            m.zero[ch] += m.RawValue(ch);
        if (!line.empty())
            line += ',';
        line += field;
    }
    return line;
}

// "DTE 09;12;31" / "TME 23;59;59": three two-digit fields.
bool ClockText(const std::string& text, std::string& kept)
{
    // One leading blank is allowed. On a refused text the kept value stays as it was.
    const std::string t = !text.empty() && text[0] == ' ' ? text.substr(1) : text;
    if (t.size() != 8 || t[2] != ';' || t[5] != ';')
        return false;
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) {
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
    }
    kept = t;
    return true;
}

// The program sets the date first and the time after it; the clock then
// runs on from the set time.
void SetClock(MeasureDevice& m)
{
    std::tm set{};
    // Both texts must parse, else the clock is left alone.
    if (std::sscanf(m.date.c_str(), "%d;%d;%d", &set.tm_year, &set.tm_mon, &set.tm_mday) != 3 ||
        std::sscanf(m.time.c_str(), "%d;%d;%d", &set.tm_hour, &set.tm_min, &set.tm_sec) != 3)
        return;
    // "09;12;31" becomes year 109, counted from 1900, and month 11, counted from 0.
    set.tm_year += 100;
    set.tm_mon -= 1;
    // Lets mktime work out whether summer time applies on that date.
    set.tm_isdst = -1;
    const std::time_t when = std::mktime(&set);
    if (when != static_cast<std::time_t>(-1))
        m.clockOffset = static_cast<long long>(when) - static_cast<long long>(std::time(nullptr));
}

// The commands a master passes on to the units that follow it.
Reply StartOrHalt(const std::string& word, MeasureDevice& m, MeterDevice& meter, DeviceState& s)
{
    if (word == "HLT") {
        // Set before StartWriting, which may call EndRecording at once: RunsFree must already be
        // false there, or a free run would start its next recording.
        m.halted = true;
        if (meter.programValue > 0)
            meter.programValue = 0;
        if (m.phase == Phase::Waiting || m.phase == Phase::Recording)
            StartWriting(m, meter, s);
        return Ok();
    }
    const bool program = word == "PRN";
    if (m.phase != Phase::Standby)
        return Reply::Error(kErrMeasuring);
    // Sets m.freeRun, which the test below reads, so it has to come first.
    Arm(m, meter, s, word);
    // A unit that tells a status word goes on telling it, 0 once the run is
    // over: the program keeps the last one it was told.
    if (program || (m.freeRun && meter.programValue < 0))
        meter.programValue = 0;
    return Ok();
}

void AddStartCommands(ControlUnit& unit, const MeterPtr& meter, const MeasurePtr& m)
{
    for (const char* word : {"TRG", "DTG", "PRN", "HLT"}) {
        unit.AddCommand(word, [meter, m, w = std::string(word)](const Command&, DeviceState& s) {
            Reply reply = StartOrHalt(w, *m, *meter, s);
            // Followers get the word even when this unit refuses it, and their replies are
            // dropped; only this unit's reply goes back.
            for (const auto& follower : m->followers)
                follower(w);
            return reply;
        });
    }
    unit.AddCommand("STA1", [meter, m](const Command&, DeviceState& s) {
        // The only place where a run advances, so time passing without "STA1" polls changes no
        // phase. The reply is built afterwards and shows the state after the step.
        Step(*m, *meter, s);
        std::string line = std::to_string(s.state) + "," + std::to_string(s.cardStatus);
        // A free run reports its own status unless a positive program value is set. In other runs,
        // state 3 and card status 0 give "3,0" with value -1 and "3,0,0" with value 0.
        const int status = RunsFree(*m) && meter->programValue <= 0 ? kStatusFreeRun : meter->programValue;
        if (status >= 0)
            line += "," + std::to_string(status);
        return Reply::Line(line);
    });
}

void AddProgressCommands(ControlUnit& unit, const MeasurePtr& m)
{
    unit.AddCommand("TTM", [m](const Command&, DeviceState&) {
        // The start time stays available after the recording ends, until the next Arm clears the
        // triggered mark.
        return Reply::Line(m->triggered ? m->startTime : std::string());
    });
    unit.AddCommand("EOC", [m](const Command&, DeviceState&) {
        if (m->phase == Phase::Waiting)
            return Reply::Error(kErrNotTriggered);
        return Reply::Line(std::to_string(m->recorded));
    });
    unit.AddCommand("EOC2", [m](const Command&, DeviceState&) {
        // Brings the time up to date between "STA1" polls. 3725 seconds print as "    1: 2: 5".
        TrackRecordingTime(*m);
        char text[32];
        const int t = m->elapsedSeconds;
        std::snprintf(text, sizeof text, "%5d:%2d:%2d", t / 3600, t / 60 % 60, t % 60);
        return Reply::Line(text);
    });
    unit.AddCommand("MDT", [m](const Command&, DeviceState& s) { return Reply::Line(CurrentValues(*m, s)); });
    unit.AddCommand("MDT2", [m](const Command&, DeviceState& s) { return Reply::Line(CurrentValues(*m, s)); });
    unit.AddCommand("BAL", [m](const Command&, DeviceState& s) { return Reply::Line(BalanceLine(*m, s)); });
}

void AddSettingCommands(ControlUnit& unit, const MeasurePtr& m)
{
    // Only keeps the date; the clock moves when the next "TME" calls SetClock.
    unit.AddCommand("DTE", [m](const Command& c, DeviceState&) {
        return ClockText(c.text, m->date) ? Ok() : Reply::Error(kErrParameter);
    });
    unit.AddCommand("TME", [m](const Command& c, DeviceState&) {
        if (!ClockText(c.text, m->time))
            return Reply::Error(kErrParameter);
        SetClock(*m);
        return Ok();
    });
    unit.AddCommand("WSY", [m](const Command& c, DeviceState&) {
        // std::stoi throws when it finds no number, so a leading digit is required. What follows
        // the number is ignored: "3;1" stores 3.
        if (c.text.empty() || !std::isdigit(static_cast<unsigned char>(c.text[0])))
            return Reply::Error(kErrParameter);
        m->saveMode = std::stoi(c.text);
        return Ok();
    });
    unit.AddCommand("WSY?", [m](const Command&, DeviceState&) { return Reply::Line(std::to_string(m->saveMode)); });
}

} // namespace

// The value is base plus step times request number, less the zero. By default channel 2 starts at
// 200 and rises by 2, so it reads 206 after three requests. With valueCycle 10, request 12 counts
// as 2.
int MeasureDevice::RawValue(int channel) const
{
    const auto b = base.find(channel);
    const auto st = step.find(channel);
    const auto z = zero.find(channel);
    const int from = b == base.end() ? 100 * channel : b->second;
    const int by = st == step.end() ? channel : st->second;
    // A unit left polling for hours swings back instead of climbing out
    // of the 16-bit range.
    const int k = valueCycle > 0 ? valueRequests % valueCycle : valueRequests;
    return from + by * k - (z == zero.end() ? 0 : z->second);
}

void AddMeasureCommands(ControlUnit& unit, const MeterPtr& meter, const MeasurePtr& measure)
{
    AddStartCommands(unit, meter, measure);
    AddProgressCommands(unit, measure);
    AddSettingCommands(unit, measure);
}

MeasureEmulator::MeasureEmulator(ControlUnit& unit)
    : m_unit(unit), m_meter(std::make_shared<MeterDevice>()), m_measure(std::make_shared<MeasureDevice>())
{
    AddMeterCommands(unit, m_meter);
    // Registered after the meter commands, so a word that both register gets the handler from
    // here.
    AddMeasureCommands(unit, m_meter, m_measure);
}

void MeasureEmulator::Follow(MeasureEmulator& master)
{
    ControlUnit* unit = &m_unit;
    auto meter = m_meter;
    auto measure = m_measure;
    master.With([&](MeasureDevice& m, MeterDevice&, DeviceState&) {
        // The shared pointers keep the follower's devices alive, but the unit is a plain pointer
        // and must outlive the master's use of it. StartOrHalt is called directly, so the word
        // goes no further than this unit. The master's lock is held while the follower's is taken:
        // a unit must not follow itself, nor two units each other.
        m.followers.push_back([unit, meter, measure](const std::string& word) {
            unit->WithState([&](DeviceState& s) { (void)StartOrHalt(word, *measure, *meter, s); });
        });
    });
}

} // namespace kivemu
