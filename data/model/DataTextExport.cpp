#include "data/model/DataTextExport.h"

#include "common/base/TextFile.h"
#include "common/base/ValueFormat.h"
#include "data/model/DataStrings.h"
#include "data/model/ExportTextWriter.h"
#include "data/model/KivDataExportDocument.h"
#include "instrument/ADSetPrf.h"
#include "framework/core/DateTime.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include "common/base/NumberRun.h"
#include "common/base/TextColumn.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kLobCalcFrom = 320;
constexpr int16_t kTimeFormat = -10001;

void Append(std::string& line, char separator, std::string_view cell)
{
    line += separator;
    line.append(cell);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A name or unit in the DADiSP files: the header holds one keyword and
// its value a line, and the data file's reader skips FILE_OFFSET lines, so
// a break becomes a blank rather than a quoted line end.
std::string DadispField(const fw::CString& text)
{
    return CExportTextWriter::Field(CTextFile::MakeOneLine(text).view(), ',');
}

std::string WithoutTabs(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\t'), text.end());
    return text;
}

// A value as its cell shows it: nothing where it is not finite.
char* PutShownNumber(char* at, double value, CNumberForm form)
{
    return std::isfinite(value) ? PutNumber(at, value, form) : at;
}

// The cells of a block of sheet rows, read a column run at a time so that
// a long export costs a few calls per run instead of several per cell. A
// column of numbers comes as its values, formatted straight into each
// row's line; any other as its cells' texts. The block holds about the
// same number of cells whatever the column count, so memory stays flat.
class CRowBlock {
public:
    CRowBlock(const IDataSheetSource& sheet, const std::vector<int>& columns, bool rowHeaders, char separator)
        : m_sheet(sheet), m_columns(columns), m_separator(separator),
          m_headers(rowHeaders ? static_cast<size_t>(std::max(sheet.GetRowHeaderColumns(), 0)) : 0),
          m_cells(columns.size())
    {
    }

    // Rows a block reads at once.
    int BlockRows() const
    {
        constexpr int kCells = 1 << 15;
        return std::clamp(kCells / static_cast<int>(std::max<size_t>(m_headers.size() + m_cells.size(), 1)), 16, 4096);
    }
    void Read(int first, int count)
    {
        m_plainAscii = true;
        m_numberRoom = m_cells.size() + m_headers.size();
        m_textColumns.clear();
        m_numberColumns.clear();
        for (size_t c = 0; c < m_headers.size(); ++c) {
            Column& column = m_headers[c];
            column.numbers = m_sheet.GetRowHeaderNumbers(first, count, static_cast<int>(c), column.run);
            if (!column.numbers) {
                column.texts.Clear();
                m_sheet.GetRowHeaderTexts(first, count, static_cast<int>(c), column.texts);
            }
            Take(column);
        }
        for (size_t c = 0; c < m_cells.size(); ++c) {
            Column& column = m_cells[c];
            column.numbers = m_sheet.GetCellNumbers(first, count, m_columns[c], column.run);
            if (!column.numbers) {
                column.texts.Clear();
                m_sheet.GetCellTexts(first, count, m_columns[c], column.texts);
            }
            Take(column);
        }
        LayValuesByRow(static_cast<size_t>(count));
    }
    // Every cell of the block is ASCII as it stands: its rows need no
    // conversion.
    bool IsPlainAscii() const { return m_plainAscii; }
    // The most row k of the block can take.
    size_t RowRoom(size_t k) const
    {
        size_t room = m_numberRoom;
        for (const Column* column : m_textColumns)
            room += 2 * column->texts.Cell(k).size() + 2;
        return room;
    }
    // Row k of the block at `at`: its row-header cells, separated, then a
    // separator and a cell for each column; returns the end.
    char* PutRow(char* at, size_t k) const
    {
        for (size_t c = 0; c < m_headers.size(); ++c) {
            if (c)
                *at++ = m_separator;
            at = Put(at, m_headers[c], k);
        }
        for (const Column& column : m_cells) {
            *at++ = m_separator;
            at = Put(at, column, k);
        }
        return at;
    }

private:
    struct Column {
        bool numbers = false;
        CNumberRun run;
        CTextColumn texts;
        bool plain = false; // texts that stand as they are
        size_t slot = 0;    // of a column of numbers, among them
    };

    void Take(Column& column)
    {
        if (column.numbers) {
            m_numberRoom += kNumberTextRoom;
            column.slot = m_numberColumns.size();
            m_numberColumns.push_back(&column);
            return;
        }
        m_textColumns.push_back(&column);
        // Number texts hold none of the marks: their columns take no look.
        const CTextColumn& texts = column.texts;
        const bool plainAscii = texts.OnlyNumbers() || CExportTextWriter::IsPlainAsciiField(texts.AllText(), m_separator);
        m_plainAscii = m_plainAscii && plainAscii;
        column.plain = plainAscii || CExportTextWriter::IsPlainField(texts.AllText(), m_separator);
    }
    // The values of a row side by side: the row's cells are put out one
    // after another, and a column at a time each would be read from a
    // different place of the block.
    void LayValuesByRow(size_t rows)
    {
        const size_t width = m_numberColumns.size();
        m_rowValues.resize(rows * width);
        for (size_t j = 0; j < width; ++j) {
            const double* from = m_numberColumns[j]->run.values.data();
            double* to = m_rowValues.data() + j;
            for (size_t k = 0; k < rows; ++k)
                to[k * width] = from[k];
        }
    }
    char* Put(char* at, const Column& column, size_t k) const
    {
        if (column.numbers)
            return PutShownNumber(at, m_rowValues[k * m_numberColumns.size() + column.slot], column.run.form);
        const std::string_view cell = column.texts.Cell(k);
        if (column.plain)
            return PutCell(at, cell);
        std::string field;
        CExportTextWriter::AppendField(field, cell, m_separator);
        return PutCell(at, field);
    }
    // A number is a few bytes: two overlapping word copies cost less than
    // a call to copy them.
    static char* PutCell(char* to, std::string_view cell)
    {
        const char* from = cell.data();
        const size_t n = cell.size();
        if (n >= 8 && n <= 16) {
            uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4 && n < 8) {
            uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n > 16) {
            std::memcpy(to, from, n);
        } else {
            for (size_t i = 0; i < n; ++i)
                to[i] = from[i];
        }
        return to + n;
    }

    const IDataSheetSource& m_sheet;
    const std::vector<int>& m_columns;
    char m_separator;
    std::vector<Column> m_headers, m_cells;
    std::vector<const Column*> m_textColumns, m_numberColumns;
    std::vector<double> m_rowValues;
    // Room of the number cells and the separators of a row.
    size_t m_numberRoom = 0;
    bool m_plainAscii = false;
};

// Sheet rows first..last (from 0), a line each: `start(at, row)` begins
// the line of a row in at most `startRoom` bytes and returns its end, the
// block adds its cells.
template <class Start>
void WriteSheetRows(CExportTextWriter& out, CRowBlock& block, int first, int last, size_t startRoom, Start&& start)
{
    const int step = block.BlockRows();
    for (int from = first; from <= last; from += step) {
        const int count = std::min(step, last - from + 1);
        block.Read(from, count);
        for (int k = 0; k < count; ++k) {
            char* line = out.BeginLine(startRoom + block.RowRoom(static_cast<size_t>(k)));
            char* end = block.PutRow(start(line, from + k), static_cast<size_t>(k));
            out.EndLine(end, block.IsPlainAscii());
        }
    }
}

void ReportCreateFailed(const fw::CString& path)
{
    fw::CString text;
    fw::AfxFormatString1(text, kIdFileCreateFailed, path);
    fw::AfxMessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION);
}

} // namespace

