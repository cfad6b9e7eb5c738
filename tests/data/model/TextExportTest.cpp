/*
 * Exports a made-up value list as CSV, TXT, LOB-5950 and DADiSP text and compares the bytes on
 * disk with texts spelled out here. FakeSheet and its subclasses supply cells whose text tells
 * their row and column, while sample count, timing and trigger figures come from the fixture's
 * document. Layout tests send one block through Export, which owns the file and the writer; tests
 * of file names, splitting and failures call WriteSplitText, which creates its files itself. The
 * last tests cover the options alone: remembered selection, limits and the format taken from a
 * file name.
 */
#include "tests/data/model/DataFixture.h"

#include "common/base/TextColumn.h"
#include "common/base/ValueFormat.h"
#include "data/model/DataTextExport.h"
#include "data/model/ExportTextWriter.h"
#include "framework/core/Cp932.h"
#include "framework/core/DateTime.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "tests/support/PythonCsv.h"

#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

namespace datatest {
namespace {

namespace fs = std::filesystem;

// A value list of `cols` columns over the fixture's channels: cell (r, c)
// reads "r.c", names and units as set.
class FakeSheet : public IDataSheetSource {
public:
    FakeSheet(int cols, int rows) : cols(cols), rows(rows) {}
    int GetColumnCount() const override { return cols; }
    int GetRowCount() const override { return rows; }
    // Two header columns, the row number and the time, stand ahead of the cells, so column 0 of
    // the sheet is the third field of a CSV line.
    int GetRowHeaderColumns() const override { return 2; }
    // The label stands in the first header column and the second stays empty, which is why
    // expected header lines start like "名前,,". headerRow indexes the table unchecked and must lie
    // in 0 to 4.
    fw::CString GetCornerText(int headerRow, int col) const override
    {
        static const char* kRows[] = {"名前", "単位", "最大", "最小", "平均"};
        return col == 0 ? fw::CString(kRows[headerRow]) : fw::CString();
    }
    // A name or unit set in the maps wins. An unset unit reads "V"; the other header cells, an
    // unset name among them, read "h" with row and column, so the maximum of column 1 is "h2.1".
    fw::CString GetColumnHeaderText(int headerRow, int col) const override
    {
        if (headerRow == kRowName && names.count(col))
            return names.at(col);
        if (headerRow == kRowUnit)
            return units.count(col) ? units.at(col) : fw::CString("V");
        return fw::Format("h%d.%d", headerRow, col);
    }
    // Rows count from 0 here and from 1 in the export: row 1 is headed "2" and "0.01", and its
    // cells read "1.0", "1.1".
    fw::CString GetRowHeaderText(int row, int col) const override
    {
        return col == 0 ? fw::Format("%d", row + 1) : fw::Format("%g", row * 0.01);
    }
    void GetCellText(int row, int col, fw::CString& text) const override { text = fw::Format("%d.%d", row, col); }
    // A column without an entry in the map stands for the channel of the same index.
    int GetColumnChannel(int col) const override { return channels.count(col) ? channels.at(col) : col; }
    fw::CString GetRecordText(char sep) const override { return fw::Format("2024/01/31 12:00:00%c自由%c3", sep, sep); }
    fw::CString GetTimingText(char sep) const override { return fw::Format("0.05%c10ms", sep); }

