// Frequency analyses and the program measurement of a control unit: their
// limits and texts, and how they are written to and read back from it.

#include "instrument/meter/KivMeter.h"

#include "common/base/ZelException.h"
#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/Numbers.h"
#include "instrument/meter/SettingGroups.h"
#include "instrument/unit/KivVoltOutUnit.h"
#include "instrument/unit/UnitTexts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kOperationCount = 8;
// The position is the operation code, so the order must match the kOp constants, such as AMP at 3
// and RAIN at 6. SetFrequencyValue accepts 1 to 6 only, so codes 0 and 7 have a name but cannot be
// stored through it.
const char* const kOperationNames[kOperationCount] = {"NONE OP", "PEAK/V", "MAX/MIN", "AMP",
                                                     "TIME",    "LEVEL",  "RAIN",    "FROM/TO"};
// Indexed by code minus one. The empty third entry keeps "10msec" at code 4; code 3 is refused by
// SetFrequencyValue.
const char* const kTimeBaseNames[] = {"1000msec", "100msec", "", "10msec"};

constexpr int kOpAmp = 3;
constexpr int kOpRain = 6;
constexpr int kOpMaxMin = 2;
constexpr int kOpPeak = 1;
constexpr int kMaxListLines = 1000;

// Both bounds are inclusive.
struct Limits {
    int low;
    int high;
};

// Program fields 111-121.
constexpr Limits kProgramLimits[] = {{1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 30000}, {0, 59},
                                     {0, 59}, {1, 50}, {0, 30000}, {0, 59}, {0, 59}};

// Truncates toward zero, so 12.9 gives 12. NaN, infinities and magnitudes above 2147483647 are
// refused first, because casting them to int would be undefined; `out` is then left as it was.
bool ToInt(double value, int& out)
{
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return false;
    out = static_cast<int>(value);
    return true;
}

// The numbers of a list line in order, whatever separates them.
std::vector<double> Numbers(const char* p)
{
    std::vector<double> out;
    while (*p) {
        // A sign counts only directly before a digit, so dashes used as separators or fillers are
        // skipped while "-3" stays negative.
        const bool sign = (*p == '-' || *p == '+') && std::isdigit(static_cast<unsigned char>(p[1]));
        if (!sign && !std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            continue;
        }
        const char* end = p;
        out.push_back(fw::StrToD(p, &end));
        // If nothing was converted, step over one character so that the loop still ends.
        p = end == p ? p + 1 : end;
    }
    return out;
}

// Lets a caller refuse a fraction that ToInt would silently cut off; NaN and infinities are not
// whole either.
bool IsWhole(double v)
{
    return std::isfinite(v) && v == std::trunc(v);
}

} // namespace

int FindOperationIndex(const char* text)
{
    return FindTextInTable(kOperationNames, kOperationCount, text);
}

const char* CKivMeter::OperationName(int operation)
{
    return operation >= 0 && operation < kOperationCount ? kOperationNames[operation] : "";
}

const char* CKivMeter::TimeBaseName(int timeBase)
{
    return timeBase >= 1 && timeBase <= 4 ? kTimeBaseNames[timeBase - 1] : "";
}

// Each element of m_analysis holds one attribute for all analyses, in the order of the attribute
// codes. The code must lie in the range that starts at kAttrAnalysisInput; a lower one would wrap
// to a huge index.
fw::CArray<int16_t>& CKivMeter::AnalysisArray(int code)
{
    return m_analysis[static_cast<size_t>(code - kAttrAnalysisInput)];
}

const fw::CArray<int16_t>& CKivMeter::AnalysisArray(int code) const
{
    return m_analysis[static_cast<size_t>(code - kAttrAnalysisInput)];
}

void CKivMeter::ResetFrequencySettings()
{
    m_memoryMode = 1;
    // One default per array, in attribute-code order, so a new analysis attribute needs an entry
    // here at the same position. The leading 0 is the input, which leaves every analysis OFF.
    static constexpr int16_t kDefaults[] = {0, 1000, 100, 1, 1, 0, 50, 50};
    for (size_t a = 0; a < m_analysis.size(); ++a) {
        m_analysis[a].SetSize(kAnalyses);
        for (int16_t& v : m_analysis[a])
            v = kDefaults[a];
    }
    const fw::COleDateTime now = fw::COleDateTime::GetCurrentTime();
    // Without a valid clock all four start fields get -1, the mark for "no start time", rather
    // than only some of them.
    const bool ok = now.GetStatus() == fw::COleDateTime::valid;
    m_program[0] = static_cast<int16_t>(ok ? now.GetMonth() : -1);
    m_program[1] = static_cast<int16_t>(ok ? now.GetDay() : -1);
    m_program[2] = static_cast<int16_t>(ok ? now.GetHour() : -1);
    m_program[3] = static_cast<int16_t>(ok ? now.GetMinute() : -1);
    // Fields 4 to 6 are the interval, 7 the cycle count and 8 to 10 the measuring time. The
    // defaults are one cycle of one minute with an interval of one minute.
    m_program[4] = 0;
    m_program[5] = 1;
    m_program[6] = 0;
    m_program[7] = 1;
    m_program[8] = 0;
    m_program[9] = 1;
    m_program[10] = 0;
}

