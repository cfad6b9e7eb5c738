#include "framework/core/DocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Document.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Message.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "framework/core/testing/ScriptedFileDialogs.h"
#include "framework/core/testing/ServiceScope.h"
#include "tests/framework/core/DocTestClasses.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <thread>

namespace {

using namespace fw;
using doctest::ApartNoteDoc;
using doctest::NoteDoc;

// The fields are separated by newlines and the first is empty. The tests see the fourth as the
// filter's name in dialogs and the fifth as the extension, from which the pattern "*.note" is
// made.
const char* const kNoteStrings = "\nノート\nノート\nノート(*.note)\n.note\nTest.Note\nTest.ノート";

// A file that cannot be opened gives an empty vector, so callers that index the result rely on an
// earlier step having written it.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes)
{
    // Opening truncates an existing file, and binary mode keeps a byte such as 0x0A from being
    // translated on Windows.
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A filter-only template gets no runtime class, so it has nothing to create documents from.
// Callers hand the result to a manager with AddDocTemplate and do not delete it themselves.
CDocTemplate* MakeTemplate(const char* strings, bool filterOnly = false)
{
    auto* t = new CDocTemplate(0, filterOnly ? nullptr : FW_RUNTIME_CLASS(NoteDoc), nullptr, nullptr, filterOnly);
    t->SetDocStrings(strings);
    return t;
}

class Documents : public ::testing::Test {
protected:
    void SetUp() override
    {
        notes = MakeTemplate(kNoteStrings);
        manager.AddDocTemplate(notes);
    }
    void TearDown() override
    {
        // Closing comes before the two checks so that they also cover what closing itself might
        // ask.
        manager.CloseAllDocuments(true);
        EXPECT_EQ(services.prompt.Problems(), "");
        EXPECT_EQ(dialogs.Problems(), "");
    }
    // An empty path makes the template create a new, untitled document. The titles are numbered as
    // they are made: ノート1, then ノート2. The cast gives null if no note came back.
    NoteDoc* NewNote()
    {
        return dynamic_cast<NoteDoc*>(notes->OpenDocumentFile(CString()));
    }
    CString PathOf(const char* name) const { return CString((dir / name).string()); }
    // A template of notes that read apart, files "*.anote".
    CDocTemplate* AddApartTemplate()
    {
        auto* t = new CDocTemplate(0, FW_RUNTIME_CLASS(ApartNoteDoc), nullptr, nullptr);
        t->SetDocStrings("\nノート\nノート\nノート(*.anote)\n.anote\nTest.ANote\nTest.ノート");
        manager.AddDocTemplate(t);
        return t;
    }

    // Members are destroyed in reverse order, so the manager goes first, while the dialogs, the
    // folder and the services it may use still exist.
    test::ServiceScope services;
    test::ScriptedFileDialogs dialogs;
    kivtest::TempDir dir;
    CDocManager manager;
    CDocTemplate* notes = nullptr;
};

// In the expected bytes, three characters of two bytes each give the length 6, and -5 is
// 0xFFFFFFFB, so its low byte FB comes first.
TEST_F(Documents, SavedAndReopenedThroughTheManagerKeepsItsContents)
{
    const CString path = PathOf("a.note");
    NoteDoc* doc = NewNote();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "ノート1");
    doc->text = "ノート";
    doc->number = -5;
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoSave(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), "a.note");
    EXPECT_EQ(manager.RecentFiles()[0], path);
    // CP932 text with its length byte, then the number, little-endian.
    EXPECT_EQ(ReadBytes(dir / "a.note"),
              (std::vector<uint8_t>{6, 0x83, 0x6D, 0x81, 0x5B, 0x83, 0x67, 0xFB, 0xFF, 0xFF, 0xFF}));
    // The document must be closed before the reopening: opening the path of an open document
    // returns that same object, and nothing would be read from the file.
    doc->OnCloseDocument();
    EXPECT_EQ(notes->GetDocumentCount(), 0u);