CDataTextExport::CDataTextExport(CKivDataDoc& doc, const IDataSheetSource& sheet)
    : m_ownDoc(std::make_unique<CKivDataExportDocument>(doc)), m_doc(*m_ownDoc), m_sheet(sheet)
{
}

CDataTextExport::~CDataTextExport() = default;

int CDataTextExport::ChannelDisplayNumber(int channel)
{
    if (channel < 500)
        return channel >= 0 && channel < 100 ? channel + 1 : 0;
    return channel - 500 < 99 ? channel - 499 : 0;
}

std::string CDataTextExport::CornerCells(int headerRow, char separator) const
{
    std::string line;
    for (int c = 0; c < m_sheet.GetRowHeaderColumns(); ++c) {
        if (c)
            line += separator;
        line += CExportTextWriter::Field(m_sheet.GetCornerText(headerRow, c).str(), separator);
    }
    return line;
}

void CDataTextExport::WriteHeaderRow(CExportTextWriter& out, int headerRow, char separator,
                                     const tTextConvParam& options) const
{
    std::string line = CornerCells(headerRow, separator);
    for (int col : options.columns)
        Append(line, separator, CExportTextWriter::Field(m_sheet.GetColumnHeaderText(headerRow, col).str(), separator));
    out.WriteLine(line);
}