double CKivMeter::GetFrequencyValue(int index, int code) const
{
    // The memory mode is one value for the whole control unit, so the index plays no part.
    if (code == kAttrMemoryMode)
        return m_memoryMode;
    return AnalysisArray(code).GetAt(index);
}

double CKivMeter::GetProgramValue(int code) const
{
    return m_program[static_cast<size_t>(code - kAttrStartMonth)];
}

// The start time is either fully set or fully unset. SendProgram looks at the first field alone,
// so a month of 5 with a day of -1 would go out as a literal -1; this check tells such a mix
// apart.
bool CKivMeter::StartFieldsConsistent() const
{
    int unset = 0;
    for (int i = 0; i < 4; ++i)
        unset += m_program[static_cast<size_t>(i)] == -1;
    return unset == 0 || unset == 4;
}

// Checks a value and stores it; a refused value changes nothing. Setting an operation or a slice
// may also change the other slice, which keeps plus and minus within 100 together, so the order of
// calls matters: operation first, then the slices.
bool CKivMeter::SetFrequencyValue(int index, int code, double value)
{
    int v = 0;
    if (!std::isfinite(value))
        return false;
    // Handled before ToInt, whose truncation would turn 0.3 into 0. Here 0.3 becomes 1, -0.3
    // becomes -1 and 0 stays 0.
    if (code == kAttrCrossLevelRaw) {
        // Away from zero, so that a fraction never loses its sign.
        if (value < -10000.0 || value > 10000.0)
            return false;
        v = static_cast<int>(value > 0 ? std::ceil(value) : std::floor(value));
        AnalysisArray(code).SetAt(index, static_cast<int16_t>(v));
        return true;
    }
    if (!ToInt(value, v))
        return false;
    if (code == kAttrMemoryMode) {
        if (v != 1)
            return false;
        m_memoryMode = 1;
        return true;
    }
    fw::CArray<int16_t>& array = AnalysisArray(code);
    const int plus = AnalysisArray(kAttrPlusSlice).GetAt(index);
    const int minus = AnalysisArray(kAttrMinusSlice).GetAt(index);
    switch (code) {
    case kAttrAnalysisInput:
        // Zero switches the analysis off; the input channels count from 1.
        if (v < 0 || v > kChannels)
            return false;
        break;
    case kAttrFullScaleRaw:
        if (v < 200 || v > 20000)
            return false;
        break;
    case kAttrHysteresisRaw:
        if (v < 4 || v > 5000)
            return false;
        break;
    case kAttrOperation: {
        if (v < 1 || v > 6)
            return false;
        // AMP and RAIN use the plus side alone and start at 100/0, the others at 50/50. Slices set
        // earlier are overwritten.
        const bool oneSided = v == kOpAmp || v == kOpRain;
        AnalysisArray(kAttrPlusSlice).SetAt(index, static_cast<int16_t>(oneSided ? 100 : 50));
        AnalysisArray(kAttrMinusSlice).SetAt(index, static_cast<int16_t>(oneSided ? 0 : 50));
        break;
    }
    case kAttrTimeBase:
        // Code 3 is the gap in kTimeBaseNames. Other codes need only fit the 16-bit storage and
        // may have no name.
        if (v == 3 || v < INT16_MIN || v > INT16_MAX)
            return false;
        break;
    case kAttrPlusSlice:
        if (v < 0 || v > 100 || (v == 0 && minus == 0))
            return false;
        // The newest slice wins and the other gives way: plus 70 against a stored minus of 50
        // lowers minus to 30. Both at zero was refused above.
        if (v + minus > 100)
            AnalysisArray(kAttrMinusSlice).SetAt(index, static_cast<int16_t>(100 - v));
        break;
    case kAttrMinusSlice: {
        const int op = AnalysisArray(kAttrOperation).GetAt(index);
        // For AMP and RAIN zero is the one minus slice allowed, and it still needs a plus slice
        // above zero.
        if (v < 0 || v > 100 || (v != 0 && (op == kOpAmp || op == kOpRain)) || (v == 0 && plus == 0))
            return false;
        if (v + plus > 100)
            AnalysisArray(kAttrPlusSlice).SetAt(index, static_cast<int16_t>(100 - v));
        break;
    }
    default:
        return false;
    }
    array.SetAt(index, static_cast<int16_t>(v));
    return true;
}

