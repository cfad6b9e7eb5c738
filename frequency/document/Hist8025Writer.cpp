/*
 * Writes histogram analyses to an open file as blocks of comma-separated text. WriteAll picks the
 * blocks from the options, and each block works on a list of analysis indexes: Row calls one cell
 * method per index, so every row of a block has the same columns. Blocks about channels take their
 * indexes from ChannelRows. Cells read either the count object through At or the array's display
 * text through Text. m_line is a buffer shared by the row writers, so a cell method must not
 * change it.
 */
#include "frequency/document/Hist8025Writer.h"

#include "common/base/TextFile.h"
#include "common/base/ValueFormat.h"
#include "common/tank/DblDataTank.h"
#include "framework/core/File.h"
#include "framework/core/Format.h"
#include "framework/core/ServiceSlot.h"
#include "frequency/document/HistDataBoxArray.h"
#include "frequency/document/HistOutParam.h"
#include "frequency/document/ProgramFileVersion.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistStrings.h"
#include "frequency/model/HistTables.h"

#include <climits>
#include <cmath>
#include <map>

namespace {

// Slice tables run from 200 down to -200 without 0, always 400 rows, so the tables keep their line
// positions however many slices an analysis has.
constexpr int kSliceRange = 200;
// Blank lines written after the header rows of the blocks. Changing a count moves every line that
// follows it in the file.
constexpr int kAnalysisRows = 8;
constexpr int kInfoRows = 9;
constexpr int kConditionRows = 10;

// Row labels by string id.
enum : unsigned {
    // These numbers are passed to HistString, so they have to stay in step with the string table.
    kOperation = 671, kChannelX = 672, kCommentX = 673, kFullScaleX = 674, kUnitX = 675,
    kChannelY = 676, kCommentY = 677, kFullScaleY = 678, kUnitY = 679, kSampling = 680, kCross = 681,
    kSliceXPlus = 682, kSliceXMinus = 683, kSliceYPlus = 684, kSliceYMinus = 685,
    kChannel = 691, kComment = 692, kFullScale = 693, kUnit = 694, kFilter = 695, kCoupling = 696,
    kSense = 697, kCapacity = 698, kMicroUnit = 699, kGauge = 700, kMin = 702, kAverage = 703,
    kHalfPP = 704, kMaxTime = 705, kMinTime = 706,
};

fw::CString NameWithoutPrefix(const fw::CString& name)
{
    // A name such as DN_03 is printed as 03.
    fw::CString text = name;
    text.Replace("DN_", "");
    return text;
}

// Analyses of these operations are read from the first column of their table whichever side is
// asked for, so their three slice tables show the same counts.
bool IsOneColumn(int operation)
{
    return operation == kHistTime || operation == kHistRain || operation == kHistNoneOp ||
           operation == kHistFromTo;
}

} // namespace

fw::CString ProgramFileVersionText()
{
    // The writer's constructor calls this, so the version service has to be installed before a
    // writer is created.
    return fw::Required<IProgramFileVersion>("The program's file version").FileVersion();
}

CHist8025Writer::CHist8025Writer(const CHistDataBoxArray& analyses, const Record& record, fw::CStdioFile& out)
    : m_analyses(analyses), m_record(record), m_out(out)
{
    fw::CString version = ProgramFileVersionText();
    // A comma would split the title line into more fields: 1,2,0,3 becomes 1.2.0.3.
    version.Replace(",", ".");
    m_titleLine = HistString(histstr::kAppTitle) + ",VER." + version;
}

void CHist8025Writer::WriteAll(const CHistOutParam& options)
{
    const int count = m_analyses.GetCount();
    if (options.m_all) {
        // One block with all analyses side by side, in contrast to the separate blocks below,
        // which hold one analysis each.
        std::vector<int> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(i);
        WriteFrequencyBlock(histstr::kAllBlock, rows);
    }
    if (options.m_separate) {
        // The selection may be shorter than the list of analyses; those beyond its end count as
        // not selected. With five analyses and a selection of yes, no, yes, blocks are written for
        // 0 and 2.
        for (int i = 0; i < count && i < static_cast<int>(options.m_selection.size()); ++i) {
            if (options.m_selection[static_cast<size_t>(i)])
                WriteFrequencyBlock(histstr::kOneBlock, {i});
        }
    }
    if (options.m_mmData)
        WriteMMBlock();
    if (options.m_inputChannels)
        WriteInputBlock();
    if (options.m_conditions)
        WriteConditionsBlock();
}