void CDataTextExport::WriteCsvText(CExportTextWriter& out, bool csv, const tTextConvParam& options) const
{
    const char sep = csv ? ',' : '\t';
    if (options.bTitle) {
        out.WriteLine(CExportTextWriter::Field(m_doc.GetTestTitle().str(), sep));
        for (const fw::CString& line : m_sheet.GetMeasurementLines(sep))
            out.WriteLine(line.view());
    }
    if (options.bOneLine && options.bName && options.bUnit) {
        std::string line = CornerCells(IDataSheetSource::kRowName, sep);
        for (int col : options.columns) {
            std::string text = m_sheet.GetColumnHeaderText(IDataSheetSource::kRowName, col).str() + " " +
                               m_sheet.GetColumnHeaderText(IDataSheetSource::kRowUnit, col).str();
            Append(line, sep, CExportTextWriter::Field(csv ? WithoutTabs(text) : text, sep));
        }
        out.WriteLine(line);
    } else {
        if (options.bName)
            WriteHeaderRow(out, IDataSheetSource::kRowName, sep, options);
        if (options.bUnit)
            WriteHeaderRow(out, IDataSheetSource::kRowUnit, sep, options);
        for (int r = IDataSheetSource::kRowMax; r <= IDataSheetSource::kRowMean; ++r)
            WriteHeaderRow(out, r, sep, options);
    }
    CRowBlock block(m_sheet, options.columns, true, sep);
    WriteSheetRows(out, block, options.firstRow - 1, options.lastRow - 1, 0, [](char* at, int) { return at; });
}

void CDataTextExport::WriteLobText(CExportTextWriter& out, const tTextConvParam& options) const
{
    std::vector<int> columns;
    for (int col : options.columns) {
        if (ChannelDisplayNumber(m_sheet.GetColumnChannel(col)) == 0)
            break;
        columns.push_back(col);
    }
    const CADSetPrf& ad = m_doc.GetAdSet();
    out.WriteLine("Data Type         : Dynamic");
    out.WriteLine(CExportTextWriter::Field("File Comment      : " + m_doc.GetTestTitle().str(), ','));
    out.WriteLine(fw::Format("Record Word       : %ld word", static_cast<long>(ad.m_nNum)).str());
    out.WriteLine(fw::Format("Sampling Cycle    : %g msec.", ad.m_dClk).str());
    out.WriteLine(fw::Format("Pretrigger Memory : %ld word", static_cast<long>(ad.m_nPreNum)).str());

    auto attribute = [&](int channel, IExportDocument::Attribute which) {
        return CExportTextWriter::Field(m_doc.GetChannelAttribute(channel, which).view(), ',');
    };
    std::string no = "No.", mode = "Mode", lpf = "L.P.F.", coeff = "Coeff.", unit = "Unit";
    for (int col : columns) {
        const int channel = m_sheet.GetColumnChannel(col);
        const int number = ChannelDisplayNumber(channel);
        const bool calculated = channel > kLobCalcFrom;
        Append(no, ',', (calculated ? fw::Format("CH.@%02d", number) : fw::Format("CH.%03d", number)).str());
        Append(mode, ',', calculated ? "" : attribute(channel, IExportDocument::kMode));
        Append(lpf, ',', calculated ? "" : attribute(channel, IExportDocument::kLowPass));
        Append(coeff, ',', calculated ? "" : attribute(channel, IExportDocument::kCoefficient));
        Append(unit, ',', CExportTextWriter::Field(m_doc.GetColumnUnit(col, channel).view(), ','));
    }
    for (const std::string* line : {&no, &mode, &lpf, &coeff, &unit})
        out.WriteLine(*line);
    const char* labels[] = {"MAX", "MIN", "MEAN"};
    for (int r = IDataSheetSource::kRowMax; r <= IDataSheetSource::kRowMean; ++r) {
        std::string line = labels[r - IDataSheetSource::kRowMax];
        for (int col : columns)
            Append(line, ',', CExportTextWriter::Field(m_sheet.GetColumnHeaderText(r, col).str(), ','));
        out.WriteLine(line);
    }
    CRowBlock block(m_sheet, columns, false, ',');
    constexpr size_t kNumberRoom = 16;
    WriteSheetRows(out, block, options.firstRow - 1, options.lastRow - 1, kNumberRoom,
                   [](char* at, int r) { return std::to_chars(at, at + kNumberRoom, r + 1).ptr; });
}