bool CKivMeter::SetProgramValue(int code, double value)
{
    int v = 0;
    if (code < kAttrStartMonth || code > kAttrMeasureSeconds || !ToInt(value, v))
        return false;
    const size_t field = static_cast<size_t>(code - kAttrStartMonth);
    // Clearing any one start field clears all four, so the start time cannot become half unset
    // this way. Setting a single field afterwards does leave a mix, which StartFieldsConsistent
    // reports.
    if (code <= kAttrStartMinute && v == -1) {
        for (size_t i = 0; i < 4; ++i)
            m_program[i] = -1;
        return true;
    }
    // A -1 for any field after the start minute ends here, since no lower limit is below zero.
    if (v < kProgramLimits[field].low || v > kProgramLimits[field].high)
        return false;
    m_program[field] = static_cast<int16_t>(v);
    return true;
}

// The returned pointer refers to the caller's `text` and is good only while that string lives
// unchanged. For program codes the index is ignored.
const char* CKivMeter::GetFrequencyText(int index, int code, fw::CString& text) const
{
    const int v = static_cast<int>(code >= kAttrStartMonth ? GetProgramValue(code) : GetFrequencyValue(index, code));
    if (code == kAttrAnalysisInput && v == 0)
        text = "OFF";
    else if (code == kAttrOperation)
        text = OperationName(v);
    else if (code == kAttrTimeBase)
        text = TimeBaseName(v);
    else if (code >= kAttrStartMonth && code <= kAttrStartMinute && v == -1)
        text.Empty();
    else
        text.Format("%d", v);
    return text.c_str();
}

// ------------------------------------------------------------ to the unit

void CKivMeter::SendProgram()
{
    // Asterisks stand for an unset start time, the same form ReadProgramList recognizes. A start
    // of 12 May, 8:30 goes out as "PST5,12,8,30".
    if (m_program[0] == -1)
        Command("PST**,**,**,**");
    else
        Command(fw::Format("PST%d,%d,%d,%d", m_program[0], m_program[1], m_program[2], m_program[3]));
    Command(fw::Format("PMA%d,%d,%d", m_program[8], m_program[9], m_program[10]));
    Command(fw::Format("PIV%d,%d,%d", m_program[4], m_program[5], m_program[6]));
    Command(fw::Format("PCY%d", m_program[7]));
}

// Passed to SendRuns by WriteAnalysisSetting to select the analyses from first to last.
void CKivMeter::SelectAnalyses(int first, int last)
{
    Command(fw::Format("VDT%d;%d", first, last));
}

// Sends one attribute for all analyses. Analyses are grouped by their setting text, so a text
// shared by several need not be sent once for each.
void CKivMeter::WriteAnalysisSetting(int code)
{
    std::vector<fw::CString> texts(kAnalyses);
    for (int i = 0; i < kAnalyses; ++i) {
        // Analyses that are off keep an empty text, except for the input attribute itself, whose
        // OFF must reach the unit too.
        if (code == kAttrAnalysisInput || AnalysisArray(kAttrAnalysisInput).GetAt(i) != 0)
            GetSettingText(code, i, texts[static_cast<size_t>(i)]);
    }
    for (const SettingGroup& group : GroupSettingTexts(texts)) {
        // Each group needs this order: RSV, then the selection, then the setting text meant for
        // the selected analyses.
        Command("RSV");
        SendRuns(group.member, kAnalyses, &CKivMeter::SelectAnalyses);
        WriteSettingText(code, group.text);
    }
}

// Grades the active analyses: 0 for none, 1 for up to 16, 2 for more than 16 that are all PEAK/V,
// 3 for more than 16 with any other operation. 20 PEAK/V give 2; 17 PEAK/V and one AMP give 3.
int CKivMeter::GetLoadClass() const
{
    int peak = 0;
    int others = 0;
    for (int i = 0; i < kAnalyses; ++i) {
        if (AnalysisArray(kAttrAnalysisInput).GetAt(i) == 0)
            continue;
        if (AnalysisArray(kAttrOperation).GetAt(i) == kOpPeak)
            ++peak;
        else
            ++others;
    }
    const int total = peak + others;
    if (total == 0)
        return 0;
    if (total <= 16)
        return 1;
    return others > 0 ? 3 : 2;
}