    auto* again = dynamic_cast<NoteDoc*>(manager.OpenDocumentFile(path));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text, "ノート");
    EXPECT_EQ(again->number, -5);
    EXPECT_FALSE(again->IsModified());
    EXPECT_EQ(again->GetTitle(), "a.note");
}

// No dialog answer is scripted, so the command has to save to the path the document already has.
// The text is empty, so byte 0 is the length 0 and bytes 1 to 4 are the number: 8, 0, 0, 0.
TEST_F(Documents, SaveCommandRoutesThroughTheDocument)
{
    NoteDoc* doc = NewNote();
    doc->number = 7;
    ASSERT_TRUE(doc->DoSave(PathOf("b.note")));
    doc->number = 8;
    doc->SetModifiedFlag();
    EXPECT_TRUE(doc->DoCommand(ID_FILE_SAVE));
    EXPECT_EQ(ReadBytes(dir / "b.note").back(), 0);
    EXPECT_EQ(ReadBytes(dir / "b.note")[1], 8);
}

TEST_F(Documents, FailedSaveLeavesThePreviousFileIntact)
{
    const CString path = PathOf("a.note");
    NoteDoc* doc = NewNote();
    doc->text = "old";
    ASSERT_TRUE(doc->DoSave(path));
    const auto before = ReadBytes(dir / "a.note");

    doc->text = "a much longer new text";
    doc->SetModifiedFlag();
    // From here the note's Serialize writes and flushes the text, then throws a disk-full
    // exception before the number, so the save fails with some output already produced.
    doc->failStore = true;
    services.prompt.Expect(kIdpDiskFull, IDOK);
    EXPECT_FALSE(doc->DoSave(path));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadBytes(dir / "a.note"), before);
    // Counts the folder's entries: a.note must be the only one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file may stay behind";
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    // Find gives -1 when the text is absent, so this asks that the message name the file that
    // could not be saved.
    EXPECT_NE(services.prompt.Prompts()[0].text.Find(path), -1);
}

// Nobody is there to answer (the program was told to end): every modified
// document is written to a new file of its own name and the time, its own
// file stays as it was, and nothing is left modified to ask about.
TEST_F(Documents, KeptUnsavedDocumentsLeaveTheirOwnFilesAlone)
{
    NoteDoc* saved = NewNote();
    saved->text = "saved";
    ASSERT_TRUE(saved->DoSave(PathOf("a.note")));
    const auto before = ReadBytes(dir / "a.note");
    saved->text = "changed after saving";
    saved->SetModifiedFlag();
    NoteDoc* fresh = NewNote();
    fresh->text = "never saved";
    fresh->SetModifiedFlag();
    // Unmodified, so it must add no file: two paths are expected from three open documents.
    NoteDoc* untouched = NewNote();

    // The folder does not exist yet; keeping the documents has to create it.
    const auto folder = dir.Path() / "unsaved";
    const CDocManager::KeptDocuments kept = manager.KeepModifiedDocuments(folder);

    ASSERT_EQ(kept.written.size(), 2u);
    EXPECT_TRUE(kept.failed.empty());
    EXPECT_EQ(ReadBytes(dir / "a.note"), before);
    EXPECT_EQ(saved->GetPathName(), PathOf("a.note"));
    for (NoteDoc* doc : {saved, fresh, untouched})
        EXPECT_FALSE(doc->IsModified());
    // Each in a folder of its own: a document may write files beside it.
    const std::regex savedFolder(R"(a-\d{8}-\d{6})");
    // This document was the second new one, so its title ノート2 supplies both the folder's and the
    // file's name. The digits are eight for the date and six for the time.
    const std::regex freshFolder(R"(ノート2-\d{8}-\d{6})");
    const std::filesystem::path first(kept.written[0].c_str());
    const std::filesystem::path second(kept.written[1].c_str());
    // The layout is unsaved, then a folder such as a-########-######, then a.note, so the common
    // folder is two levels above the file.
    EXPECT_EQ(first.parent_path().parent_path(), folder);
    EXPECT_EQ(first.filename(), "a.note");
    EXPECT_EQ(second.filename(), "ノート2.note");
    EXPECT_TRUE(std::regex_match(first.parent_path().filename().string(), savedFolder)) << first;
    EXPECT_TRUE(std::regex_match(second.parent_path().filename().string(), freshFolder)) << second;

    // The first document is still open under its own path, but the kept copy has another path, so
    // this open really reads the copy.
    NoteDoc* back = dynamic_cast<NoteDoc*>(manager.OpenDocumentFile(kept.written[0]));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text, "changed after saving");
}