fw::CString CDataTextExport::DadispDataPath(const fw::CString& headerPath)
{
    const std::string path = headerPath.str();
    const size_t slash = path.find_last_of("/\\");
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(nameAt);
    ReplaceAll(name, ".hed", ".DAT");
    ReplaceAll(name, ".HED", ".DAT");
    return fw::CString(path.substr(0, nameAt) + name);
}

bool CDataTextExport::HasDadispInterval(bool report) const
{
    const CADSetPrf& ad = m_doc.GetAdSet();
    // DADiSP places every row by the interval: none (or none a number
    // gives) would put all rows at one time.
    if (ad.m_nExtClk > 0 || (std::isfinite(ad.m_dClk) && ad.m_dClk > 0))
        return true;
    if (report)
        fw::AfxMessageBox(fw::CString(datastr::kTextNoInterval), fw::MB_OK | fw::MB_ICONEXCLAMATION);
    return false;
}

bool CDataTextExport::WriteDadispText(CExportTextWriter& out, const fw::CString& headerPath,
                                      const tTextConvParam& options) const
{
    if (!HasDadispInterval(true))
        return false;
    const CADSetPrf& ad = m_doc.GetAdSet();
    const bool external = ad.m_nExtClk > 0;
    const double interval = external ? 1.0 : ad.m_dClk / 1000.0;
    const fw::COleDateTime start = m_doc.GetStartTime();
    out.WriteLine("DATASET\t" + m_doc.GetDatasetName().str());
    out.WriteLine("VERSION\tNext");
    out.WriteLine("FILE_TYPE\tASCII");
    out.WriteLine("STORAGE_MODE\tINTERLACED");
    out.WriteLine("DATE\t" + start.Format("%m-%d-%Y").str());
    out.WriteLine("TIME\t" + start.Format("%H:%M:%S.00").str());
    out.WriteLine(fw::Format("INTERVAL\t%g", interval).str());
    out.WriteLine(ad.m_nExtClk != 0 ? "HORZ_UNITS\tSAMPLES" : "HORZ_UNITS\tSecs");
    const int n = static_cast<int>(options.columns.size());
    out.WriteLine(fw::Format("NUM_SERIES\t%d", n).str());
    out.WriteLine(fw::Format("NUM_COLUMNS\t%d", n + 1).str());
    out.WriteLine("COLUMN\t2");
    int offsetLines = 0;
    for (int row : {IDataSheetSource::kRowName, IDataSheetSource::kRowUnit}) {
        if (!(row == IDataSheetSource::kRowName ? options.bName : options.bUnit))
            continue;
        std::string line = row == IDataSheetSource::kRowName ? "SERIES\t" : "VERT_UNITS\t";
        for (size_t k = 0; k < options.columns.size(); ++k) {
            if (k)
                line += ',';
            line += DadispField(m_sheet.GetColumnHeaderText(row, options.columns[k]));
        }
        out.WriteLine(line);
        ++offsetLines;
    }
    if (offsetLines)
        out.WriteLine(fw::Format("FILE_OFFSET\t%d", offsetLines).str());
    out.WriteLine("DATA");

    const fw::CString dataPath = DadispDataPath(headerPath);
    // A header name without ".hed" gives the data file the header's own
    // name: the data made there first would take the header's place (and
    // the header be refused), so the data file is refused instead, as the
    // open header file refuses it where files are created in place.
    if (dataPath == headerPath) {
        ReportCreateFailed(dataPath);
        return false;
    }
    try {
        const bool made = fw::fs::WriteNoReplace(dataPath, [&](fw::CFile& file) {
            CExportTextWriter data(file);
            WriteDadispData(data, options);
            data.Flush();
        });
        if (!made) {
            ReportCreateFailed(dataPath);
            return false;
        }
    } catch (const std::exception& e) {
        CTextFile::ReportFileError(dataPath, e, true, kIdFileCreateFailed);
        return false;
    }
    return true;
}