// Sends the analysis settings between two MEM commands; the program goes out separately through
// SendProgram. A control unit without analyses counts as success, and a CZelException is reported
// and becomes false.
bool CKivMeter::WriteFrequencySettings()
{
    if (!m_analysisAvailable)
        return true;
    try {
        const int loadClass = GetLoadClass();
        Command(fw::Format("MEM%d,%d", m_memoryMode, 2));
        for (int code : {kAttrAnalysisInput, kAttrFullScaleRaw, kAttrHysteresisRaw, kAttrOperation, kAttrCrossLevelRaw,
                         kAttrPlusSlice})
            WriteAnalysisSetting(code);
        // The second MEM parameter depends on the load: 12 active analyses give 1, while none or
        // 20 give 2.
        Command(fw::Format("MEM%d,%d", m_memoryMode, loadClass == 1 ? 1 : 2));
        return true;
    } catch (const CZelException& e) {
        ReportFailure(e);
        return false;
    }
}

// ----------------------------------------------------------- from the unit

bool CKivMeter::ReadFrequencySettings()
{
    if (!m_analysisAvailable) {
        // With nothing to read, the defaults replace whatever an earlier control unit or project
        // left here.
        ResetFrequencySettings();
        return true;
    }
    // Values are stored while the lists are parsed and nothing here rolls them back, so after a
    // false result the settings may be partly new.
    try {
        ReadAnalysisLists();
        ReadProgramList();
        return true;
    } catch (const std::exception& e) {
        ReportFailure(e);
        return false;
    }
}

void CKivMeter::ReadAnalysisLists()
{
    // Replies pass through the same kind of check as entered values; a refused one makes the whole
    // reply invalid.
    auto store = [this](int index, int code, double value) {
        if (!SetValue(index, code, value, true))
            RaiseInvalidReply(kMsgInvalidSettings);
    };
    std::vector<fw::CString> lines;
    ReadTextList("LST3", lines, false);
    // This list is checked for its form only; none of its numbers is stored.
    if (lines.size() != 1 || Numbers(lines[0].c_str()).size() < 2)
        RaiseInvalidReply(kMsgInvalidSettings);

    ReadTextList("LST1", lines, false);
    if (lines.size() != kAnalyses)
        RaiseInvalidReply(kMsgInvalidSettings);
    for (int i = 0; i < kAnalyses; ++i) {
        const std::vector<double> n = Numbers(lines[static_cast<size_t>(i)].c_str());
        // A fraction is refused here because the setter would truncate it, taking 1000.5 as 1000.
        if (n.size() < 7 || !IsWhole(n[0]) || !IsWhole(n[1]))
            RaiseInvalidReply(kMsgInvalidSettings);
        store(i, kAttrFullScaleRaw, n[0]);
        store(i, kAttrHysteresisRaw, n[1]);
    }

    ReadTextList("LST4", lines, false);
    // This list may be shorter than kAnalyses; the analyses beyond its end keep their present
    // values.
    if (lines.size() > kAnalyses)
        RaiseInvalidReply(kMsgInvalidSettings);
    for (size_t i = 0; i < lines.size(); ++i) {
        fw::CString line = lines[i];
        // Masked columns must still count as numbers, or the later ones would move to a wrong
        // position in `n`.
        line.Replace('*', '0');
        fw::CString name = line.Left(7);
        name.Trim();
        const std::vector<double> n = line.GetLength() > 8 ? Numbers(line.c_str() + 8) : std::vector<double>{};
        // The setter would quietly adjust slices that exceed 100 together, so such a reply has to
        // be caught before it is stored.
        if (n.size() < 11 || n[4] + n[5] > 100)
            RaiseInvalidReply(kMsgInvalidSettings);
        const int index = static_cast<int>(i);
        // The operation comes first because storing it resets both slices. A PEAK/V line with
        // 80/10 then runs from 50/50 through 80/20 to 80/10.
        if (!SetText(index, kAttrOperation, name.c_str(), true))
            RaiseInvalidReply(kMsgInvalidSettings);
        store(index, kAttrAnalysisInput, n[1]);
        store(index, kAttrPlusSlice, n[4]);
        store(index, kAttrMinusSlice, n[5]);
        store(index, kAttrTimeBase, n[0]);
    }

    ReadTextList("LST5", lines, false);
    if (lines.size() > kAnalyses)
        RaiseInvalidReply(kMsgInvalidSettings);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int index = static_cast<int>(i);
        // Relies on the operations just stored from LST4. Lines of other operations are not even
        // parsed, so their content cannot make the reply invalid.
        if (AnalysisArray(kAttrOperation).GetAt(index) != kOpMaxMin)
            continue;
        const std::vector<double> n = Numbers(lines[i].c_str());
        if (n.empty())
            RaiseInvalidReply(kMsgInvalidSettings);
        store(index, kAttrCrossLevelRaw, n[0]);
    }
}