// An end that kept the changes aside but was then refused leaves the run
// going: the documents still open are changed again, so that a later end
// asks about them; one closed in between is not touched.
TEST_F(Documents, ARefusedEndMarksTheKeptDocumentsStillOpenAsChangedAgain)
{
    NoteDoc* stays = NewNote();
    stays->text = "edited";
    stays->SetModifiedFlag();
    NoteDoc* closes = NewNote();
    closes->text = "edited too";
    closes->SetModifiedFlag();
    // Never modified, so it is not among the cleared documents; it would show up a
    // MarkChangedAgain that marked everything open.
    NoteDoc* untouched = NewNote();

    const CDocManager::KeptDocuments kept = manager.KeepModifiedDocuments(dir.Path() / "unsaved");
    ASSERT_EQ(kept.cleared.size(), 2u);
    // The list still holds this document when it is passed on below, so MarkChangedAgain has to
    // tell entries that are still open from those that are gone.
    closes->OnCloseDocument();
    manager.MarkChangedAgain(kept.cleared);

    EXPECT_TRUE(stays->IsModified());
    EXPECT_FALSE(untouched->IsModified());
    EXPECT_EQ(notes->GetDocumentCount(), 2u);
}

// A failed keep is reported by title, since a new document has no path. Its modified flag is
// cleared all the same, so that no later step asks about it, and the only prompt is the disk-full
// one.
TEST_F(Documents, AKeepThatCannotBeWrittenNamesTheDocumentAndAsksNothingMore)
{
    NoteDoc* doc = NewNote();
    doc->text = "lost to a full disk";
    doc->SetModifiedFlag();
    doc->failStore = true;
    services.prompt.Expect(kIdpDiskFull, IDOK);

    const CDocManager::KeptDocuments kept = manager.KeepModifiedDocuments(dir.Path() / "unsaved");

    EXPECT_TRUE(kept.written.empty());
    EXPECT_EQ(kept.failed, std::vector<CString>{"ノート1"});
    EXPECT_FALSE(doc->IsModified());
    // The call throws for a path that does not exist, so the folder itself must be there, with
    // nothing in it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "unsaved")) << "no partial file may stay behind";
}

TEST_F(Documents, FailedSaveAsOntoAnExistingFileKeepsThatFile)
{
    const auto other = dir / "other.note";
    // A valid note in its own right: length 3, "abc", then the number 1 in four bytes.
    const std::vector<uint8_t> original{3, 'a', 'b', 'c', 1, 0, 0, 0};
    WriteBytes(other, original);
    NoteDoc* doc = NewNote();
    doc->failStore = true;
    dialogs.AnswerSave(CString(other.string()));
    services.prompt.Expect(kIdpDiskFull, IDOK);
    // An empty path makes DoSave ask for a name, which the scripted dialog answers with the
    // existing file. After the failure the document must not have taken over that path.
    EXPECT_FALSE(doc->DoSave(CString()));
    EXPECT_EQ(ReadBytes(other), original);
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
}

