// Ending a measurement: the halt, the common recorded count of all
// channels, and the card-mode command after a halt.

#include "instrument/system/BoxArray.h"

#include "instrument/meter/UnitStates.h"
#include "instrument/system/SequenceSupport.h"

namespace {

// Ends a measurement by sending the halt through the master and polling the boxes until their
// combined state is neither waiting nor recording and the program value is 0. Finishing first
// brings the channels to one common end count, halts if asked, then refreshes either the file
// lists or the tanks' data counts. After an error the user may choose to run the sequence again.
constexpr char kCardModeAfterHalt = 'S';

} // namespace

bool CBoxArray::HaltMeasurement(bool askOnError)
{
    // A cancel left over from earlier would end the wait at its first check.
    m_seq->cancelled = false;
    for (;;) {
        try {
            sequence::Master(*this).Command("HLT");
            // A cancelled wait leaves the units' state unknown: no success.
            return WaitWhile(kHaltWaitS, [](CBoxArray& s) {
                s.CollectBoxStates();
                return s.m_state == unitstate::kWaiting || s.m_state == unitstate::kRecording || s.m_programValue != 0;
            });
        } catch (const std::exception& e) {
            if (!askOnError || !AskAfter(e))
                return false;
        }
    }
}

// Returns -1 when cancelled or given up, otherwise 1 or 0 in file mode and the common end count
// without it.
int CBoxArray::FinishCounts(bool fileMode, bool halt)
{
    for (;;) {
        try {
            const int n = SyncEndCounts(m_inUse, m_unitList);
            if (halt && !HaltMeasurement(true))
                return -1;
            if (fileMode) {
                if (!ReadFileLists(false, true))
                    return -1;
                return HaveCurrentFiles() ? 1 : 0;
            }
            if (n > 0) {
                // The tanks take a number of samples, the channel holds a last index: index 499
                // gives 500.
                m_tanks.SetDataCount(GetPollChannelCount() + 1, true);
                UpdateDataCounts();
            }
            return n;
        } catch (const sequence::WaitCancelled&) {
            return -1;
        } catch (const std::exception& e) {
            if (!AskAfter(e))
                return -1;
        }
    }
}

int CBoxArray::StopMeasurement(bool fileMode)
{
    return FinishCounts(fileMode, true);
}

int CBoxArray::FinishRecording(bool fileMode)
{
    return FinishCounts(fileMode, false);
}

bool CBoxArray::HaltAndFinish()
{
    if (!HaltMeasurement(true))
        return false;
    (void)SendCfm(kCardModeAfterHalt);
    // The halt alone decides the result; a card mode that could not be sent does not turn it into
    // a failure.
    return true;
}

bool CBoxArray::SendCfm(char mode)
{
    for (;;) {
        try {
            for (int16_t b : m_inUse)
                sequence::MeterOf(*this, b).SetCardMode(mode);
            return true;
        } catch (const std::exception& e) {
            if (!AskAfter(e))
                return false;
        }
    }
}