// ------------------------------------------------------------------ lines

void CHist8025Writer::Line(const fw::CString& text)
{
    m_out.WriteString(text);
    m_out.WriteString("\n");
}

void CHist8025Writer::EmptyLines(int n)
{
    for (int i = 0; i < n; ++i)
        m_out.WriteString("\n");
}

void CHist8025Writer::Head(unsigned label)
{
    Line(m_titleLine);
    Line(HistString(label));
}

void CHist8025Writer::TimeRows()
{
    const fw::CString pattern = HistString(histstr::kDateFormat);
    auto date = [&pattern](const fw::COleDateTime& d) {
        // A date that is not valid leaves its field empty, but the row is still written, so the
        // lines below keep their places.
        return d.GetStatus() == fw::COleDateTime::valid ? d.Format(pattern.c_str()) : fw::CString();
    };
    Line(HistString(histstr::kStartTime) + "," + date(m_record.start));
    Line(HistString(histstr::kStopTime) + "," + date(m_record.stop));
    Line(HistString(histstr::kMeasuringTime) + "," + SpanText(m_record.measuringSeconds));
}

// Builds one line from a label and one cell per analysis. The cell is a pointer to a member
// function, which lets the blocks be written as plain lists of labels and methods.
void CHist8025Writer::Row(unsigned label, const std::vector<int>& rows, CellOf cell)
{
    // The label goes in as it stands; only the cells pass through MakeCsvField.
    m_line = HistString(label).str();
    for (int row : rows) {
        m_line += ',';
        AppendBrokenField(CTextFile::MakeCsvField((this->*cell)(row)).view());
    }
    Line(fw::CString(m_line));
}

void CHist8025Writer::AppendBrokenField(std::string_view field)
{
    // A break inside a quoted field goes to the file as the file's own
    // line end: the text-mode write makes each LF a CR LF, so a CR of the
    // name would stand twice.
    for (size_t i = 0; i < field.size(); ++i) {
        // A CR before an LF is dropped and the LF follows on the next pass; a lone CR becomes an
        // LF. Both "a\r\nb" and "a\rb" therefore end up as a, LF, b.
        if (field[i] == '\r')
            m_line += i + 1 < field.size() && field[i + 1] == '\n' ? "" : "\n";
        else
            m_line += field[i];
    }
}

void CHist8025Writer::EmptyRow(unsigned label, const std::vector<int>& rows)
{
    m_line = HistString(label).str();
    // One comma per analysis with nothing between them, so the row is as wide as its neighbours:
    // three analyses give the label and ",,,".
    m_line.append(rows.size(), ',');
    Line(fw::CString(m_line));
}

// ------------------------------------------------------------------ blocks

void CHist8025Writer::WriteFrequencyBlock(unsigned label, const std::vector<int>& rows)
{
    Head(label);
    TimeRows();
    Row(histstr::kAnalysisNo, rows, &CHist8025Writer::Number);
    Row(kOperation, rows, &CHist8025Writer::Operation);
    Row(kChannelX, rows, &CHist8025Writer::Channel);
    Row(kCommentX, rows, &CHist8025Writer::Comment);
    Row(kFullScaleX, rows, &CHist8025Writer::FullScale);
    Row(kUnitX, rows, &CHist8025Writer::Unit);
    // The Y rows have no values here, but they are written to keep the block's line layout.
    for (unsigned id : {kChannelY, kCommentY, kFullScaleY, kUnitY})
        EmptyRow(id, rows);
    Row(kSampling, rows, &CHist8025Writer::Sampling);
    Row(kCross, rows, &CHist8025Writer::CrossLevel);
    Row(kSliceXPlus, rows, &CHist8025Writer::PlusSlices);
    Row(kSliceXMinus, rows, &CHist8025Writer::MinusSlices);
    EmptyRow(kSliceYPlus, rows);
    EmptyRow(kSliceYMinus, rows);
    EmptyLines(kAnalysisRows);
    Row(histstr::kSliceTableHead, rows, &CHist8025Writer::Number);
    // The second argument is the column of the count table: 0 for the plus side, 1 for the minus
    // side, 2 for both together.
    SliceTable(histstr::kBothSides, 2, rows);
    SliceTable(histstr::kPlusSide, 0, rows);
    SliceTable(histstr::kMinusSide, 1, rows);
}