// The proposed name is the title plus the template's extension, ノート1 and .note. The default
// extension is given without its dot, and the all-files filter follows the template's own.
TEST_F(Documents, SaveAsAsksWithTheTemplatesFilterAndATitleDerivedName)
{
    NoteDoc* doc = NewNote();
    dialogs.AnswerSave(PathOf("chosen.note"));
    ASSERT_TRUE(doc->DoSave(CString()));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const FileDialogRequest& r = dialogs.Requests()[0].request;
    EXPECT_EQ(r.title, LoadStringText(kIdsSaveFileTitle));
    EXPECT_EQ(r.initial, "ノート1.note");
    EXPECT_EQ(r.defaultExt, "note");
    ASSERT_EQ(r.filters.size(), 2u);
    EXPECT_EQ(r.filters[0].name, "ノート(*.note)");
    EXPECT_EQ(r.filters[0].patterns, std::vector<CString>{"*.note"});
    EXPECT_EQ(r.filters[1].name, LoadStringText(kIdsAllFilter));
    EXPECT_EQ(r.filters[1].patterns, std::vector<CString>{"*.*"});
    EXPECT_EQ(doc->GetPathName(), PathOf("chosen.note"));
}

TEST_F(Documents, SaveACopyKeepsTheDocumentsOwnName)
{
    NoteDoc* doc = NewNote();
    ASSERT_TRUE(doc->DoSave(PathOf("own.note")));
    dialogs.AnswerSave(PathOf("copy.note"));
    // With false as second argument the file is written but the document keeps its path, and the
    // dialog has a different title.
    ASSERT_TRUE(doc->DoSave(CString(), false));
    EXPECT_EQ(dialogs.Requests()[0].request.title, LoadStringText(kIdsSaveFileCopyTitle));
    EXPECT_EQ(doc->GetPathName(), PathOf("own.note"));
    EXPECT_TRUE(std::filesystem::exists(dir / "copy.note"));
}

TEST_F(Documents, OpenFailuresShowTheirReasonAndLeaveNoDocument)
{
    // The length byte promises five characters but only two follow, so reading runs out of data
    // and the open reports a bad format.
    WriteBytes(dir / "short.note", {5, 'a', 'b'});
    struct Row { const char* name; const char* file; unsigned prompt; };
    const Row rows[] = {
        {"missing_file", "missing.note", kIdpInvalidFileName},
        {"truncated_file", "short.note", kIdpBadFormat},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts with an empty script, so a prompt left over from one row cannot satisfy
        // or spoil the next.
        services.prompt.Reset();
        services.prompt.Expect(r.prompt, IDOK);
        EXPECT_EQ(manager.OpenDocumentFile(PathOf(r.file)), nullptr);
        EXPECT_EQ(services.prompt.Problems(), "");
        EXPECT_EQ(notes->GetDocumentCount(), 0u);
    }
}

// A document read ahead on a helper thread is taken up by the open of its
// path: read there once, begun and ended once, and one of its template's
// documents only from then on. Another file of the template opens as ever
// beside it, and a template whose documents read in turn starts nothing.
TEST_F(Documents, ADocumentReadAheadIsTakenUpByTheOpenOfItsPath)
{
    CDocTemplate* apart = AddApartTemplate();
    // One character, "a", then the number 7 as four little-endian bytes; the other file holds "b"
    // and 8.
    WriteBytes(dir / "a.anote", {1, 'a', 7, 0, 0, 0});
    WriteBytes(dir / "b.anote", {1, 'b', 8, 0, 0, 0});
    ASSERT_TRUE(manager.ReadAhead(PathOf("a.anote")));
    // The reading may be under way or done, but the template does not count its document until an
    // open takes it up.
    EXPECT_EQ(apart->GetDocumentCount(), 0u);

    auto* b = dynamic_cast<ApartNoteDoc*>(manager.OpenDocumentFile(PathOf("b.anote")));
    ASSERT_NE(b, nullptr);
    // The read-ahead was for a.anote, so b.anote is read on the calling thread and must not use up
    // the waiting one.
    EXPECT_EQ(b->readOn, std::this_thread::get_id());
    auto* a = dynamic_cast<ApartNoteDoc*>(manager.OpenDocumentFile(PathOf("a.anote")));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text, "a");
    EXPECT_EQ(a->number, 7);
    EXPECT_NE(a->readOn, std::this_thread::get_id());
    EXPECT_EQ(a->begun, 1);
    EXPECT_EQ(a->ended, 1);
    EXPECT_FALSE(a->IsModified());
    EXPECT_EQ(a->GetPathName(), PathOf("a.anote"));
    EXPECT_EQ(apart->GetDocumentCount(), 2u);
    // Once taken up, the document is found by its path like any other, and a further open returns
    // it without reading again.
    EXPECT_EQ(manager.OpenDocumentFile(PathOf("a.anote")), a);

    WriteBytes(dir / "c.note", {1, 'c', 9, 0, 0, 0});
    EXPECT_FALSE(manager.ReadAhead(PathOf("c.note")));
}