    int cols;
    int rows;
    std::map<int, fw::CString> names;
    std::map<int, fw::CString> units;
    std::map<int, int> channels;
};

class TextExportTest : public DataFixture {
protected:
    // Runs one write into "out.txt" and returns the file's bytes. The inner scope matters: Flush
    // hands over what the writer still buffers, and then the file closes before ReadAll opens it.
    // Each call replaces the file of the one before, so a test must keep the returned string.
    std::string Export(const std::function<void(CExportTextWriter&)>& write)
    {
        const fs::path path = dir / "out.txt";
        fs::remove(path);
        {
            fw::CFile file(fw::CString(path.string()), fw::CFile::modeCreate | fw::CFile::modeWrite | fw::CFile::typeBinary);
            CExportTextWriter out(file);
            write(out);
            out.Flush();
        }
        return ReadAll(path);
    }
    // Expected texts are typed in UTF-8 while the export writes CP932, so a text with Japanese in
    // it has to pass through here before it is compared.
    static std::string Sjis(const std::string& utf8) { return fw::cp932::ToCp932(utf8); }
};

TEST_F(TextExportTest, FieldsWithSeparatorsQuotesAndLineBreaksStayInTheirColumns)
{
    auto doc = MakeDocument();
    FakeSheet sheet(3, 3);
    sheet.names = {{0, "力,横"}, {1, "a\"b"}, {2, "二行\n目"}};
    CDataTextExport exporter(*doc, sheet);
    tTextConvParam options;
    options.columns = {0, 1, 2};
    // The range counts from 1 and includes both ends: 2 to 3 picks sheet rows 1 and 2, whose cells
    // start at "1.0" and "2.0".
    options.firstRow = 2;
    options.lastRow = 3;
    options.bUnit = false;

    // As CSV a field with a comma, quote or line break is put in quotes and a quote inside is
    // doubled, so a"b becomes "a""b" and the break in the third name is kept.
    const std::string csv = Export([&](CExportTextWriter& out) { exporter.WriteCsvText(out, true, options); });
    EXPECT_EQ(csv, Sjis("振動試験\r\n"
                        "2024/01/31 12:00:00,自由,3\r\n"
                        "0.05,10ms\r\n"
                        "名前,,\"力,横\",\"a\"\"b\",\"二行\n目\"\r\n"
                        "最大,,h2.0,h2.1,h2.2\r\n"
                        "最小,,h3.0,h3.1,h3.2\r\n"
                        "平均,,h4.0,h4.1,h4.2\r\n"
                        "2,0.01,1.0,1.1,1.2\r\n"
                        "3,0.02,2.0,2.1,2.2\r\n"));

    // The same options go on with three changes. Without the title its three lines vanish;
    // bOneLine joins name and unit with a blank, as in "a\"b V", and the three statistics rows are
    // absent. In TXT the comma and the quote stay bare and the line break turns into a blank.
    options.bTitle = false;
    options.bUnit = true;
    options.bOneLine = true;
    const std::string txt = Export([&](CExportTextWriter& out) { exporter.WriteCsvText(out, false, options); });
    EXPECT_EQ(txt, Sjis("名前\t\t力,横 V\ta\"b V\t二行 目 V\r\n"
                        "2\t0.01\t1.0\t1.1\t1.2\r\n"
                        "3\t0.02\t2.0\t2.1\t2.2\r\n"));
}

// Rows are built in the writer's own buffer: a row with a cell outside
// ASCII is turned into CP932 alone, the rows around it stay as they were.
class KanjiCellSheet : public FakeSheet {
public:
    using FakeSheet::FakeSheet;
    void GetCellText(int row, int col, fw::CString& text) const override
    {
        // Sheet row 1 is the middle one of three, so the converted row has a plain row on both
        // sides.
        text = row == 1 && col == 1 ? fw::CString("温度") : fw::Format("%d.%d", row, col);
    }
};

TEST_F(TextExportTest, RowsWithCellsOutsideAsciiAreWrittenInCp932)
{
    auto doc = MakeDocument();
    KanjiCellSheet sheet(2, 3);
    CDataTextExport exporter(*doc, sheet);
    tTextConvParam options;
    options.columns = {0, 1};
    options.firstRow = 1;
    options.lastRow = 3;
    // Switching off title, names and units still leaves the three statistics rows, so the expected
    // text starts with them.
    options.bTitle = options.bName = options.bUnit = false;
    const std::string csv = Export([&](CExportTextWriter& out) { exporter.WriteCsvText(out, true, options); });
    EXPECT_EQ(csv, Sjis("最大,,h2.0,h2.1\r\n"
                        "最小,,h3.0,h3.1\r\n"
                        "平均,,h4.0,h4.1\r\n"
                        "1,0,0.0,0.1\r\n"
                        "2,0.01,1.0,温度\r\n"
                        "3,0.02,2.0,2.1\r\n"));
}

// Cells of every length from empty to past two words, over more rows than
// one read holds, with a first column that comes as a run of numbers; a
// few rows hold a cell that needs quoting or blanks, or a row header
// outside ASCII, beside plain cells in the same read.
class MixedCellSheet : public FakeSheet {
public:
    using FakeSheet::FakeSheet;
    // Row indices counted from 0. The quoted cell holds a comma and a quote, which matter in CSV
    // and are plain in TXT; the tabbed cell is the reverse, so the two separators treat different
    // rows as special.
    static constexpr int kQuoted = 4097, kTabbed = 5000, kKanji = 10;
    fw::CString GetRowHeaderText(int row, int col) const override
    {
        return row == kKanji && col == 1 ? fw::CString("温度") : FakeSheet::GetRowHeaderText(row, col);
    }
    void GetCellText(int row, int col, fw::CString& text) const override
    {
        if (row == kQuoted && col == 2)
            text = "a,b\"c";
        else if (row == kTabbed && col == 1)
            text = "x\ty";
        else
            text = fw::CString(std::string(static_cast<size_t>(row * 7 + col * 3) % 41, char('0' + (row + col) % 10)));
    }
    // Column 0 is handed over as one joined text with the end of each cell, the other columns
    // through the base class. This fits since the special cells stand in columns 1 and 2, which
    // leaves column 0 with nothing but digits.
    void GetCellTexts(int row, int count, int col, CTextColumn& out) const override
    {
        if (col != 0) {
            FakeSheet::GetCellTexts(row, count, col, out);
            return;
        }
        std::string texts;
        std::vector<uint32_t> ends;
        fw::CString text;
        for (int r = row; r < row + count; ++r) {
            GetCellText(r, col, text);
            texts += text.str();
            // The end is noted after the cell is appended and counts from the start of the joined
            // text. Rows 0, 1 and 2 have 0, 7 and 14 characters, so the ends are 0, 7 and 21; an
            // empty cell repeats the end before it.
            ends.push_back(static_cast<uint32_t>(texts.size()));
        }
        out.AppendNumbers(texts, ends.data(), ends.size());
    }
};

TEST_F(TextExportTest, RowsOfMixedCellsEqualTheirCellsFieldByField)
{
    auto doc = MakeDocument();
    constexpr int kRows = 9000;
    MixedCellSheet sheet(3, kRows);
    CDataTextExport exporter(*doc, sheet);
    tTextConvParam options;
    options.columns = {0, 1, 2};
    options.firstRow = 1;
    options.lastRow = kRows;
    options.bTitle = options.bName = options.bUnit = false;
    // The document, sheet and options serve both forms; the separator alone decides which marks
    // Field has to deal with.
    for (const bool csv : {true, false}) {
        SCOPED_TRACE(csv ? "CSV" : "TXT");
        const char sep = csv ? ',' : '\t';
        std::string expected;
        fw::CString text;
        for (int r = 0; r < kRows; ++r) {
            // The expected line is put together one field at a time with Field and converted row
            // by row, so it does not depend on how the export groups rows or columns into reads.
            std::string line = CExportTextWriter::Field(sheet.GetRowHeaderText(r, 0).str(), sep) + sep +
                               CExportTextWriter::Field(sheet.GetRowHeaderText(r, 1).str(), sep);
            for (int c = 0; c < 3; ++c) {
                sheet.GetCellText(r, c, text);
                line += sep + CExportTextWriter::Field(text.str(), sep);
            }
            expected += Sjis(line) + "\r\n";
        }
        const std::string written = Export([&](CExportTextWriter& out) { exporter.WriteCsvText(out, csv, options); });
        // The statistics rows come first in the file, so the comparison takes its tail. The size
        // check must stop the test before that, because the subtraction of unsigned sizes would
        // wrap on a file that is too short.
        ASSERT_GE(written.size(), expected.size());
        EXPECT_EQ(written.substr(written.size() - expected.size()), expected);
    }
}

// The check over a whole column of cells, eight bytes at a time, finds a
// mark or a byte outside ASCII wherever it stands, in the words and in the
// last few bytes, and takes a plain text of any length as plain.
TEST(ExportTextWriterTest, PlainAsciiCheckFindsEveryMarkWhereverItStands)
{
    struct Case {
        const char* name;
        char separator;
        std::string mark;
        bool plain; // as AppendField sees the mark
    };
    const Case cases[] = {
        {"comma in CSV", ',', ",", false},     {"quote in CSV", ',', "\"", false},
        {"CR in CSV", ',', "\r", false},       {"LF in CSV", ',', "\n", false},
        {"TAB in CSV", ',', "\t", true},       {"TAB in TXT", '\t', "\t", false},
        {"comma in TXT", '\t', ",", true},     {"quote in TXT", '\t', "\"", true},
        {"LF in TXT", '\t', "\n", false},     {"kanji", ',', "\xe6\xb8\xa9", true},
        {"high byte", '\t', "\x80", true},
    };
    // The mark is put at each place from the front to behind the last character, in texts of 0 to
    // 20 digits. That covers two words of eight bytes and a rest; with length 0 the mark is the
    // whole text.
    for (const Case& c : cases)
        for (size_t length = 0; length <= 20; ++length)
            for (size_t at = 0; at <= length; ++at) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at) + " of " + std::to_string(length));
                const std::string plainText(length, '7');
                // The digits without the mark must pass at each length, or a failure below could
                // not be put down to the mark.
                EXPECT_TRUE(CExportTextWriter::IsPlainAsciiField(plainText, c.separator));
                const std::string text = plainText.substr(0, at) + c.mark + plainText.substr(at);
                // The cast is needed because char may be signed: 0xE6 would then be negative and
                // count as below 0x80.
                const bool ascii = static_cast<unsigned char>(c.mark[0]) < 0x80;
                // The two checks part on bytes outside ASCII. Kanji need no quoting, so
                // IsPlainField takes them, while IsPlainAsciiField refuses them because such a row
                // still has to be converted to CP932.
                EXPECT_EQ(CExportTextWriter::IsPlainField(text, c.separator), c.plain);
                EXPECT_EQ(CExportTextWriter::IsPlainAsciiField(text, c.separator), c.plain && ascii);
            }
}

