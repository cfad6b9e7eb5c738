// The programs of the interval, data-comparator and cycle-trigger modes:
// checks of their rows, and the running position the measurement panel
// advances after each measurement.

#include "project/model/KIV5980Doc.h"

#include "common/calc/CalcuDataTank.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "project/model/ProjectStrings.h"

#include <cmath>
#include <vector>

namespace {

// ReadRow accepts control words from kEndless to kNotSet as one range, so these values must stay
// contiguous and in this order.
constexpr int kEndless = 0;
constexpr int kRepeat = 1;
constexpr int kGoto = 2;
constexpr int kNotSet = 3;
// Dates are counted in days, so one second is 1/86400.
constexpr double kHalfSecond = 0.5 / 86400.0;
constexpr double kMaxSpanDays = 3615897.0;
// A GOTO chain visits each row at most once; this bounds any walk.
constexpr int kMaxWalk = 1000;

// Messages of one program, in the order interval, comparator, cycle.
struct ProgramMessages {
    unsigned empty;
    unsigned noQuantity;
    unsigned noRepeat;
    unsigned badGoto;
    unsigned noControl;
};
constexpr ProgramMessages kMessages[CKIV5980Doc::kProgramCount] = {
    {prjstr::kMsgIntervalEmpty, prjstr::kMsgIntervalNoSpan, prjstr::kMsgIntervalNoRepeat,
     prjstr::kMsgIntervalBadGoto, prjstr::kMsgIntervalNoControl},
    {prjstr::kMsgCompEmpty, prjstr::kMsgCompNoChange, prjstr::kMsgCompNoRepeat, prjstr::kMsgCompBadGoto,
     prjstr::kMsgCompNoControl},
    {prjstr::kMsgCycleEmpty, prjstr::kMsgCycleNoStep, prjstr::kMsgCycleNoRepeat, prjstr::kMsgCycleBadGoto,
     prjstr::kMsgCycleNoControl},
};
// Columns of the control and repeat words.
constexpr int kControlColumn[CKIV5980Doc::kProgramCount] = {5, 2, 2};
// The repeat word follows the control word, so each count is the control column plus 2: 5 + 2 = 7
// and 2 + 2 = 4.
constexpr int kRequiredColumns[CKIV5980Doc::kProgramCount] = {7, 4, 4};

// Rounds a date in days to the nearest whole second, so that tiny fractions left by adding spans
// do not decide a comparison.
double Seconds(double date)
{
    return std::floor(date * 86400.0 + 0.5) / 86400.0;
}

} // namespace

// One table row in decoded form. The has flags tell an empty cell from an entered 0, since both
// give the value 0.
struct CKIV5980Doc::ProgramRow {
    int control = kNotSet;
    bool hasRepeat = false;
    int repeat = 0;
    // Interval: start date and time; comparator: channel; cycle: start cycle.
    bool hasFirst = false;
    double first = 0;
    bool hasSecond = false;
    double second = 0;
    // Interval: hours, minutes, seconds; comparator: change; cycle: step.
    bool hasQuantity = false;
    double quantity = 0;
    double hours = 0, minutes = 0, seconds = 0;
};

void CKIV5980Doc::RequireColumns(Program p, int count)
{
    if (!m_programs[p] || m_programs[p]->GetSize() < count)
        fw::ThrowInvalidArgException();
}

// A negative result means an empty table; otherwise the index is zero-based and capped at the
// table's size.
int CKIV5980Doc::LastUsedRow(Program p)
{
    RequireColumns(p, kRequiredColumns[p]);
    return std::min(m_programs[p]->GetLastFilledIndex(0, -1), kProgramRows - 1);
}