// Stands for the desktop's repaint: counts the waits for the window
// system's events, each of which ends when woken (or after a bound, so
// that a wake never sent fails the test instead of hanging it).
class WakeableRepaint final : public IWaitRepaint {
public:
    void Repaint() override {}
    // The wait gives up the lock, so Wake can get in from the reading thread. A wake that came
    // before the wait is kept in m_woken and ends it at once; the flag is then cleared so that one
    // wake ends one wait.
    void RepaintWhenWoken() override
    {
        std::unique_lock hold(m_lock);
        ++waits;
        // Lets AwaitFirstWait, which sleeps on the same condition variable, see the new count.
        m_changed.notify_all();
        m_changed.wait_for(hold, std::chrono::seconds(5), [this] { return m_woken; });
        m_woken = false;
    }
    void Wake() override
    {
        const std::lock_guard hold(m_lock);
        m_woken = true;
        ++wakes;
        m_changed.notify_all();
    }
    // Called on the reading thread to hold the reading until the interface thread waits. Gives
    // false if no wait begins within five seconds.
    bool AwaitFirstWait()
    {
        std::unique_lock hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(5), [this] { return waits > 0; });
    }
    // Both counts change under m_lock; the test reads them directly only after the open has
    // returned.
    int waits = 0;
    int wakes = 0;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_woken = false;
};

// The open that takes a reading ahead up waits for it with the windows
// repainting (the main window made meanwhile comes up painted), and the
// reading's end wakes that wait.
TEST_F(Documents, TheWindowsRepaintWhileAReadAheadIsAwaited)
{
    AddApartTemplate();
    WriteBytes(dir / "a.anote", {1, 'a', 7, 0, 0, 0});
    WakeableRepaint repaint;
    Install<IWaitRepaint>(&repaint);
    bool waitedWhileReading = false;
    // The reading blocks here until the open is waiting for it. Without this a file of six bytes
    // could be read before the open began, and no wait would be seen.
    ApartNoteDoc::whileReading = [&] { waitedWhileReading = repaint.AwaitFirstWait(); };
    ASSERT_TRUE(manager.ReadAhead(PathOf("a.anote")));
    auto* a = dynamic_cast<ApartNoteDoc*>(manager.OpenDocumentFile(PathOf("a.anote")));
    // Both hooks refer to locals of this test, so they are removed before the first ASSERT, which
    // could leave the function early.
    ApartNoteDoc::whileReading = nullptr;
    Install<IWaitRepaint>(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text, "a");
    EXPECT_TRUE(waitedWhileReading) << "the interface thread waited without repainting";
    EXPECT_EQ(repaint.wakes, 1);
    EXPECT_LE(repaint.waits, 2) << "each wait ends when woken";
}