void CDataTextExport::WriteDadispData(CExportTextWriter& out, const tTextConvParam& options) const
{
    const CADSetPrf& ad = m_doc.GetAdSet();
    const bool external = ad.m_nExtClk > 0;
    const double interval = external ? 1.0 : ad.m_dClk / 1000.0;
    if (options.bName) {
        std::string line = "X";
        for (int col : options.columns)
            Append(line, ',', DadispField(m_sheet.GetColumnHeaderText(IDataSheetSource::kRowName, col)));
        out.WriteLine(line);
    }
    if (options.bUnit) {
        std::string line = ad.m_nExtClk == 0 ? "SEC" : "SAMPLES";
        for (int col : options.columns)
            Append(line, ',', DadispField(m_sheet.GetColumnHeaderText(IDataSheetSource::kRowUnit, col)));
        out.WriteLine(line);
    }
    CRowBlock block(m_sheet, options.columns, false, ',');
    const CNumberForm time = NumberFormOf(kTimeFormat);
    WriteSheetRows(out, block, options.firstRow - 1, options.lastRow - 1, kNumberTextRoom, [&](char* at, int r) {
        return PutShownNumber(at, r < ad.m_nNum ? r * interval : HUGE_VAL, time);
    });
}

fw::CString CDataTextExport::SplitFileName(const fw::CString& path, int32_t format, int g, int i)
{
    static const char* const kSuffixes[] = {"_%d_%d.TXT", "_%d_%d.CSV", "_%d_%d.HED"};
    const std::string suffix = fw::Format(kSuffixes[std::clamp(format, 0, 2)], g + 1, i + 1).str();
    std::string name = path.str();
    const size_t slash = name.find_last_of("/\\");
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    std::string file = name.substr(nameAt);
    ReplaceAll(file, ".kivd", ".KIVD");
    if (file.find(".KIVD") == std::string::npos)
        file += suffix;
    else
        ReplaceAll(file, ".KIVD", suffix);
    return fw::CString(name.substr(0, nameAt) + file);
}

void CDataTextExport::WriteText(CExportTextWriter& out, const fw::CString& path, bool csv,
                                const tTextConvParam& options) const
{
    if (options.page == tTextConvParam::kPageLob)
        WriteLobText(out, options);
    else if (options.page == tTextConvParam::kPageDadisp)
        WriteDadispText(out, path, options);
    else
        WriteCsvText(out, csv, options);
}

void CDataTextExport::WriteFile(const fw::CString& path, const tTextConvParam& options, bool& failed) const
{
    // A DADiSP header is nothing without its data file: thrown out of the
    // writer, this drops the header before it gets its name.
    struct WithoutData {};
    bool dataWritten = false;
    // The data file made for a header that then failed to get its name
    // would stay without it.
    auto dropData = [&] {
        if (!dataWritten)
            return;
        std::error_code ignored;
        std::filesystem::remove(DadispDataPath(path).str(), ignored);
    };
    try {
        const bool made = fw::fs::WriteNoReplace(path, [&](fw::CFile& file) {
            CExportTextWriter out(file);
            if (options.page == tTextConvParam::kPageDadisp) {
                if (!WriteDadispText(out, path, options))
                    throw WithoutData{};
                dataWritten = true;
            } else
                WriteText(out, path, options.format == tTextConvParam::kCsv, options);
            out.Flush();
        });
        if (!made) {
            dropData();
            ReportCreateFailed(path);
        }
    } catch (const WithoutData&) {
        failed = true;
    } catch (const std::exception& e) {
        dropData();
        CTextFile::ReportFileError(path, e, true, kIdFileCreateFailed);
        failed = true;
    }
}

bool CDataTextExport::WriteSplitText(const fw::CString& path, const tTextConvParam& options,
                                     BlockName blockName) const
{
    // Refused once for the whole export rather than once per block file.
    if (options.page == tTextConvParam::kPageDadisp && !HasDadispInterval(true))
        return false;
    const int cols = m_sheet.GetColumnCount();
    const int rows = m_sheet.GetRowCount();
    const int colLimit = std::max(options.columnLimit, 1);
    const int rowLimit = std::max(options.rowLimit, 1);
    // The DADiSP page writes headers whatever extension the chosen name
    // had: named ".CSV" or ".TXT", a header would find its data file
    // (".hed" made ".DAT") under its own name.
    const int32_t format = options.page == tTextConvParam::kPageDadisp ? int32_t{tTextConvParam::kHed} : options.format;
    bool failed = false;
    for (int g = 0; g * colLimit < cols && !failed; ++g) {
        for (int i = 0; i * rowLimit < std::max(rows, 1) && !failed; ++i) {
            tTextConvParam block = options;
            block.columns.clear();
            for (int c = g * colLimit; c < std::min((g + 1) * colLimit, cols); ++c)
                block.columns.push_back(c);
            block.firstRow = i * rowLimit + 1;
            block.lastRow = std::min((i + 1) * rowLimit, rows);
            WriteFile(blockName(path, format, g, i), block, failed);
        }
    }
    return !failed;
}