// Writes one line per slice number, highest first, with one field per analysis. The sources are
// collected beforehand, so the 400 lines need no further look-up of the count objects.
void CHist8025Writer::SliceTable(unsigned label, int column, const std::vector<int>& rows)
{
    Line(HistString(label));
    // Per analysis: its table, slices and the first value of the column.
    struct Source {
        const CDblDataTank* tank = nullptr;
        int plus = 0;
        int minus = 0;
        size_t first = 0;
    };
    std::vector<Source> sources;
    for (int row : rows) {
        Source s;
        if (const CHistCountObj* h = At(row)) {
            s.tank = h->GetCountTank();
            s.plus = h->m_plusSlices;
            s.minus = h->m_minusSlices;
            const int useColumn = IsOneColumn(h->m_operation) ? 0 : column;
            // Columns lie one after another in the tank, each as long as the slice count: with 20
            // slices, column 2 starts at value 40.
            s.first = static_cast<size_t>(useColumn) * static_cast<size_t>(h->GetSliceCount());
        }
        // An analysis without a count object is added too, with a null tank, so that its column
        // stays in place as empty fields.
        sources.push_back(s);
    }
    fw::CString cell;
    for (int slice = kSliceRange; slice >= -kSliceRange; --slice) {
        // There is no slice 0; the numbering goes from 1 straight to -1.
        if (slice == 0)
            continue;
        m_line = std::to_string(slice);
        for (const Source& s : sources) {
            m_line += ',';
            // The comma is already written, so a slice outside this analysis's range leaves an
            // empty field and later columns do not shift.
            if (!s.tank || slice > s.plus || slice < -s.minus)
                continue;
            // Values run upward from the lowest minus slice, and positive slices step back by one
            // because 0 is left out. With 3 minus and 2 plus slices, -3 is at 0, -1 at 2, 1 at 3
            // and 2 at 4.
            const size_t at = s.first + static_cast<size_t>(s.minus + slice - (slice > 0 ? 1 : 0));
            const auto values = s.tank->Values();
            // A tank with fewer values than the slice counts promise gives empty fields instead of
            // a read past its end.
            if (at >= values.size())
                continue;
            FormatDataValue(values[at], kFormatGeneral18, cell);
            m_line += cell.str();
        }
        Line(fw::CString(m_line));
    }
}

void CHist8025Writer::WriteMMBlock()
{
    // One column per input channel, not per analysis: the first analysis of a channel supplies the
    // values for it.
    const std::vector<int> rows = ChannelRows();
    Head(histstr::kMMBlock);
    TimeRows();
    Row(kChannel, rows, &CHist8025Writer::Channel);
    Row(kComment, rows, &CHist8025Writer::Comment);
    Row(kFullScale, rows, &CHist8025Writer::FullScale);
    Row(kFilter, rows, &CHist8025Writer::Filter);
    Row(kCoupling, rows, &CHist8025Writer::Coupling);
    Row(kSense, rows, &CHist8025Writer::Sense);
    Row(kUnit, rows, &CHist8025Writer::Unit);
    Row(kCapacity, rows, &CHist8025Writer::Capacity);
    Row(kMicroUnit, rows, &CHist8025Writer::Micro);
    Row(kGauge, rows, &CHist8025Writer::Range);
    Row(histstr::kCoefficient, rows, &CHist8025Writer::Coefficient);
    EmptyLines(kInfoRows);
    Row(histstr::kMaxValue, rows, &CHist8025Writer::Max);
    Row(kMin, rows, &CHist8025Writer::Min);
    Row(kAverage, rows, &CHist8025Writer::Average);
    Row(kHalfPP, rows, &CHist8025Writer::MidRange);
    Row(kMaxTime, rows, &CHist8025Writer::MaxTime);
    Row(kMinTime, rows, &CHist8025Writer::MinTime);
}

void CHist8025Writer::WriteInputBlock()
{
    const std::vector<int> rows = ChannelRows();
    Head(histstr::kInputBlock);
    Row(histstr::kChannelNo, rows, &CHist8025Writer::ChannelNumber);
    Row(kComment, rows, &CHist8025Writer::Comment);
    Row(kFullScale, rows, &CHist8025Writer::FullScale);
    Row(histstr::kHysteresisFs, rows, &CHist8025Writer::Hysteresis);
    // Only the hysteresis row above carries a number; this one is kept as an empty row.
    EmptyRow(histstr::kHysteresisValue, rows);
    Row(kFilter, rows, &CHist8025Writer::Filter);
    Row(kCoupling, rows, &CHist8025Writer::Coupling);
    Row(kSense, rows, &CHist8025Writer::Sense);
    Row(kUnit, rows, &CHist8025Writer::Unit);
    Row(kCapacity, rows, &CHist8025Writer::Capacity);
    Row(kMicroUnit, rows, &CHist8025Writer::Micro);
    Row(kGauge, rows, &CHist8025Writer::Range);
    Row(histstr::kCoefficient, rows, &CHist8025Writer::Coefficient);
    EmptyLines(kInfoRows);
}