// A reading ahead may start before there is a window to say anything in:
// a first step that refuses is taken again by the open, which says it once.
TEST_F(Documents, AReadAheadRefusedAtItsFirstStepIsToldOnceByTheOpen)
{
    AddApartTemplate();
    WriteBytes(dir / "a.anote", {1, 'a', 7, 0, 0, 0});
    // The flag is static because the tests cannot reach a document that the manager creates inside
    // ReadAhead or the open.
    ApartNoteDoc::refuseBegin = true;
    const bool ahead = manager.ReadAhead(PathOf("a.anote"));
    // Taken before the open, so that a message shown too early is told apart from the one the open
    // shows.
    const size_t toldAhead = services.prompt.Prompts().size();
    services.prompt.ExpectText("no room to open", IDOK);
    EXPECT_EQ(manager.OpenDocumentFile(PathOf("a.anote")), nullptr);
    // Reset before the checks, as a static left set would make later tests' opens refuse too.
    ApartNoteDoc::refuseBegin = false;
    EXPECT_FALSE(ahead);
    EXPECT_EQ(toldAhead, 0u);
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_EQ(services.prompt.Prompts().front().text, "no room to open");
}

// What a reading ahead asks is held until the open takes it up, and shown
// then, once; a reading that failed leaves no document.
TEST_F(Documents, AFailedReadAheadIsToldWhenTakenUpAndLeavesNoDocument)
{
    CDocTemplate* apart = AddApartTemplate();
    WriteBytes(dir / "short.anote", {5, 'a', 'b'});
    struct Row { const char* name; const char* file; unsigned prompt; };
    const Row rows[] = {
        {"missing_file", "missing.anote", kIdpInvalidFileName},
        {"truncated_file", "short.anote", kIdpBadFormat},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        services.prompt.Reset();
        // True even for the missing file: the start succeeds and the failure belongs to the
        // reading, so it is reported by the open below.
        ASSERT_TRUE(manager.ReadAhead(PathOf(r.file)));
        EXPECT_TRUE(services.prompt.Prompts().empty());
        services.prompt.Expect(r.prompt, IDOK);
        EXPECT_EQ(manager.OpenDocumentFile(PathOf(r.file)), nullptr);
        EXPECT_EQ(services.prompt.Problems(), "");
        EXPECT_EQ(apart->GetDocumentCount(), 0u);
    }
}

TEST_F(Documents, ASecondOpenOfTheSameFileReturnsTheOpenDocument)
{
    const CString path = PathOf("a.note");
    NoteDoc* doc = NewNote();
    ASSERT_TRUE(doc->DoSave(path));
    EXPECT_EQ(manager.OpenDocumentFile(path), doc);
    // A path wrapped in double quotes must find the same open document as the bare path.
    EXPECT_EQ(manager.OpenDocumentFile(CString("\"") + path + "\""), doc);
    EXPECT_EQ(notes->GetDocumentCount(), 1u);
}

// False as second argument opens the document without showing it, which marks it embedded. The
// note is closed first, since an open one would be returned as it is.
TEST_F(Documents, HiddenOpenMakesAnEmbeddedDocument)
{
    NoteDoc* doc = NewNote();
    ASSERT_TRUE(doc->DoSave(PathOf("a.note")));
    doc->OnCloseDocument();
    CDocument* hidden = manager.OpenDocumentFile(PathOf("a.note"), false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->m_bEmbedded);
}

TEST_F(Documents, MatchDocTypeRanksTemplates)
{
    // Four extensions in one field, separated by semicolons, for a template that only offers a
    // filter.
    CDocTemplate* combined = MakeTemplate("\n\n\nKIV-5400ファイル(*.*)\n.kivp;.kivd;.kivg;.kivh\n\n", true);
    manager.AddDocTemplate(combined);
    NoteDoc* doc = NewNote();
    ASSERT_TRUE(doc->DoSave(PathOf("open.note")));
    // The extension is compared without regard to case. A filter-only template rates even its own
    // extension no higher than maybeAttemptForeign, and an open file outranks an extension match.
    struct Row { const char* name; CDocTemplate* tmpl; const char* file; CDocTemplate::Confidence c; };
    const Row rows[] = {
        {"own_extension", notes, "x.note", CDocTemplate::yesAttemptNative},
        {"own_extension_upper_case", notes, "x.NOTE", CDocTemplate::yesAttemptNative},
        {"foreign_extension", notes, "x.kivs", CDocTemplate::maybeAttemptForeign},
        {"already_open", notes, "open.note", CDocTemplate::yesAlreadyOpen},
        {"filter_only_own_extension", combined, "x.kivp", CDocTemplate::maybeAttemptForeign},
        {"filter_only_unknown", combined, "x.kivs", CDocTemplate::maybeAttemptForeign},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // An output of MatchDocType: set to the open document for yesAlreadyOpen, and null in the
        // other rows.
        CDocument* match = nullptr;
        EXPECT_EQ(r.tmpl->MatchDocType(PathOf(r.file), match), r.c);
        EXPECT_EQ(match != nullptr, r.c == CDocTemplate::yesAlreadyOpen);
    }
}