TEST_F(TextExportTest, LobLayoutStopsBeforeTheFirstChannelWithoutNumber)
{
    auto doc = MakeDocument();
    CKivDataBoxArray& boxes = doc->GetBoxArray();
    // The second argument picks the channel's text: 2 comes out in the "Mode" line, 4 in "L.P.F."
    // and 9 in "Coeff.". The mode is translated on the way, "熱電対K" to "Temp.K" and "電圧" to "VOLT".
    boxes.SetChannelText(0, 2, "熱電対K");
    boxes.SetChannelText(1, 2, "電圧");
    boxes.SetChannelText(0, 4, "10Hz");
    boxes.SetChannelText(1, 9, "1.5");
    FakeSheet sheet(4, 2);
    // Column 2 stands for channel 500, shown as "@01". Column 3 stands for channel 100, which has
    // no display number, so the layout ends before it and three columns are left.
    sheet.channels = {{0, 0}, {1, 1}, {2, 500}, {3, 100}};
    CDataTextExport exporter(*doc, sheet);
    tTextConvParam options;
    options.columns = {0, 1, 2, 3};
    options.firstRow = 1;
    options.lastRow = 2;
    // The head describes the record and not the chosen range: it reports 5 words and these 2
    // pretrigger words although two rows are exported.
    doc->GetAdSet().m_nPreNum = 2;
    const std::string lob = Export([&](CExportTextWriter& out) { exporter.WriteLobText(out, options); });
    EXPECT_EQ(lob, Sjis("Data Type         : Dynamic\r\n"
                        "File Comment      : 振動試験\r\n"
                        "Record Word       : 5 word\r\n"
                        "Sampling Cycle    : 10 msec.\r\n"
                        "Pretrigger Memory : 2 word\r\n"
                        "No.,CH.001,CH.002,CH.@01\r\n"
                        "Mode,Temp.K,VOLT,\r\n"
                        "L.P.F.,10Hz,,\r\n"
                        "Coeff.,,1.5,\r\n"
                        "Unit,V,V,\r\n"
                        "MAX,h2.0,h2.1,h2.2\r\n"
                        "MIN,h3.0,h3.1,h3.2\r\n"
                        "MEAN,h4.0,h4.1,h4.2\r\n"
                        "1,0.0,0.1,0.2\r\n"
                        "2,1.0,1.1,1.2\r\n"));
}

