#include "framework/core/FileSetCommit.h"
#include "framework/core/FileSystem.h"
#include "tests/framework/core/FileTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using filetest::ReadAll;
using filetest::Str;
using filetest::WriteAll;

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileSetCommitTest, CommitReplacesTheSetAndDropsWhatTheNewSetLacks)
{
    kivtest::TempDir dir;
    WriteAll(dir / "DOC", "old doc");
    WriteAll(dir / "A", "old a");
    WriteAll(dir / "B", "old b");
    fw::fs::CFileSetCommit set(Str(dir.Path()), "DOC");
    WriteAll(set.Stage("A").str(), "new a");
    WriteAll(set.Stage("DOC").str(), "new doc");
    set.Drop("B");
    EXPECT_EQ(ReadAll(dir / "A"), "old a");
    EXPECT_EQ(set.Commit(), fw::fs::CFileSetCommit::Result::committed);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"A", "DOC"}));
    EXPECT_EQ(ReadAll(dir / "A"), "new a");
    EXPECT_EQ(ReadAll(dir / "DOC"), "new doc");
}

TEST(FileSetCommitTest, NameStagedWithoutReplaceRefusesAnExistingFileAndChangesNothing)
{
    kivtest::TempDir dir;
    WriteAll(dir / "DOC", "someone else's");
    fw::fs::CFileSetCommit set(Str(dir.Path()), "DOC");
    WriteAll(set.Stage("A").str(), "new a");
    WriteAll(set.Stage("DOC", false).str(), "new doc");
    EXPECT_EQ(set.Commit(), fw::fs::CFileSetCommit::Result::nameTaken);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"DOC"}));
}

// A writer killed after its journal: the next reader finishes the commit.
// One killed before it: its staged files go, the old set stays.
TEST(FileSetCommitTest, ReaderFinishesACommitWhoseWriterWasKilledAfterTheJournal)
{
    kivtest::TempDir dir;
    WriteAll(dir / "DOC", "old doc");
    WriteAll(dir / "A", "old a");
    WriteAll(dir / ".A.999999-1.stage", "new a");
    WriteAll(dir / ".DOC.999999-2.stage", "new doc");
    WriteAll(dir / ".DOC.commit", "FILESET 1\nR\t.A.999999-1.stage\tA\t1\nR\t.DOC.999999-2.stage\tDOC\t1\n");
    // A writer that died before its journal.
    WriteAll(dir / ".B.999999-3.stage", "orphan");
    EXPECT_EQ(fw::fs::CompleteFileSets(Str(dir.Path())), 1);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"A", "DOC"}));
    EXPECT_EQ(ReadAll(dir / "A"), "new a");
    EXPECT_EQ(ReadAll(dir / "DOC"), "new doc");
}

// A writer killed between giving its written journal a temporary name and
// renaming it to the journal's: the journal never won, so the old set stays,
// and neither the journal's temporary nor a staged file stays for the user
// to meet.
TEST(FileSetCommitTest, ReaderRemovesAJournalItsWriterWasKilledWhileNaming)
{
    kivtest::TempDir dir;
    WriteAll(dir / "DOC", "old doc");
    WriteAll(dir / ".DOC.999999-2.stage", "new doc");
    WriteAll(dir / ".DOC.commit.999999-3.new", "FILESET 1\nR\t.DOC.999999-2.stage\tDOC\t1\n");
    EXPECT_EQ(fw::fs::CompleteFileSets(Str(dir.Path())), 0);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"DOC"}));
    EXPECT_EQ(ReadAll(dir / "DOC"), "old doc");
}

TEST(FileSetCommitTest, JournalNamingFilesOutsideItsFolderIsIgnored)
{
    kivtest::TempDir dir;
    fs::create_directories(dir / "in");
    WriteAll(dir / "outside", "kept");
    WriteAll(dir / "in" / ".X.999999-1.stage", "x");
    const char* journals[] = {
        "FILESET 1\nR\t.X.999999-1.stage\t../outside\t1\n",
        "FILESET 1\nD\t../outside\n",
        "FILESET 1\nR\t../outside\tX\t1\n",
    };
    for (const char* text : journals) {
        WriteAll(dir / "in" / ".X.commit", text);
        EXPECT_EQ(fw::fs::CompleteFileSets(Str((dir / "in").string())), 0) << text;
        EXPECT_EQ(ReadAll(dir / "outside"), "kept") << text;
        EXPECT_FALSE(fs::exists(dir / "in" / ".X.commit")) << text;
    }
}

// No save writes a journal of megabytes: one is damage, read no further
// than its bound and not applied.
TEST(FileSetCommitTest, JournalPastAnyRealSizeIsNotApplied)
{
    kivtest::TempDir dir;
    WriteAll(dir / "A", "kept");
    std::string text = "FILESET 1\nD\tA\n";
    while (text.size() <= (4u << 20))
        text += "D\tMISSING\n";
    WriteAll(dir / ".A.commit", text);
    EXPECT_EQ(fw::fs::CompleteFileSets(Str(dir.Path())), 0);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"A"}));
}

} // namespace