TEST_F(Documents, AFilterOnlyTemplateNeverOutranksARealOne)
{
    // A manager of its own, so that the filter-only template can be added first; in the fixture's
    // manager the real one already leads, and its win would prove nothing about rank.
    CDocManager m;
    CDocTemplate* combined = MakeTemplate("\n\n\nKIV-5400ファイル(*.*)\n.note\n\n", true);
    m.AddDocTemplate(combined);
    CDocTemplate* real = MakeTemplate(kNoteStrings);
    m.AddDocTemplate(real);
    CDocTemplate::Confidence c;
    CDocument* open = nullptr;
    EXPECT_EQ(m.FindBestTemplate(PathOf("x.note"), c, open), real);
    // Neither template names this extension, and the one added first is returned.
    EXPECT_EQ(m.FindBestTemplate(PathOf("x.kivs"), c, open), combined) << "unknown types still reach it";
}

TEST_F(Documents, OpenDialogListsEveryTemplateThenAllFiles)
{
    manager.AddDocTemplate(MakeTemplate("\n計測データ\n計測データ\n計測データ(*.kivd)\n.kivd\nKIV-5400.Data\n"));
    manager.AddDocTemplate(MakeTemplate("\nグラフ\nグラフ\nグラフ (*.kivg)\n.kivg;.kivx\nKIV-5400.graph\n"));
    // Its filter name and extension are empty, so the dialog leaves it out: four templates give
    // three filters, and all files makes the fourth.
    manager.AddDocTemplate(MakeTemplate("\nno filter\nno filter\n\n\n\n"));
    dialogs.Cancel(test::ScriptedFileDialogs::Kind::open);
    manager.OnFileOpen();
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const FileDialogRequest& r = dialogs.Requests()[0].request;
    ASSERT_EQ(r.filters.size(), 4u);
    EXPECT_EQ(r.filters[0].name, "ノート(*.note)");
    EXPECT_EQ(r.filters[1].name, "計測データ(*.kivd)");
    EXPECT_EQ(r.filters[2].patterns, (std::vector<CString>{"*.kivg", "*.kivx"}));
    EXPECT_EQ(r.filters[3].patterns, std::vector<CString>{"*.*"});
    EXPECT_EQ(r.defaultExt, "note");
    EXPECT_EQ(r.selectedFilter, 0);
    // Qt takes its patterns from the last parentheses, so they are appended even though the name
    // already ends in a pair; this brings in the second pattern, *.kivx.
    EXPECT_EQ(QtFilterText(r.filters[2]), "グラフ (*.kivg) (*.kivg *.kivx)");
}

// The chosen filter's first pattern decides: with "*.txt" and "*.csv" the result is "txt". The
// default stands for "*.*", for a filter without patterns and for the index -1, while an empty
// default switches the whole rule off.
TEST(FileDialogExtension, ABareNameGetsTheChosenFiltersExtension)
{
    FileDialogRequest request;
    request.filters = {FileFilter{"DADiSP", {"*.hed"}}, FileFilter{"text", {"*.txt", "*.csv"}},
                       FileFilter{"all", {"*.*"}}, FileFilter{"none", {}}};
    struct Row { const char* name; const char* defaultExt; int filter; const char* expected; };
    const Row rows[] = {
        {"filter_names_hed", "csv", 0, "hed"},
        {"first_pattern_of_the_filter", "csv", 1, "txt"},
        {"all_files_keep_the_default", "csv", 2, "csv"},
        {"filter_without_patterns", "csv", 3, "csv"},
        {"no_filter_chosen", "csv", -1, "csv"},
        {"no_default_adds_nothing", "", 0, ""},
    };
    for (const Row& r : rows) {
        request.defaultExt = r.defaultExt;
        EXPECT_EQ(DefaultExtensionFor(request, r.filter), r.expected) << r.name;
    }
}