TEST_F(TextExportTest, DadispHeaderAndDataFile)
{
    auto doc = MakeDocument();
    doc->SetTitle("RUN1.kivd");
    doc->SetStartTime(fw::COleDateTime(2024, 1, 31, 12, 34, 56).m_dt);
    FakeSheet sheet(2, 3);
    sheet.names = {{0, "A"}, {1, "B,C"}};
    CDataTextExport exporter(*doc, sheet);
    tTextConvParam options;
    options.columns = {0, 1};
    // The range reaches past the sheet's 3 rows on purpose; FakeSheet answers for any row, so the
    // document's 5 samples decide what happens to the time.
    options.firstRow = 5;
    options.lastRow = 6;
    const fs::path header = dir / "run.hed";
    const std::string hed = Export([&](CExportTextWriter& out) {
        // The header goes to the writer, here "out.txt", while the path gives the data file its
        // place and name: "run.hed" leads to "run.DAT". NUM_COLUMNS is 3 for 2 series because the
        // data file starts with the X column, and FILE_OFFSET 2 skips its name and unit lines.
        EXPECT_TRUE(exporter.WriteDadispText(out, fw::CString(header.string()), options));
    });
    EXPECT_EQ(hed, "DATASET\tRUN1\r\nVERSION\tNext\r\nFILE_TYPE\tASCII\r\nSTORAGE_MODE\tINTERLACED\r\n"
                   "DATE\t01-31-2024\r\nTIME\t12:34:56.00\r\nINTERVAL\t0.01\r\nHORZ_UNITS\tSecs\r\n"
                   "NUM_SERIES\t2\r\nNUM_COLUMNS\t3\r\nCOLUMN\t2\r\n"
                   "SERIES\tA,\"B,C\"\r\nVERT_UNITS\tV,V\r\nFILE_OFFSET\t2\r\nDATA\r\n");
    // Row 6 lies behind the last of the 5 samples and has no time, so its X field is what HUGE_VAL
    // formats to. Row 5 is sample 4, at 4 times 0.01 s.
    fw::CString last;
    FormatDataValue(HUGE_VAL, -10001, last);
    fw::CString t4;
    FormatDataValue(0.04, -10001, t4);
    EXPECT_EQ(ReadAll(dir / "run.DAT"), "X,A,\"B,C\"\r\nSEC,V,V\r\n" + t4.str() + ",4.0,4.1\r\n" + last.str() +
                                            ",5.0,5.1\r\n");
}

