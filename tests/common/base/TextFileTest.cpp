/*
 * Exercises CTextFile against real files in a temporary folder and against a recorded message
 * prompt. The writing test compares the raw bytes on disk, so line ends and the code page 932
 * encoding are both checked. The error tests first check which message id a file exception maps
 * to, then that the prompt shows that message with the path filled in. A ServiceScope stands in
 * for the prompt service, so it has to exist before a call that may show a message.
 */
#include "common/base/TextFile.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ServiceScope.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

// Reads in binary mode, so CR LF pairs reach the comparison untranslated. A file that can't be
// opened gives an empty string.
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TextFile, MakeCsvField)
{
    struct Row { const char* name; const char* text; const char* expected; };
    // A comma, a quote or a line break puts the field in quotes, and inner quotes are doubled.
    // Blanks at the ends go when there is a comma (" a,b " becomes "a,b" in quotes) but stay in a
    // plain field (" x ").
    const Row rows[] = {
        {"plain", "abc", "abc"},
        {"comma trimmed and quoted", " a,b ", "\"a,b\""},
        {"quote doubled", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"blanks without comma stay", " x ", " x "},
        {"empty", "", ""},
        {"japanese with comma", "温度,湿度", "\"温度,湿度\""},
        {"CR LF break quoted", "荷重\r\n左", "\"荷重\r\n左\""},
        {"LF break quoted", "a\nb", "\"a\nb\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CTextFile::MakeCsvField(row.text).str(), row.expected);
    }
}

TEST(TextFile, WriteLineDropsLineFeedsAndEndsLinesWithCrLf)
{
    kivtest::TempDir dir;
    const auto path = dir / "lines.txt";
    fw::test::ServiceScope services;
    {
        CTextFile file;
        ASSERT_TRUE(file.OpenFile(fw::CString(path.string()), fw::CFile::modeCreate | fw::CFile::modeWrite));
        // A lone LF inside the text vanishes, so a and b join up. The second argument decides
        // whether CR LF follows.
        file.WriteLine("a\nb", true);
        file.WriteLine("abc\n", true);
        file.WriteLine("", true);
        // Passing false leaves the line open, so the next call continues it and both texts share
        // one line in the file.
        file.WriteLine("測定", false);
        file.WriteLine(",tail", true);
        // Unlike a lone LF, a CR LF pair or a lone CR becomes one blank, which keeps "CH 1" and "x
        // y" readable.
        file.WriteLine("\"CH\r\n1\",x\ry", true);
        // The file is closed before its bytes are compared, so nothing is still waiting in a
        // buffer.
        file.Close();
    }
    // A CR would end the line for readers that take a lone CR as one.
    EXPECT_EQ(FileBytes(path), "ab\r\nabc\r\n\r\n\x91\xaa\x92\xe8,tail\r\n\"CH 1\",x y\r\n");
    EXPECT_EQ(services.prompt.Problems(), "");

    CTextFile file;
    ASSERT_TRUE(file.OpenFile(fw::CString(path.string()), fw::CFile::modeRead));
    fw::CString line;
    ASSERT_TRUE(file.ReadString(line));
    // ReadString hands back the line without its CR LF.
    EXPECT_EQ(line, "ab");
}

TEST(TextFile, MakeOneLineTurnsEachBreakIntoOneBlank)
{
    // The pair \r\n counts as one break, so four letters with three kinds of break end up with
    // exactly one blank between neighbours.
    EXPECT_EQ(CTextFile::MakeOneLine("a\r\nb\nc\rd").str(), "a b c d");
    EXPECT_EQ(CTextFile::MakeOneLine("plain").str(), "plain");
}

TEST(TextFile, OpenInAMissingFolderShowsTheInvalidPathPrompt)
{
    kivtest::TempDir dir;
    const fw::CString path((dir / "no such folder" / "out.csv").string());
    fw::test::ServiceScope services;
    // The expected prompt and its answer are set up before OpenFile, which shows the prompt itself
    // and then returns false.
    services.prompt.Expect(fw::kIdpInvalidFileName, fw::IDOK);
    CTextFile file;
    EXPECT_FALSE(file.OpenFile(path, fw::CFile::modeCreate | fw::CFile::modeWrite));
    ASSERT_EQ(services.prompt.Problems(), "");
    const auto prompt = services.prompt.Prompts().at(0);
    EXPECT_EQ(prompt.text, fw::FormatString(fw::kIdpInvalidFileName, path));
    // The comparison above would also hold if the message had no placeholder, so the path is
    // looked for separately.
    EXPECT_NE(prompt.text.Find(path), -1);
    EXPECT_EQ(prompt.flags, fw::MB_ICONEXCLAMATION);
    EXPECT_EQ(prompt.help, fw::kIdpInvalidFileName);
}

TEST(TextFile, FileErrorMessageIdByCause)
{
    using E = fw::CFileException;
    struct Row { const char* name; E error; bool writing; unsigned expected; };
    // The writing flag matters for denied access (61731 reading, 61732 writing) and for general
    // faults (61733 and 61734). Write protection is told apart from other denied access by the
    // system error and gives 408 in both directions. The last three causes end in 264.
    const Row rows[] = {
        {"not found", E(E::fileNotFound), false, 61729},
        {"bad path", E(E::badPath), true, 61729},
        {"too many open files", E(E::tooManyOpenFiles), false, 409},
        {"write protected", E(E::accessDenied, E::kOsErrorWriteProtect), false, 408},
        {"read-only file system", E::FromErrno(EROFS), true, 408},
        {"access denied reading", E(E::accessDenied, 5), false, 61731},
        {"access denied writing", E::FromErrno(EACCES), true, 61732},
        {"directory full", E(E::directoryFull), false, 410},
        {"sharing violation", E(E::sharingViolation), false, 411},
        {"disk full", E::FromErrno(ENOSPC), true, 61730},
        {"generic reading", E(E::genericException), false, 61733},
        {"hardware error writing", E(E::hardIO), true, 61734},
        {"lock violation", E(E::lockViolation), false, 61733},
        {"invalid file", E(E::invalidFile), true, 61734},
        {"bad seek", E(E::badSeek), false, 61733},
        {"no cause", E(E::none), false, 264},
        {"remove current folder", E(E::removeCurrentDir), false, 264},
        {"end of file", E(E::endOfFile), false, 264},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CTextFile::FileErrorMessageId(row.error, row.writing, kIdFileCreateFailed), row.expected);
    }
}