void CHist8025Writer::WriteConditionsBlock()
{
    // Every analysis is listed here, whatever the selection in the options says.
    std::vector<int> rows;
    for (int i = 0; i < m_analyses.GetCount(); ++i)
        rows.push_back(i);
    Head(histstr::kConditionsBlock);
    Row(histstr::kAnalysisNo, rows, &CHist8025Writer::Number);
    Row(kOperation, rows, &CHist8025Writer::Operation);
    Row(kChannelX, rows, &CHist8025Writer::Channel);
    EmptyRow(kChannelY, rows);
    Row(kSampling, rows, &CHist8025Writer::Sampling);
    Row(kCross, rows, &CHist8025Writer::CrossLevel);
    Row(kSliceXPlus, rows, &CHist8025Writer::PlusSlices);
    Row(kSliceXMinus, rows, &CHist8025Writer::MinusSlices);
    EmptyRow(kSliceYPlus, rows);
    EmptyRow(kSliceYMinus, rows);
    EmptyLines(kConditionRows);
}

// The first analysis of each input channel, by ascending channel.
std::vector<int> CHist8025Writer::ChannelRows() const
{
    std::map<int, int> firstOf;
    for (int i = 0; i < m_analyses.GetCount(); ++i) {
        // emplace leaves an existing entry alone, so the lowest index wins, and the map sorts by
        // channel. Analyses 0, 1, 2 on channels 3, 1, 3 give the rows 1, 0.
        if (const CHistCountObj* h = At(i))
            firstOf.emplace(h->m_inputChannel, i);
    }
    std::vector<int> rows;
    for (const auto& [channel, row] : firstOf)
        rows.push_back(row);
    return rows;
}

// ------------------------------------------------------------------ cells

const CHistCountObj* CHist8025Writer::At(int row) const
{
    const CHistCountArray* array = m_analyses.GetHistCountArray();
    // Null stands for a missing array as well as an index out of range. The cell methods turn it
    // into an empty field, so callers need no check of their own.
    return array && row >= 0 && row < array->GetSize() ? array->GetAt(row) : nullptr;
}

// Fetches a cell as the array itself words it, for values that need no formatting of their own
// here.
fw::CString CHist8025Writer::Text(int row, int column) const
{
    fw::CString text;
    m_analyses.GetText(row, column, text);
    return text;
}

fw::CString CHist8025Writer::CrossLevelPercent(double crossLevel, double fullScale)
{
    // Without a usable full scale there is no percentage, and the field stays empty.
    if (fullScale == 0.0 || !std::isfinite(crossLevel) || !std::isfinite(fullScale))
        return {};
    // Rounds to whole percent, halves away from zero: a level of 25 on a full scale of 200 is 12.5
    // and gives 13.
    const double percent = std::round(crossLevel / fullScale * 100.0);
    // Converting a double outside the range of int is undefined, and the quotient can overflow
    // even when both inputs are finite.
    if (!(percent >= INT_MIN && percent <= INT_MAX))
        return {};
    return fw::Format("%d", static_cast<int>(percent));
}

fw::CString CHist8025Writer::SamplingText(double sampleMs)
{
    // Written as a negation so that NaN is turned away together with zero and negative times.
    if (!(sampleMs > 0.0))
        return {};
    // Milliseconds per sample become whole samples per second with the fraction cut off: 3 ms is
    // 333.3 and gives 333Hz.
    const double hz = std::trunc(1.0 / (sampleMs / 1000.0));
    // Catches the huge or infinite rate that a tiny sample time produces, before the conversion to
    // int.
    if (!(hz <= INT_MAX))
        return {};
    return fw::Format("%dHz", static_cast<int>(hz));
}

fw::CString CHist8025Writer::SpanText(int32_t seconds)
{
    // A negative span counts as 0. Hours wrap at 24, so 90061 seconds, which is 25 hours, 1 minute
    // and 1 second, gives 01:01:01.
    const int64_t s = seconds < 0 ? 0 : seconds;
    return fw::Format("%02d:%02d:%02d", static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                      static_cast<int>(s % 60));
}