// The export as the value list runs it: the chosen file name gives the
// format, the page the layout; every block file is read back whole.
TEST_F(TextExportTest, EveryExportFormWritesItsFilesUnderTheNamesOfItsLayout)
{
    auto doc = MakeDocument();
    doc->SetTitle("RUN1.kivd");
    doc->SetStartTime(fw::COleDateTime(2024, 1, 31, 12, 34, 56).m_dt);
    FakeSheet sheet(2, 2);
    sheet.names = {{0, "A"}, {1, "B"}};
    CDataTextExport exporter(*doc, sheet);
    // DADiSP times are formatted from the sample interval, unlike the list forms, which print the
    // sheet's own row header. Going through FormatDataValue keeps the expected text in step with
    // its format.
    fw::CString t0, t1;
    FormatDataValue(0.0, -10001, t0);
    FormatDataValue(0.01, -10001, t1);
    const std::string csv = Sjis("名前,,A,B\r\n単位,,V,V\r\n最大,,h2.0,h2.1\r\n最小,,h3.0,h3.1\r\n平均,,h4.0,h4.1\r\n"
                                 "1,0,0.0,0.1\r\n2,0.01,1.0,1.1\r\n");
    const std::string txt = Sjis("名前\t\tA\tB\r\n単位\t\tV\tV\r\n最大\t\th2.0\th2.1\r\n最小\t\th3.0\th3.1\r\n"
                                 "平均\t\th4.0\th4.1\r\n1\t0\t0.0\t0.1\r\n2\t0.01\t1.0\t1.1\r\n");
    const std::string lob = Sjis("Data Type         : Dynamic\r\nFile Comment      : 振動試験\r\n"
                                 "Record Word       : 5 word\r\nSampling Cycle    : 10 msec.\r\n"
                                 "Pretrigger Memory : 0 word\r\nNo.,CH.001,CH.002\r\nMode,,\r\nL.P.F.,,\r\n"
                                 "Coeff.,,\r\nUnit,V,V\r\nMAX,h2.0,h2.1\r\nMIN,h3.0,h3.1\r\nMEAN,h4.0,h4.1\r\n"
                                 "1,0.0,0.1\r\n2,1.0,1.1\r\n");
    const std::string hed = "DATASET\tRUN1\r\nVERSION\tNext\r\nFILE_TYPE\tASCII\r\nSTORAGE_MODE\tINTERLACED\r\n"
                            "DATE\t01-31-2024\r\nTIME\t12:34:56.00\r\nINTERVAL\t0.01\r\nHORZ_UNITS\tSecs\r\n"
                            "NUM_SERIES\t2\r\nNUM_COLUMNS\t3\r\nCOLUMN\t2\r\n"
                            "SERIES\tA,B\r\nVERT_UNITS\tV,V\r\nFILE_OFFSET\t2\r\nDATA\r\n";
    const std::string dat = "X,A,B\r\nSEC,V,V\r\n" + t0.str() + ",0.0,0.1\r\n" + t1.str() + ",1.0,1.1\r\n";

    struct Case {
        const char* name;
        int32_t page;
        const char* chosen;
        // The complete set of files a case must leave, by name, with their bytes.
        std::map<std::string, std::string> files;
    };
    const Case cases[] = {
        {"all channels, CSV", tTextConvParam::kPageList, "out.csv", {{"out_1_1.CSV", csv}}},
        {"all channels, TXT", tTextConvParam::kPageList, "out.txt", {{"out_1_1.TXT", txt}}},
        {"LOB-5950", tTextConvParam::kPageLob, "out.csv", {{"out_1_1.CSV", lob}}},
        {"DADiSP", tTextConvParam::kPageDadisp, "out.hed", {{"out_1_1.HED", hed}, {"out_1_1.DAT", dat}}},
        {"DADiSP named .csv", tTextConvParam::kPageDadisp, "out.csv", {{"out_1_1.HED", hed}, {"out_1_1.DAT", dat}}},
        {"DADiSP named .TXT", tTextConvParam::kPageDadisp, "out.TXT", {{"out_1_1.HED", hed}, {"out_1_1.DAT", dat}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, since the listing below would otherwise pick up the
        // files of the case before.
        const fs::path folder = FolderPath("export" + std::to_string(++n));
        tTextConvParam options;
        options.bTitle = false;
        options.page = c.page;
        // This call reads the format off the chosen name and stores it in options, so it has to
        // come before WriteSplitText. With the DADiSP page the name does not decide: ".csv" and
        // ".TXT" still give a .HED and a .DAT. Columns and rows are left unset, which exports the
        // whole sheet.
        const fw::CString base = options.TakeExportPath(fw::CString((folder / c.chosen).string()));
        EXPECT_TRUE(exporter.WriteSplitText(base, options));
        std::map<std::string, std::string> got;
        for (const auto& name : fw::fs::ListFolder(fw::CString(folder.string())))
            got[name.str()] = ReadAll(folder / name.str());
        // Comparing whole maps catches a missing or surplus file as well as wrong bytes.
        EXPECT_EQ(got, c.files);
    }
}

// A DADiSP block is a header and its data file or nothing: whichever of
// the two names is taken, the other file is not left behind.
TEST_F(TextExportTest, FailedDadispBlockLeavesNeitherFileBehind)
{
    auto doc = MakeDocument();
    FakeSheet sheet(2, 3);
    CDataTextExport exporter(*doc, sheet);
    struct Case {
        const char* taken;
        bool exportGoesOn;
    } cases[] = {{"run_1_1.DAT", false}, {"run_1_1.HED", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        const fs::path folder = FolderPath("taken" + std::to_string(++n));
        // A file already standing under the block's name is what makes the creation fail. It must
        // come through unchanged, which its content "kept" shows.
        WriteAll(folder / c.taken, "kept");
        tTextConvParam options;
        options.page = tTextConvParam::kPageDadisp;
        const fw::CString base = options.TakeExportPath(fw::CString((folder / "run.hed").string()));
        services.prompt.ExpectText(std::string(c.taken) + "を作成できませんでした", fw::IDOK);
        EXPECT_EQ(exporter.WriteSplitText(base, options), c.exportGoesOn);
        std::vector<std::string> names;
        for (const auto& name : fw::fs::ListFolder(fw::CString(folder.string())))
            names.push_back(name.str());
        // The taken file has to be the sole entry, so a header or data file begun for the block
        // must be gone again.
        EXPECT_EQ(names, std::vector<std::string>{c.taken});
        EXPECT_EQ(ReadAll(folder / c.taken), "kept");
        EXPECT_EQ(services.prompt.Problems(), "");
    }
}

TEST_F(TextExportTest, WholeSheetIsCutIntoBlocksOfTheLimits)
{
    auto doc = MakeDocument();
    FakeSheet sheet(600, 10);
    CDataTextExport exporter(*doc, sheet);
    tTextConvParam options;
    options.bTitle = false;
    options.bName = false;
    options.bUnit = false;
    // Ten rows in blocks of 4 give 1 to 4, 5 to 8 and 9 to 10. The 600 columns also fall into
    // three blocks at the default column limit, so nine files come out.
    options.rowLimit = 4;
    options.format = tTextConvParam::kCsv;
    const fs::path base = FolderPath("split") / "name.KIVD";
    ASSERT_TRUE(exporter.WriteSplitText(fw::CString(base.string()), options));
    std::vector<std::string> names;
    for (const auto& n : fw::fs::ListFolder(fw::CString(base.parent_path().string())))
        names.push_back(n.str());
    EXPECT_EQ(names, (std::vector<std::string>{"name_1_1.CSV", "name_1_2.CSV", "name_1_3.CSV", "name_2_1.CSV",
                                               "name_2_2.CSV", "name_2_3.CSV", "name_3_1.CSV", "name_3_2.CSV",
                                               "name_3_3.CSV"}));
    const std::string last = ReadAll(base.parent_path() / "name_3_3.CSV");
    // The last file starts at row 9 and column 500: number 9, time 8 times 0.01, cell "8.500". It
    // ends with "9.599", the last cell of the sheet, and row 8 belongs to the block before.
    EXPECT_NE(last.find("\r\n9,0.08,8.500,"), std::string::npos);
    EXPECT_NE(last.find(",9.599\r\n"), std::string::npos);
    EXPECT_EQ(last.find("\r\n8,"), std::string::npos);
    // The two block indices count from 0 and appear in the name from 1 in the order given, so 0, 1
    // becomes "_1_2". Only an extension of the file name itself is replaced; the dots in "/a.b"
    // and "/a.kivd" stay.
    EXPECT_EQ(CDataTextExport::SplitFileName("/a.b/run.kivd", 2, 0, 1), "/a.b/run_1_2.HED");
    EXPECT_EQ(CDataTextExport::SplitFileName("/a.kivd/run", 0, 1, 0), "/a.kivd/run_2_1.TXT");
}

// The lines of a file split at CR LF, the last line end dropped.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(bytes.substr(from, at - from));
    if (from < bytes.size())
        lines.push_back(bytes.substr(from));
    return lines;
}

// A name or unit typed with a line break (as the project stores a name
// cell given one) keeps every row whole for the readers of each form: csv
// for CSV and TXT, and for DADiSP a reader that takes the header a keyword
// and its value a line and skips FILE_OFFSET lines of the data file.
TEST_F(TextExportTest, NamesWithLineBreaksLeaveEveryRowWholeForItsReaders)
{
    auto doc = MakeDocument();
    FakeSheet sheet(2, 3);
    sheet.names = {{0, "荷重\r\n左"}, {1, "B"}};
    sheet.units = {{1, "k\nN"}};
    CDataTextExport exporter(*doc, sheet);
    struct Case {
        const char* chosen;
        int32_t page;
        const char* file;
        char separator;
        const char* name;
        // CSV gives the breaks back as typed. TXT puts one blank for a break, for CR LF as much as
        // for a lone LF.
        const char* unit;
    } cases[] = {
        {"out.csv", tTextConvParam::kPageList, "out_1_1.CSV", ',', "荷重\r\n左", "k\nN"},
        {"out.txt", tTextConvParam::kPageList, "out_1_1.TXT", '\t', "荷重 左", "k N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path folder = FolderPath(std::string("breaks_") + c.file);
        tTextConvParam options;
        options.bTitle = false;
        options.page = c.page;
        ASSERT_TRUE(exporter.WriteSplitText(options.TakeExportPath(fw::CString((folder / c.chosen).string())), options));
        const auto rows = kivtest::ReadCsvAsPython(folder / c.file, c.separator);
        // A break that got out of its field would add a row here, so the count is checked before
        // rows are indexed.
        ASSERT_EQ(rows.size(), 8u) << "name, unit, three statistics, three samples";
        EXPECT_EQ(rows[0], (std::vector<std::string>{"名前", "", c.name, "B"}));
        EXPECT_EQ(rows[1], (std::vector<std::string>{"単位", "", "V", c.unit}));
        EXPECT_EQ(rows[7], (std::vector<std::string>{"3", "0.02", "2.0", "2.1"}));
    }

    const fs::path folder = FolderPath("breaks_dadisp");
    tTextConvParam options;
    options.page = tTextConvParam::kPageDadisp;
    ASSERT_TRUE(exporter.WriteSplitText(options.TakeExportPath(fw::CString((folder / "out.hed").string())), options));
    std::map<std::string, std::string> keys;
    for (const std::string& line : Lines(ReadAll(folder / "out_1_1.HED"))) {
        const size_t tab = line.find('\t');
        if (line != "DATA") {
            ASSERT_NE(tab, std::string::npos) << "a keyword and its value a line: " << line;
        }
        // "DATA" is the one line allowed without a TAB; find then returns npos and substr takes
        // the whole line as the key.
        keys[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    EXPECT_EQ(keys["SERIES"], Sjis("荷重 左,B"));
    EXPECT_EQ(keys["VERT_UNITS"], "V,k N");
    const std::vector<std::string> data = Lines(ReadAll(folder / "out_1_1.DAT"));
    const size_t offset = std::stoul(keys["FILE_OFFSET"]);
    // The skipped lines plus three samples must be the whole file, which also keeps the index
    // offset + r below in range.
    ASSERT_EQ(data.size(), offset + 3);
    for (size_t r = 0; r < 3; ++r) {
        std::vector<std::string> fields;
        std::stringstream line(data[offset + r]);
        // A bare split at commas is enough, since the sample lines hold numbers and the names were
        // skipped. Field 0 is the time and field 1 the first channel, so sample 2 reads "2.0".
        for (std::string field; std::getline(line, field, ',');)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 3u);
        EXPECT_EQ(fields[1], fw::Format("%d.0", static_cast<int>(r)).str()) << "row " << r;
    }
}

// Thinning and deleting rows change the record: its sample count, and so
// its measuring time and the LOB-5950 record words, follow, and so do the
// samples before the trigger.
TEST_F(TextExportTest, RecordFiguresFollowThinnedAndDeletedRows)
{
    auto doc = MakeDocument(10);
    CADSetPrf& ad = doc->GetAdSet();
    ad.m_nPreNum = 4;
    // Thin(2) drops two samples after each one it keeps: of 0 to 9 there remain 0, 3, 6 and 9, and
    // the step grows from 10 to 30 ms.
    doc->Thin(2);
    EXPECT_EQ(doc->GetSampleCount(), 4);
    EXPECT_EQ(ad.m_nNum, 4);
    EXPECT_EQ(ad.m_nPreNum, 2) << "samples 0 and 3 lay before the trigger";
    EXPECT_DOUBLE_EQ(ad.GetMeasureTime(CADSetPrf::unitMs), 90.0) << "three steps of 30 ms";

    // Row 1 is the former sample 3, the second of the two before the trigger, so both counts fall
    // by one.
    doc->DeleteRows(1, 1);
    EXPECT_EQ(ad.m_nNum, 3);
    EXPECT_EQ(ad.m_nPreNum, 1);
    // The arguments are the first and last new row, so 0, 1 adds two rows. They lie ahead of the
    // trigger, and the pretrigger count goes from 1 to 3.
    doc->InsertRows(0, 1);
    EXPECT_EQ(ad.m_nNum, 5);
    EXPECT_EQ(ad.m_nPreNum, 3);
    // Rows 2 and 3 are kept. The three before the trigger are rows 0 to 2, so one of the two kept
    // rows still counts as pretrigger.
    doc->DeleteOutsideRows(2, 3);
    EXPECT_EQ(ad.m_nNum, 2);
    EXPECT_EQ(ad.m_nPreNum, 1);

    FakeSheet sheet(1, 2);
    CDataTextExport exporter(*doc, sheet);
    tTextConvParam options;
    options.columns = {0};
    options.firstRow = 1;
    options.lastRow = 2;
    const std::string lob = Export([&](CExportTextWriter& out) { exporter.WriteLobText(out, options); });
    // The export must show the figures as they stand after the edits, the step of 30 ms from the
    // thinning included.
    EXPECT_NE(lob.find("Record Word       : 2 word\r\nSampling Cycle    : 30 msec.\r\n"
                       "Pretrigger Memory : 1 word\r\n"),
              std::string::npos)
        << lob;
}

TEST_F(TextExportTest, DisplayNumbers)
{
    struct Case {
        // Channels 0 to 99 show as 1 to 100, and those from 500 start again at 1 and end with 99
        // at channel 598. A 0 means no display number, the mark at which the LOB layout stops.
        int channel, number;
    } cases[] = {{0, 1}, {99, 100}, {100, 0}, {499, 0}, {500, 1}, {598, 99}, {599, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CDataTextExport::ChannelDisplayNumber(c.channel), c.number) << c.channel;
}

} // namespace
} // namespace datatest

namespace datatest {
namespace {

TEST(TextConvParamTest, AnotherDocumentForgetsRowsAndSelection)
{
    tTextConvParam options;
    CDocIdent first(1, 2), second(3, 4);
    options.OpenFor(first, 100);
    EXPECT_EQ(options.lastRow, 100);
    options.firstRow = 10;
    EXPECT_EQ(options.AcceptSelection({2, 5}), 0u);
    // Opening for the same document again must keep the first row and the selection.
    options.OpenFor(first, 100);
    EXPECT_EQ(options.firstRow, 10);
    EXPECT_EQ(options.columns, (std::vector<int>{2, 5}));
    // Another document starts afresh: the old first row 10 would lie behind the 7 rows of this
    // one.
    options.OpenFor(second, 7);
    EXPECT_EQ(options.firstRow, 1);
    EXPECT_EQ(options.lastRow, 7);
    EXPECT_TRUE(options.columns.empty());
}

TEST(TextConvParamTest, SelectionPageRefusesBadRangesAndEmptySelections)
{
    tTextConvParam options;
    options.firstRow = 5;
    options.lastRow = 4;
    EXPECT_EQ(options.AcceptSelection({1}), tTextConvParam::kMsgLastBeforeFirst);
    // With 5 to 5 the range is a single row and valid, so the empty selection is what gets
    // refused.
    options.lastRow = 5;
    EXPECT_EQ(options.AcceptSelection({}), tTextConvParam::kMsgNothingSelected);
    // The column limit is good up to and including 1320, and 0 is refused; a row limit of 10000001
    // is too large.
    EXPECT_FALSE(tTextConvParam::IsColumnLimitValid(0));
    EXPECT_FALSE(tTextConvParam::IsColumnLimitValid(1321));
    EXPECT_TRUE(tTextConvParam::IsColumnLimitValid(1320));
    EXPECT_FALSE(tTextConvParam::IsRowLimitValid(10000001));
}

TEST(TextConvParamTest, ExportPathTakesItsFormatFromTheFileName)
{
    struct Case {
        const char* path;
        const char* expected;
        int32_t format;
    } cases[] = {
        {"/data/run.csv", "/data/run.KIVD", tTextConvParam::kCsv},
        {"/data/run.TXT", "/data/run.KIVD", tTextConvParam::kTxt},
        {"/x.hed/run.hed", "/x.hed/run.KIVD", tTextConvParam::kHed},
        {"/data/run.dat", "/data/run.dat", tTextConvParam::kPageLob},
    };
    for (const Case& c : cases) {
        tTextConvParam options;
        // Preset to a value that none of the three known extensions sets, so the ".dat" case can
        // show that both format and path are left alone.
        options.format = tTextConvParam::kPageLob;
        EXPECT_EQ(options.TakeExportPath(c.path), c.expected) << c.path;
        EXPECT_EQ(options.format, c.format) << c.path;
    }
}

} // namespace
} // namespace datatest