// Expects four lines: start time, measuring time, interval and cycle count. Fields are addressed
// as a first code plus an offset, so the attribute codes of each group must stay consecutive.
void CKivMeter::ReadProgramList()
{
    auto store = [this](int code, double value) {
        if (!SetValue(0, code, value, true))
            RaiseInvalidReply(kMsgInvalidSettings);
    };
    std::vector<fw::CString> lines;
    ReadTextList("LST6", lines, false);
    if (lines.size() != 4)
        RaiseInvalidReply(kMsgInvalidSettings);
    if (lines[0].Find('*') >= 0) {
        // One -1 is enough, as SetProgramValue then clears all four start fields.
        store(kAttrStartMonth, -1);
    } else {
        const std::vector<double> n = Numbers(lines[0].c_str());
        if (n.size() < 4)
            RaiseInvalidReply(kMsgInvalidSettings);
        for (int i = 0; i < 4; ++i)
            store(kAttrStartMonth + i, n[static_cast<size_t>(i)]);
    }
    // The reply gives the measuring time before the interval, the reverse of their order in
    // m_program.
    const int firstOfLine[] = {kAttrMeasureHours, kAttrIntervalHours};
    for (int l = 0; l < 2; ++l) {
        const std::vector<double> n = Numbers(lines[static_cast<size_t>(l + 1)].c_str());
        if (n.size() < 3)
            RaiseInvalidReply(kMsgInvalidSettings);
        for (int i = 0; i < 3; ++i)
            store(firstOfLine[l] + i, n[static_cast<size_t>(i)]);
    }
    const std::vector<double> n = Numbers(lines[3].c_str());
    if (n.empty())
        RaiseInvalidReply(kMsgInvalidSettings);
    store(kAttrCycleCount, n[0]);
}

// Collects the replies to a command until one contains "END", which is not stored. The list is
// cleared first, so callers can reuse one vector.
void CKivMeter::ReadTextList(const char* command, std::vector<fw::CString>& list, bool)
{
    list.clear();
    Send(command);
    ReadWholeReply([&] {
        ReadReply();
        while (Link().GetReply().Find("END") < 0) {
            // A unit that never ends its list must not grow it without bound.
            if (list.size() >= kMaxListLines)
                RaiseInvalidReply();
            list.push_back(Link().GetReply());
            ReadReply();
        }
    });
}

// Gives output channels whose physical input is still negative a value derived from range,
// sensitivity and the scaling of their source channel. Zero, positive and NaN values are left
// alone.
void CKivMeter::DefaultOutputSettings()
{
    // Output units are found by their ports: an empty port before them
    // would shift a count that starts after the input channels.
    for (int ch = 0; ch < kChannels; ++ch) {
        CKivUnit* unit = UnitOfChannel(ch);
        if (!unit || !unit->IsOutput())
            continue;
        const int c = ch % kChannelsPerPort;
        const double physical = unit->GetValue(c, CKivVoltOutUnit::kPhysicalInput);
        if (!(physical < 0))
            continue;
        const double source = unit->GetValue(c, CKivVoltOutUnit::kSourceChannel);
        double g = 1.0;
        // Source channels count from 1. Without a valid source the factor stays 1.
        if (std::isfinite(source) && source >= 1 && source <= kChannels) {
            const int s = static_cast<int>(source) - 1;
            const double coefficient = GetValue(s, 24);
            g = GetScaleFactor(s) * (std::isfinite(coefficient) ? std::fabs(coefficient) : 1.0);
        }
        const double range = unit->GetValue(c, 3);
        const double sensitivity = unit->GetValue(c, CKivVoltOutUnit::kSensitivity);
        if (!std::isfinite(range) || !std::isfinite(sensitivity) || sensitivity == 0)
            continue;
        // The quotient is truncated before scaling: range 10, sensitivity 3 and factor 2 give 3 *
        // 2 = 6, not 6.67.
        unit->SetValue(c, CKivVoltOutUnit::kPhysicalInput, std::trunc(range / sensitivity) * g);
    }
}