fw::CString CHist8025Writer::Number(int row) const
{
    const CHistCountObj* h = At(row);
    return h ? NameWithoutPrefix(h->m_name) : fw::CString();
}

fw::CString CHist8025Writer::Operation(int row) const
{
    const CHistCountObj* h = At(row);
    return h ? fw::CString(h->GetOperationText()) : fw::CString();
}

fw::CString CHist8025Writer::Channel(int row) const
{
    const CHistCountObj* h = At(row);
    return h ? fw::Format("%d", h->m_inputChannel) : fw::CString();
}

fw::CString CHist8025Writer::Comment(int row) const { return Text(row, kHistColComment); }

fw::CString CHist8025Writer::FullScale(int row) const
{
    const CHistCountObj* h = At(row);
    // %g keeps six significant digits and drops trailing zeros: 2.50 prints as 2.5, and 1000000 as
    // 1e+06.
    return h ? fw::Format("%g", static_cast<double>(h->m_fullScale)) : fw::CString();
}

fw::CString CHist8025Writer::Unit(int row) const { return Text(row, kHistColUnit); }

fw::CString CHist8025Writer::Sampling(int row) const
{
    const CHistCountObj* h = At(row);
    // Other operations leave the sampling field empty.
    return h && h->m_operation == kHistTime ? SamplingText(h->m_sampleTime) : fw::CString();
}

fw::CString CHist8025Writer::CrossLevel(int row) const
{
    const CHistCountObj* h = At(row);
    // The crossing level is printed for this one operation, as a percentage of the analysis's full
    // scale.
    return h && h->m_operation == kHistMaxMin ? CrossLevelPercent(h->m_crossLevel, h->m_fullScale) : fw::CString();
}

fw::CString CHist8025Writer::PlusSlices(int row) const
{
    const CHistCountObj* h = At(row);
    return h ? fw::Format("%u", static_cast<unsigned>(h->m_plusSlices)) : fw::CString();
}

fw::CString CHist8025Writer::MinusSlices(int row) const
{
    const CHistCountObj* h = At(row);
    // These two operations show no minus slice count; the field is left empty, not set to 0.
    if (!h || h->m_operation == kHistAmp || h->m_operation == kHistRain)
        return {};
    return fw::Format("%u", static_cast<unsigned>(h->m_minusSlices));
}

fw::CString CHist8025Writer::Filter(int row) const
{
    const CHistCountObj* h = At(row);
    return h ? fw::Format("%d", h->m_filter) : fw::CString();
}

// The row is accepted only to fit the cell signature that Row needs; each column gets the same
// text.
fw::CString CHist8025Writer::Coupling(int) const { return "DC"; }

fw::CString CHist8025Writer::Sense(int row) const { return Text(row, kHistColRatedOutput); }

fw::CString CHist8025Writer::Capacity(int row) const { return Text(row, kHistColCapacity); }

fw::CString CHist8025Writer::Micro(int) const { return HistDisplayUnitText(36); }

fw::CString CHist8025Writer::Range(int row) const { return Text(row, kHistColRange); }

fw::CString CHist8025Writer::Coefficient(int row) const { return Text(row, kHistColCoefficient); }

fw::CString CHist8025Writer::Max(int row) const { return Text(row, kHistColMax); }

fw::CString CHist8025Writer::Min(int row) const { return Text(row, kHistColMin); }

fw::CString CHist8025Writer::Average(int row) const { return Text(row, kHistColAverage); }

fw::CString CHist8025Writer::MidRange(int row) const { return Text(row, kHistColMidRange); }

fw::CString CHist8025Writer::MaxTime(int row) const
{
    fw::CString text = Text(row, kHistColMaxTime);
    // An apostrophe stands for the century in the display text, so a year shown as '05 is written
    // as 2005.
    text.Replace("'", "20");
    return text;
}

fw::CString CHist8025Writer::MinTime(int row) const
{
    fw::CString text = Text(row, kHistColMinTime);
    // The same change of year as in MaxTime, so both time rows have one format.
    text.Replace("'", "20");
    return text;
}

fw::CString CHist8025Writer::ChannelNumber(int row) const { return Text(row, kHistColChannel); }

fw::CString CHist8025Writer::Hysteresis(int row) const
{
    const CHistCountObj* h = At(row);
    // Printed as the stored number, unlike the crossing level, which is converted to a percentage
    // first.
    return h ? fw::Format("%g", static_cast<double>(h->m_hysteresis)) : fw::CString();
}