TEST_F(Documents, SaveModifiedFollowsTheAnswer)
{
    struct Row { const char* name; int answer; bool hasPath; bool result; bool saved; };
    const Row rows[] = {
        {"cancel_keeps_document", IDCANCEL, true, false, false},
        {"no_discards", IDNO, true, true, false},
        {"yes_saves_to_its_file", IDYES, true, true, true},
        {"yes_on_new_document_asks_for_a_name", IDYES, false, false, false},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NoteDoc* doc = NewNote();
        // Each row saves under a new name, m0.note, m1.note and so on, so one row's bytes cannot
        // pass for another's.
        const CString path = PathOf(("m" + std::to_string(n++) + ".note").c_str());
        if (r.hasPath) {
            // This first save stores the number 0. With an empty text the number's low byte is at
            // index 1, so it reads 42 later only if SaveModified wrote the file again.
            ASSERT_TRUE(doc->DoSave(path));
        }
        doc->number = 42;
        doc->SetModifiedFlag();
        services.prompt.Reset();
        services.prompt.Expect(kIdpAskToSave, r.answer);
        // Answering yes without a path leads on to the save dialog; cancelling that makes
        // SaveModified return false, as cancelling the question does.
        if (!r.hasPath) {
            dialogs.Cancel(test::ScriptedFileDialogs::Kind::save);
        }
        EXPECT_EQ(doc->SaveModified(), r.result);
        EXPECT_EQ(services.prompt.Problems(), "");
        if (r.hasPath) {
            EXPECT_EQ(ReadBytes(path.str())[1] == 42, r.saved);
        }
        doc->OnCloseDocument();
    }
}

TEST_F(Documents, UpdateAllViewsSkipsTheSenderAndSurvivesAViewLeaving)
{
    NoteDoc* doc = NewNote();
    std::vector<std::string> log;
    doctest::FakeView a("a", log), b("b", log), c("c", log);
    for (auto* v : {&a, &b, &c})
        doc->AddView(v);
    // The original callback is copied into the capture before the assignment, so the new one can
    // still log through it without calling itself. It then removes c, which comes later in the
    // list being walked.
    b.onUpdate = [&, logged = b.onUpdate](intptr_t hint, fw::CObject* info) {
        logged(hint, info);
        doc->RemoveView(&c);
    };
    // The sender a is skipped, b logs and removes c, and c is therefore never reached: only "b 15"
    // remains.
    doc->UpdateAllViews(a.AsView(), 15);
    EXPECT_EQ(log, (std::vector<std::string>{"b 15"}));
    log.clear();
    // Without a sender a is told too. The callback asks again to remove c, which is already gone,
    // and that must do no harm.
    doc->UpdateAllViews(nullptr, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"a 3", "b 3"}));
    // GetNextView returns the view at the position and moves the position on; it becomes null
    // after the last view.
    POSITION pos = doc->GetFirstViewPosition();
    EXPECT_EQ(doc->GetNextView(pos), a.AsView());
    EXPECT_EQ(doc->GetNextView(pos), b.AsView());
    EXPECT_TRUE(pos == nullptr);
    log.clear();
    doc->OnCloseDocument();
    EXPECT_EQ(log, (std::vector<std::string>{"a closing", "b closing"}));
    EXPECT_EQ(notes->GetDocumentCount(), 0u);
}

} // namespace