// Does not check the columns itself: callers go through RequireColumns or LastUsedRow first, or
// the control tank may not be there.
CKIV5980Doc::ProgramRow CKIV5980Doc::ReadRow(Program p, int row)
{
    CDataTankList& list = *m_programs[p];
    auto cell = [&](int column, bool& has, double& value) {
        CDataTankObject* tank = list.GetObjectAt(column);
        fw::CString text;
        if (tank && row < tank->GetDataCount())
            tank->GetValueText(row, text, false);
        // The text decides whether a cell is filled, because the number alone cannot show it.
        has = !text.IsEmpty();
        value = has ? tank->GetValue(row) : 0;
        if (has && !std::isfinite(value))
            has = false;
    };
    ProgramRow r;
    const double control = list.GetObjectAt(kControlColumn[p])->GetValue(row);
    // Any word outside the range, NaN included, counts as not set and is then refused by CheckRow.
    r.control = (control >= kEndless && control <= kNotSet) ? static_cast<int>(control) : kNotSet;
    double repeat = 0;
    cell(kControlColumn[p] + 1, r.hasRepeat, repeat);
    r.repeat = static_cast<int>(repeat);
    switch (p) {
    case kProgInterval: {
        cell(0, r.hasFirst, r.first);
        cell(1, r.hasSecond, r.second);
        bool h = false, m = false, s = false;
        cell(2, h, r.hours);
        cell(3, m, r.minutes);
        cell(4, s, r.seconds);
        // One filled part is enough; the empty ones count as 0, so 30 in the minutes column alone
        // is a step of half an hour.
        r.hasQuantity = h || m || s;
        break;
    }
    case kProgComparator:
        cell(0, r.hasFirst, r.first);
        cell(1, r.hasQuantity, r.quantity);
        break;
    default:
        cell(0, r.hasFirst, r.first);
        cell(1, r.hasQuantity, r.quantity);
        break;
    }
    return r;
}

// Returns the zero-based row that follows this one, an index above lastRow when the program ends
// here, or -1 on an error. Messages number rows from 1, hence the row + 1. With messages off the
// same checks run silently, which the interval scheduler uses while a measurement program is
// running.
int CKIV5980Doc::CheckRow(Program p, int row, int lastRow, bool messages)
{
    const ProgramMessages& m = kMessages[p];
    auto fail = [&](unsigned id, int number) {
        if (messages) {
            const fw::CString text = fw::Format(fw::LoadStringText(id).c_str(), number);
            fw::Prompt().MessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION, id);
        }
        return -1;
    };
    if (lastRow < 0) {
        if (messages)
            fw::AfxMessageBox(m.empty, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return -1;
    }
    const ProgramRow r = ReadRow(p, row);
    // A start date needs a time of day; a time without a date is allowed and is resolved in
    // FirstIntervalTime.
    if (p == kProgInterval && r.hasFirst && !r.hasSecond)
        return fail(prjstr::kMsgIntervalNoStartTime, row + 1);
    // GOTO rows only jump, so they need no step.
    if (r.control != kGoto) {
        if (!r.hasQuantity)
            return fail(m.noQuantity, row + 1);
        // A step of 0 or below would never move the threshold or the due
        // count past the value: the mode would measure without end.
        if (p == kProgComparator && r.quantity <= 0)
            return fail(prjstr::kMsgBadChangeAmount, row + 1);
        if (p == kProgCycle && r.quantity <= 0)
            return fail(m.noQuantity, row + 1);
        // The sum is tested, not the parts: 1 hour with -3600 seconds gives 0 and is refused.
        if (p == kProgInterval && r.hours * 3600 + r.minutes * 60 + r.seconds <= 0)
            return fail(m.noQuantity, row + 1);
    }
    auto channelCheck = [&]() {
        if (p == kProgComparator && !r.hasFirst)
            return fail(prjstr::kMsgCompNoChannel, row + 1);
        return row + 1;
    };
    switch (r.control) {
    case kEndless:
        // An endless row is never left, so the walk ends here with an index beyond the table.
        return lastRow + 1;
    case kRepeat:
        if (!r.hasRepeat)
            return fail(m.noRepeat, row + 1);
        return channelCheck();
    case kGoto: {
        if (!r.hasRepeat)
            return fail(m.noRepeat, row + 1);
        // Follows GOTO rows until one that measures, and refuses a circle. With row 1 going to 3
        // and row 3 going to 1, the walk marks indexes 0 and 2, meets 0 again and reports row 1.
        std::vector<bool> visited(static_cast<size_t>(lastRow + 1), false);
        visited[static_cast<size_t>(row)] = true;
        // GOTO targets are entered as row numbers from 1 and share the column of the repeat count.
        int t = r.repeat - 1;
        if (t < 0)
            return fail(m.badGoto, row + 1);
        while (t <= lastRow) {
            const ProgramRow next = ReadRow(p, t);
            if (next.control != kGoto)
                break;
            if (visited[static_cast<size_t>(t)] || !next.hasRepeat || next.repeat < 1)
                return fail(m.badGoto, t + 1);
            visited[static_cast<size_t>(t)] = true;
            t = next.repeat - 1;
        }
        // A target beyond the last used row comes back as it is, and callers take it as the end of
        // the program.
        return t;
    }
    case kNotSet:
        return fail(m.noControl, row + 1);
    default:
        return channelCheck();
    }
}

