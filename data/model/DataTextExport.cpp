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

// The cells of a block of sheet rows, read a column run at a time so that
// a long export costs a few calls per run instead of several per cell. The
// block holds about the same number of cells whatever the column count, so
// memory stays flat.
class CRowBlock {
public:
    CRowBlock(const IDataSheetSource& sheet, const std::vector<int>& columns, bool rowHeaders, char separator)
        : m_sheet(sheet), m_columns(columns), m_separator(separator),
          m_headers(rowHeaders ? static_cast<size_t>(std::max(sheet.GetRowHeaderColumns(), 0)) : 0),
          m_cells(columns.size()), m_plainHeaders(m_headers.size()), m_plainCells(columns.size())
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
        for (size_t c = 0; c < m_headers.size(); ++c) {
            m_headers[c].Clear();
            m_sheet.GetRowHeaderTexts(first, count, static_cast<int>(c), m_headers[c]);
            m_plainHeaders[c] = Check(m_headers[c]);
        }
        for (size_t c = 0; c < m_cells.size(); ++c) {
            m_cells[c].Clear();
            m_sheet.GetCellTexts(first, count, m_columns[c], m_cells[c]);
            m_plainCells[c] = Check(m_cells[c]);
        }
        if (m_plainAscii)
            SumRowBytes(static_cast<size_t>(count));
    }
    // Every cell of the block stands as it is and is ASCII: its rows need
    // no conversion.
    bool IsPlainAscii() const { return m_plainAscii; }
    // Row k of the block: its row-header cells, separated, then a
    // separator and a cell for each column.
    void AppendRow(std::string& line, int k) const
    {
        if (m_plainAscii) {
            AppendPlainRow(line, static_cast<size_t>(k));
            return;
        }
        for (size_t c = 0; c < m_headers.size(); ++c) {
            if (c)
                line += m_separator;
            Put(line, m_headers[c], m_plainHeaders[c], k);
        }
        for (size_t c = 0; c < m_cells.size(); ++c) {
            line += m_separator;
            Put(line, m_cells[c], m_plainCells[c], k);
        }
    }

private:
    bool Check(const CTextColumn& column)
    {
        // Number texts hold none of the marks: their columns take no look.
        const bool plainAscii =
            column.OnlyNumbers() || CExportTextWriter::IsPlainAsciiField(column.AllText(), m_separator);
        m_plainAscii = m_plainAscii && plainAscii;
        return plainAscii || CExportTextWriter::IsPlainField(column.AllText(), m_separator);
    }
    // The length of each row's cells and separators, summed a column at a
    // time: a row at a time it would read from every column's lengths at
    // once, and wait on each.
    void SumRowBytes(size_t rows)
    {
        m_rowBytes.assign(rows, static_cast<uint32_t>(m_cells.size() + (m_headers.empty() ? 0 : m_headers.size() - 1)));
        auto add = [&](const CTextColumn& column) {
            for (size_t k = 0; k < rows; ++k)
                m_rowBytes[k] += static_cast<uint32_t>(column.Cell(k).size());
        };
        for (const CTextColumn& column : m_headers)
            add(column);
        for (const CTextColumn& column : m_cells)
            add(column);
    }
    // The row's cells copied into room made once: a row of numbers is many
    // short cells.
    void AppendPlainRow(std::string& line, size_t k) const
    {
        const size_t at = line.size();
        line.resize(at + m_rowBytes[k]);
        char* p = line.data() + at;
        for (size_t c = 0; c < m_headers.size(); ++c) {
            if (c)
                *p++ = m_separator;
            p = PutCell(p, m_headers[c].Cell(k));
        }
        for (const CTextColumn& column : m_cells) {
            *p++ = m_separator;
            p = PutCell(p, column.Cell(k));
        }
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
    void Put(std::string& line, const CTextColumn& column, bool plain, int k) const
    {
        const std::string_view cell = column.Cell(static_cast<size_t>(k));
        if (plain)
            line.append(cell);
        else
            CExportTextWriter::AppendField(line, cell, m_separator);
    }

    const IDataSheetSource& m_sheet;
    const std::vector<int>& m_columns;
    char m_separator;
    std::vector<CTextColumn> m_headers, m_cells;
    std::vector<char> m_plainHeaders, m_plainCells;
    std::vector<uint32_t> m_rowBytes;
    bool m_plainAscii = false;
};

// Sheet rows first..last (from 0), a line each: `start` begins the line of
// a row, the block adds its cells.
template <class Start>
void WriteSheetRows(CExportTextWriter& out, CRowBlock& block, int first, int last, Start&& start)
{
    const int step = block.BlockRows();
    for (int from = first; from <= last; from += step) {
        const int count = std::min(step, last - from + 1);
        block.Read(from, count);
        for (int k = 0; k < count; ++k) {
            std::string& line = out.BeginLine();
            start(line, from + k);
            const size_t cellsFrom = line.size();
            block.AppendRow(line, k);
            out.EndLine(block.IsPlainAscii() ? cellsFrom : std::string::npos);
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
    WriteSheetRows(out, block, options.firstRow - 1, options.lastRow - 1, [](std::string&, int) {});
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
    WriteSheetRows(out, block, options.firstRow - 1, options.lastRow - 1, [](std::string& line, int r) {
        char number[16];
        line.append(number, std::to_chars(number, number + sizeof number, r + 1).ptr);
    });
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
    WriteSheetRows(out, block, options.firstRow - 1, options.lastRow - 1, [&](std::string& line, int r) {
        AppendDataValue(r < ad.m_nNum ? r * interval : HUGE_VAL, kTimeFormat, line);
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
