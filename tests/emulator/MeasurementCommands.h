#pragma once

// The control unit's side of a measurement: start ("TRG", "DTG", "PRN"),
// the states it reports while it waits for the trigger, records and writes
// its file ("STA1"), the start time ("TTM"), the recorded count ("EOC") and
// elapsed time ("EOC2"), halt ("HLT"), current values that change with
// every request ("MDT", "MDT2"), balance ("BAL"), clocks ("DTE", "TME") and
// the save mode ("WSY", "WSY?"). A start while one runs is refused with
// error 10.
//
// The unit's states and samples move one step per "STA1", never with the
// wall clock (unless `samplesFollowClock`, as kivsim runs them), so a
// transcript of a whole measurement is the same on every run; its recording time ("EOC2", the times of its frequency files) runs
// on the unit's clock from the trigger on, as a real unit's does, so it is
// right however fast the program polls:
//   standby (1) --TRG/DTG/PRN--> waiting (2) for `triggerPolls` polls
//   --> recording (3), `samplesPerPoll` more samples per poll
//   --> writing (4) for `writingPolls` polls once the data count set with
//   "MRY" (else `dataCount`) samples are in (or after "HLT") --> standby,
//   and the next queued recorded files appear in the unit's file list.
// A unit started with the trigger letter 'F' ("CFMF", then "TRG") runs
// free: once a record's files are in its list it records the next one at
// once (recording, 3), each with its own start time, and says so with the
// status word 256, until "HLT" ends the record under way and the free run,
// or its card is full; the status word is 0 from then on.
//
// Install on a unit with MeasureEmulator, which also installs the meter
// commands (channel settings, file list, frequency settings) and shares
// their device, so recorded files appear where "DIR" and "FLN" look.

#include "tests/emulator/ControlUnit.h"
#include "tests/emulator/MeterCommands.h"
#include "tests/emulator/UnitClock.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kivemu {

// The third "STA1" number while a program measurement runs: the program
// bit of the unit's status word (data trigger 64, free run 256, re-armed 512).
constexpr int kStatusProgramActive = 128;
// The status word while the unit runs free: from "TRG" with the trigger
// letter 'F' ("CFMF") until "HLT".
constexpr int kStatusFreeRun = 256;

struct MeasureDevice {
    enum class Phase { Standby, Waiting, Recording, Writing };

    // The script of a run.
    int triggerPolls = 2;      // polls answered with state 2 before the trigger comes
    // The trigger comes only once released (kivsim's SIGUSR1), so that
    // what is sent to an armed unit can be watched for as long as needed.
    bool holdTrigger = false;
    bool triggerReleased = false;
    int programPolls = 1;      // polls after "PRN" before the program value turns 1
    int samplesPerPoll = 100;  // samples added per poll while recording
    // Samples come at the sampling clock ("CLK" of the first selected
    // channel, milliseconds) by the unit's clock instead of per poll, as a
    // real unit records; an external clock still adds them per poll.
    bool samplesFollowClock = false;
    int dataCount = 1000;      // samples of a complete recording when "MRY" set none
    int writingPolls = 1;      // polls answered with state 4 after the recording
    std::string startTime = " 09/12/31 23:59:59";  // "TTM" once triggered
    // The trigger stamps the start time from the computer's clock.
    bool clockRuns = false;
    // What the recording time runs on; tests put in a clock of their own.
    std::shared_ptr<const UnitClock> clock = std::make_shared<SteadyUnitClock>();
    // Recorded files (name, bytes) that appear together when a recording
    // ends, one group per recording, in order.
    std::vector<std::vector<std::pair<std::string, std::string>>> filesOnEnd;
    // With no group queued, a recording that ends writes its own header and
    // data files ("A0001.hed", "A0001.dat", ...), as a real unit does.
    bool writesRecordings = false;
    // Such a recording also leaves the GPS, CAN and voice files of each
    // CAN/voice/GPS unit (Unit463Recordings.h).
    bool writesUnit463Files = false;

    // Current values: raw value of channel ch (1-based) at request k is
    // base[ch] + step[ch] x k - zero[ch]; missing entries count as
    // base 100 x ch, step ch.
    std::map<int, int> base;
    std::map<int, int> step;
    std::map<int, int> zero;  // set by a balance
    // k counts modulo this when above 0, keeping the values in range.
    int valueCycle = 0;
    int valueRequests = 0;
    // "BAL" result field (7 characters) per channel; a channel without one
    // is balanced and its field shows "   0.00".
    std::map<int, std::string> balanceResults;

    // Progress.
    Phase phase = Phase::Standby;
    int countdown = 0;
    int recordingLength = 0;   // samples of the recording under way
    int recorded = 0;
    int elapsedSeconds = 0;    // recording time, kept once the recording ended
    UnitClock::Duration triggeredAt{};  // the clock's reading at the trigger
    bool triggered = false;
    bool programRun = false;
    bool freeRun = false;   // the run records one after another ...
    bool halted = false;    // ... until "HLT"
    // A free run that the unit ends by itself after this many records, as
    // one stopped at the unit; 0: only "HLT" ends it.
    int freeRunRecords = 0;
    int freeRunRecorded = 0;
    std::string startWord;  // "TRG", "DTG" or "PRN" of the run under way

    // Other settings the unit keeps.
    std::string date;  // last "DTE" text
    std::string time;  // last "TME" text
    long long clockOffset = 0;  // seconds the set clock runs ahead of the host's
    int saveMode = 1;

    // Units that start and halt with this one, as the synchronisation
    // cable makes them; each gets the command word.
    std::vector<std::function<void(const std::string&)>> followers;

    int RawValue(int channel) const;
};

void AddMeasureCommands(ControlUnit& unit, const std::shared_ptr<MeterDevice>& meter,
                        const std::shared_ptr<MeasureDevice>& measure);

// A unit with the meter and measurement commands and both devices, which
// tests read and change under the unit's lock.
class MeasureEmulator {
public:
    explicit MeasureEmulator(ControlUnit& unit);

    template <class F> auto With(F&& f)
    {
        return m_unit.WithState([&](DeviceState& state) { return f(*m_measure, *m_meter, state); });
    }

    ControlUnit& Unit() { return m_unit; }
    // This unit starts and halts whenever `master` does (the master's lock
    // is taken first, so a unit never follows one of its followers).
    void Follow(MeasureEmulator& master);

private:
    ControlUnit& m_unit;
    std::shared_ptr<MeterDevice> m_meter;
    std::shared_ptr<MeasureDevice> m_measure;
};

} // namespace kivemu