TEST(TextFile, ReportFileErrorShowsWriteProtectionWithThePath)
{
    fw::test::ServiceScope services;
    services.prompt.Expect(kIdFileWriteProtected, fw::IDOK);
    CTextFile::ReportFileError("/media/card/data.csv", fw::CFileException::FromErrno(EROFS), false,
                               kIdFileCreateFailed);
    ASSERT_EQ(services.prompt.Problems(), "");
    const fw::CString text = services.prompt.Prompts().at(0).text;
    EXPECT_EQ(text, fw::FormatString(kIdFileWriteProtected, "/media/card/data.csv"));
    // Both sides of the check above come from the same message table, so this literal pins the
    // wording itself.
    EXPECT_NE(text.Find("書込み禁止"), -1);
}

TEST(TextFile, ReportFileErrorIgnoresOtherExceptions)
{
    fw::test::ServiceScope services;
    // Neither a standard exception nor an archive exception is a file exception, so both calls
    // must return without a prompt.
    CTextFile::ReportFileError("x.csv", std::runtime_error("other"), false, kIdFileCreateFailed);
    CTextFile::ReportFileError("x.csv", fw::CArchiveException(fw::CArchiveException::endOfFile), false,
                               kIdFileCreateFailed);
    EXPECT_TRUE(services.prompt.Prompts().empty());
}

TEST(TextFile, SetFilePathNamesWithoutOpening)
{
    CTextFile file;
    file.SetFilePath("/tmp/export.txt");
    EXPECT_EQ(file.GetFilePath(), "/tmp/export.txt");
    EXPECT_FALSE(file.IsOpen());
    // A null path is refused with an exception; the cast gives the null its const char* type.
    EXPECT_THROW(file.SetFilePath(static_cast<const char*>(nullptr)), fw::CInvalidArgException);
}

} // namespace