int CKIV5980Doc::CheckIntervalRow(int row, int lastRow, bool messages)
{
    return CheckRow(kProgInterval, row, lastRow, messages);
}

int CKIV5980Doc::CheckComparatorRow(int row, int lastRow)
{
    return CheckRow(kProgComparator, row, lastRow, true);
}

int CKIV5980Doc::CheckCycleRow(int row, int lastRow)
{
    return CheckRow(kProgCycle, row, lastRow, true);
}

// Walks the rows in the order they would run, starting with the first, so rows that are never
// reached are not checked. Each row is checked once; coming back to a checked row means a loop
// that can run, which is valid.
bool CKIV5980Doc::ValidateProgram(Program p)
{
    const int last = LastUsedRow(p);
    if (last < 0) {
        fw::AfxMessageBox(kMessages[p].empty, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    }
    std::vector<bool> visited(static_cast<size_t>(last + 1), false);
    int row = 0;
    for (;;) {
        if (visited[static_cast<size_t>(row)])
            return true;
        visited[static_cast<size_t>(row)] = true;
        const int next = CheckRow(p, row, last, true);
        if (next < 0)
            return false;
        if (next > last)
            return true;
        row = next;
    }
}

// Moves current along the GOTO rows to the next row that measures. Success means current is inside
// the table on such a row. On failure current may already have moved, even past the last row,
// which the callers then see as the program's end.
bool CKIV5980Doc::FollowGoto(Program p, int32_t& current, bool messages)
{
    const int last = LastUsedRow(p);
    for (int walk = 0; current <= last && walk < kMaxWalk; ++walk) {
        if (CheckRow(p, current, last, messages) < 0)
            return false;
        const ProgramRow r = ReadRow(p, current);
        if (r.control != kGoto)
            return true;
        current = r.repeat - 1;
        if (current > last)
            return false;
    }
    return current <= last;
}

bool CKIV5980Doc::CheckIntervalProgram() { return ValidateProgram(kProgInterval); }
bool CKIV5980Doc::StartComparator() { return ValidateProgram(kProgComparator); }
bool CKIV5980Doc::StartCycleTrigger() { return ValidateProgram(kProgCycle); }

bool CKIV5980Doc::IsIntervalTableEmpty()
{
    RequireColumns(kProgInterval, 7);
    const ProgramRow r = ReadRow(kProgInterval, 0);
    // Only the start cells of the first row count here; a step without a start still leaves the
    // table empty in this sense.
    return !r.hasFirst && !r.hasSecond;
}

bool CKIV5980Doc::IsCycleTableEmpty()
{
    RequireColumns(kProgCycle, 4);
    return !ReadRow(kProgCycle, 0).hasFirst;
}

// ---------------------------------------------------------------- interval

bool CKIV5980Doc::AddRowInterval(fw::COleDateTime& time)
{
    const ProgramRow r = ReadRow(kProgInterval, m_nIntervalRow);
    // The span is in days: 1 hour 30 minutes gives 1/24 + 30/1440 = 0.0625.
    const double span = r.hours / 24.0 + r.minutes / 1440.0 + r.seconds / 86400.0;
    // Written as a negated comparison so that a NaN span is refused too.
    if (!(std::fabs(span) <= kMaxSpanDays)) {
        time.SetStatus(fw::COleDateTime::invalid);
        return false;
    }
    time.m_dt += span;
    return true;
}

// Turns the current row's start cells into a due time, with the incoming time filling in what is
// missing. A full date and time is taken as entered, a time alone means the next such time of day,
// and no start at all means one interval after the incoming time.
bool CKIV5980Doc::FirstIntervalTime(fw::COleDateTime& time, bool first)
{
    RequireColumns(kProgInterval, 7);
    if (!FollowGoto(kProgInterval, m_nIntervalRow, false))
        return false;
    if (m_nIntervalRow > LastUsedRow(kProgInterval))
        return false;
    const ProgramRow r = ReadRow(kProgInterval, m_nIntervalRow);
    const double t = Seconds(time.m_dt);
    const double datePart = r.hasFirst ? std::floor(r.first) : std::floor(t);
    const double timePart = Seconds(r.hasSecond ? r.second - std::floor(r.second) : t - std::floor(t));
    // A fixed start that has passed is accepted only for the program's first row; reached later,
    // it ends the program.
    if (r.hasFirst && !first && datePart + timePart < t)
        return false;
    time.m_dt = datePart + timePart;
    time.SetStatus(fw::COleDateTime::valid);
    if (r.hasFirst)
        return true;
    if (!r.hasSecond)
        return AddRowInterval(time);
    const double now = Seconds(fw::COleDateTime::GetCurrentTime().m_dt);
    // Moves on by whole days: for 12:00 with the clock at 15:00 today, the result is 12:00
    // tomorrow.
    while (time.m_dt < now)
        time.m_dt += 1.0;
    return true;
}

bool CKIV5980Doc::StartInterval(fw::COleDateTime& time)
{
    // Row and repeat count must be cleared before FirstIntervalTime, which reads the row and may
    // move it along a GOTO.
    m_nIntervalRow = 0;
    m_nIntervalRepeat = 0;
    m_intervalDue.SetStatus(fw::COleDateTime::null);
    return FirstIntervalTime(time, true);
}

// Counts on from the last due time, not from the clock, so the times keep their grid however long
// a measurement took. With 10:00 due, a step of 10 minutes and the clock at 10:25, 10:10 and 10:20
// are passed over and 10:30 is returned. The caller's time changes only on success.
bool CKIV5980Doc::ScheduleNextInterval(fw::COleDateTime& time)
{
    fw::COleDateTime due(Seconds(time.m_dt));
    m_intervalDue = due;
    const double now = Seconds(fw::COleDateTime::GetCurrentTime().m_dt);
    const int last = LastUsedRow(kProgInterval);
    if (m_nIntervalRow > last)
        return false;
    // A time within half a second of now still counts as due and not as missed.
    auto reached = [&](double p) { return p > now || std::fabs(p - now) <= kHalfSecond; };
    for (int walk = 0; walk < kMaxWalk * kProgramRows; ++walk) {
        if (CheckRow(kProgInterval, m_nIntervalRow, last, false) < 0)
            return false;
        const ProgramRow r = ReadRow(kProgInterval, m_nIntervalRow);
        bool nextRow = false;
        // Steps of this row that fell into the past are skipped, not caught up.
        for (;;) {
            // The row's first time counts as one repeat: with 3 entered, two steps are added and
            // the third count moves to the next row. Steps passed over use up repeats as well.
            if (r.control == kRepeat && ++m_nIntervalRepeat >= r.repeat) {
                nextRow = true;
                break;
            }
            if (r.control == kGoto) {
                nextRow = true;
                break;
            }
            if (!AddRowInterval(due))
                return false;
            if (reached(due.m_dt)) {
                time = due;
                return true;
            }
        }
        if (nextRow) {
            ++m_nIntervalRow;
            m_nIntervalRepeat = 0;
            // The last time of the finished row is the base from which a row without its own start
            // counts on.
            if (!FirstIntervalTime(due, false))
                return false;
            if (reached(due.m_dt)) {
                time = due;
                return true;
            }
            if (m_nIntervalRow > last)
                return false;
        }
    }
    return false;
}

// -------------------------------------------------------------- comparator

bool CKIV5980Doc::PrepareComparatorRow(bool first)
{
    RequireColumns(kProgComparator, 4);
    if (!FollowGoto(kProgComparator, m_nCompRow, true))
        return false;
    if (m_nCompRow > LastUsedRow(kProgComparator))
        return false;
    const ProgramRow r = ReadRow(kProgComparator, m_nCompRow);
    // Kept for CheckComparatorLimits and AdvanceComparator, which read the value from this channel
    // until the next row is prepared.
    m_pCompTank = GetChannelTank(static_cast<int>(r.first), kChannelList);
    if (!m_pCompTank)
        return false;
    const double d = r.quantity;
    double reference = 0;
    // Mode 0 centres the band on the present value. Mode 1 does so after the first row on the
    // multiple of the step next to the value towards zero: 7.3 with step 2 gives 6 and a band of 4
    // to 8, and -7.3 gives -6 and -8 to -4. Otherwise the centre is 0.
    if (m_nCompMode == 0 || (m_nCompMode == 1 && !first)) {
        const double v = CurrentValue(m_pCompTank);
        if (!std::isfinite(v))
            return false;
        if (m_nCompMode == 0)
            reference = v;
        else
            reference = v > 0 ? d * std::floor(v / d) : d * std::ceil(v / d);
    }
    m_dCompUpper = reference + d;
    m_dCompLower = reference - d;
    return true;
}

std::vector<int16_t> CKIV5980Doc::GetComparatorChannels()
{
    RequireColumns(kProgComparator, 4);
    std::vector<int16_t> channels;
    const int last = LastUsedRow(kProgComparator);
    // Channels come in row order, and one used in several rows is listed several times.
    for (int row = 0; row <= last; ++row) {
        const ProgramRow r = ReadRow(kProgComparator, row);
        if (r.hasFirst && r.first >= 0)
            channels.push_back(static_cast<int16_t>(r.first));
    }
    return channels;
}

bool CKIV5980Doc::ResetComparator(int mode)
{
    m_nCompRow = 0;
    m_nCompRepeat = 0;
    m_nCompCrossing = 0;
    m_nCompMode = static_cast<int16_t>(mode);
    return PrepareComparatorRow(true);
}

// Returns 1 when a threshold is reached or passed, -1 inside the band and 0 when there is no
// finite value. The side is remembered in m_nCompCrossing, so this must run before
// AdvanceComparator.
int CKIV5980Doc::CheckComparatorLimits()
{
    const double v = CurrentValue(m_pCompTank);
    if (!std::isfinite(v))
        return 0;
    if (v >= m_dCompUpper) {
        m_nCompCrossing = 0;
        return 1;
    }
    if (v <= m_dCompLower) {
        m_nCompCrossing = 1;
        return 1;
    }
    return -1;
}

// Moves the band past the present value in whole steps, keeping it two steps wide. With an upper
// threshold of 10, step 2 and a value of 13.5, the threshold goes to 12 and then 14, and the lower
// one becomes 10. Each threshold passed uses one repeat, so one large jump can finish the row.
bool CKIV5980Doc::AdvanceComparator()
{
    RequireColumns(kProgComparator, 4);
    const int last = LastUsedRow(kProgComparator);
    if (m_nCompRow > last || CheckRow(kProgComparator, m_nCompRow, last, true) < 0)
        return false;
    const double v = CurrentValue(m_pCompTank);
    if (!std::isfinite(v))
        return false;
    const ProgramRow r = ReadRow(kProgComparator, m_nCompRow);
    const double d = r.quantity;
    auto countStep = [&]() {
        // True when the row is used up.
        return r.control == kRepeat && ++m_nCompRepeat >= r.repeat;
    };
    auto nextRow = [&]() {
        ++m_nCompRow;
        m_nCompRepeat = 0;
        return PrepareComparatorRow(false);
    };
    if (m_nCompCrossing == 1) {
        // Back inside the band already: the band keeps its width around the
        // crossed threshold, as after a step.
        if (v > m_dCompLower) {
            m_dCompUpper = m_dCompLower + 2 * d;
            return true;
        }
        // The bound ends the walk when a step is too small to change the threshold in floating
        // point, as 1 is against 1e17.
        for (int walk = 0; walk < (1 << 24); ++walk) {
            if (countStep())
                return nextRow();
            m_dCompLower -= d;
            if (v > m_dCompLower) {
                m_dCompUpper = m_dCompLower + 2 * d;
                return true;
            }
        }
        return false;
    }
    if (v < m_dCompUpper) {
        m_dCompLower = m_dCompUpper - 2 * d;
        return true;
    }
    for (int walk = 0; walk < (1 << 24); ++walk) {
        if (countStep())
            return nextRow();
        m_dCompUpper += d;
        if (v < m_dCompUpper) {
            m_dCompLower = m_dCompUpper - 2 * d;
            return true;
        }
    }
    return false;
}

// HUGE_VAL stands for no value; callers test with isfinite before they compare.
double CKIV5980Doc::CurrentValue(CDataTankObject* tank)
{
    if (!tank)
        return HUGE_VAL;
    if (auto* calc = dynamic_cast<CCalcuDataTank*>(tank))
        return calc->GetResult();
    return tank->GetValue(tank->GetDataCount() - 1);
}

// ------------------------------------------------------------------- cycle

bool CKIV5980Doc::PrepareCycleRow(int count)
{
    RequireColumns(kProgCycle, 4);
    if (!FollowGoto(kProgCycle, m_nCycleRow, true))
        return false;
    if (m_nCycleRow > LastUsedRow(kProgCycle))
        return false;
    const ProgramRow r = ReadRow(kProgCycle, m_nCycleRow);
    // A start cycle is absolute. Without one the step is added to count, or to the previous due
    // count when count is negative: 100 with step 20 gives 120.
    if (r.hasFirst)
        m_nCycleDue = static_cast<int32_t>(r.first);
    else
        m_nCycleDue = (count >= 0 ? count : m_nCycleDue) + static_cast<int32_t>(r.quantity);
    return true;
}

bool CKIV5980Doc::ResetCycleTrigger(int count)
{
    m_nCycleRow = 0;
    m_nCycleRepeat = 0;
    m_nCycleDue = 0;
    return PrepareCycleRow(count);
}

// Returns 0 when the counter gives no valid count, -1 before the due count and 1 once it is
// reached; count receives the reading in each case.
int CKIV5980Doc::CheckCycleDue(int& count)
{
    count = m_boxArray.ReadCycleCount();
    if (count < 0)
        return 0;
    return count < m_nCycleDue ? -1 : 1;
}

bool CKIV5980Doc::AdvanceCycleTrigger(int count)
{
    RequireColumns(kProgCycle, 4);
    const int last = LastUsedRow(kProgCycle);
    if (m_nCycleRow > last || CheckRow(kProgCycle, m_nCycleRow, last, true) < 0 || count < 0)
        return false;
    ProgramRow r = ReadRow(kProgCycle, m_nCycleRow);
    // Passes over due counts that are already behind: due 100, step 25 and count 160 go through
    // 125 and 150 to 175. In a repeat row each one uses a repeat.
    while (m_nCycleDue <= count) {
        if (r.control == kRepeat && ++m_nCycleRepeat >= r.repeat) {
            ++m_nCycleRow;
            m_nCycleRepeat = 0;
            // With -1 the new row continues from the last due count and not from the reading, so a
            // late reading does not shift the program.
            if (!PrepareCycleRow(-1))
                return false;
            // The row just reached counts on with its own control and step:
            // the used-up row's repeat would end an endless row at once.
            r = ReadRow(kProgCycle, m_nCycleRow);
            continue;
        }
        m_nCycleDue += static_cast<int32_t>(r.quantity);
    }
    return true;
}
