// Save As of a record with voice recordings: the recordings of its voice
// list go into the new folder with the rest of the document; one that
// cannot be copied is named once the data are saved.

#include "tests/data/model/DataFixture.h"

#include "framework/core/testing/ScriptedFileDialogs.h"
#include "instrument/system/MarkerList.h"
#include "tests/support/canvoicegps/VoiceRecordingBytes.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace datatest {
namespace {

namespace fs = std::filesystem;

// Titles come back in list order, so callers can compare them with a literal vector. GetMaxIndex()
// is the last valid index, not a count, hence the <=; a negative one yields an empty vector.
std::vector<std::string> VoiceTitles(CKivDataDoc& doc)
{
    std::vector<std::string> titles;
    for (int n = 0; n <= doc.GetVoiceList().GetMaxIndex(); ++n)
        titles.push_back(doc.GetVoiceList().GetFileName(n).str());
    return titles;
}

// Walks the markers in order and skips those that are not voice marks. Gives one folder per voice
// mark, repeats included, because the test counts how many marks point into a folder.
std::vector<fs::path> VoiceMarkFolders(CKivDataDoc& doc)
{
    std::vector<fs::path> folders;
    CMarkerList& marks = doc.GetBoxArray().GetMarkers();
    for (fw::POSITION pos = marks.GetHeadPosition(); pos;) {
        if (auto* voice = dynamic_cast<CVoiceMarkerObj*>(marks.GetNext(pos)))
            folders.push_back(fs::path(voice->GetPath().str()).parent_path());
    }
    return folders;
}

class VoiceSaveAsTest : public DataFixture {
protected:
    fw::test::ScriptedFileDialogs dialogs;
};

TEST_F(VoiceSaveAsTest, TheRecordingsGoWithTheDocumentAndOneLeftBehindIsNamed)
{
    const struct {
        const char* name;
        // Done to the record's folder and the new one before the save.
        std::function<void(const fs::path& from, const fs::path& to)> spoil;
        std::vector<std::string> copied;  // the copy's voice list
        std::string named;                // the file the message names, empty: no message
    } rows[] = {
        {"every recording copied", [](const fs::path&, const fs::path&) {}, {"B1A", "B1B"}, ""},
        {"one removed after the record was opened", [](const fs::path& from, const fs::path&) {
             // The message is expected to spell the extension .wav although the removed file was
             // B1B.WAV, and to name the source folder.
             fs::remove(from / "B1B.WAV");
         },
         {"B1A"}, "R2/B1B.wav"},
        {"a file of its name already in the new folder", [](const fs::path&, const fs::path& to) {
             // Here the clash is at the target, so the message names the path in the new folder
             // instead.
             WriteAll(to / "B1A.wav", "not a recording");
         },
         {"B1B"}, "R3-copy/B1A.wav"},
    };
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "R" + std::to_string(++round);
        const fs::path from = FolderPath(name);
        {
            // The document is saved and closed before the recordings exist in its folder; they are
            // found when it is opened below.
            auto made = MakeDocument();
            ASSERT_TRUE(made->OnSaveDocument(fw::CString((from / (name + ".kivd")).string())));
        }
        WriteAll(from / "B1A.wav", kivtest::VoiceRecording("240131120010", 4));
        WriteAll(from / "B1B.WAV", kivtest::VoiceRecording("240131120020", 8));  // as a card may spell it
        auto doc = Open(from / (name + ".kivd"));
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(VoiceTitles(*doc), (std::vector<std::string>{"B1A", "B1B"}));
        doc->LoadVoiceFiles(true);
        const fs::path to = FolderPath(name + "-copy");
        fs::create_directories(to);
        // Runs after both recordings are listed and loaded, so the save itself has to cope with
        // the change.
        row.spoil(from, to);

        // Prompts pile up across rows, so each row checks only the growth since here.
        const size_t before = services.prompt.Prompts().size();
        if (!row.named.empty())
            services.prompt.ExpectText(fw::CString("コピーできませんでした"), fw::IDOK);
        // The dialog is answered with a path beside the new folder: choosing R1-copy.kivd must
        // save R1-copy/R1-copy.kivd.
        dialogs.AnswerSave(fw::CString((to.parent_path() / (name + "-copy.kivd")).string()));
        // The save succeeds even in the rows where a recording cannot be copied.
        ASSERT_TRUE(doc->DoSave(fw::CString(), true));
        const fs::path saved = to / (name + "-copy.kivd");
        EXPECT_EQ(doc->GetPathName().str(), saved.string());
        const auto prompts = services.prompt.Prompts();
        ASSERT_EQ(prompts.size() - before, row.named.empty() ? 0u : 1u);
        if (!row.named.empty()) {
            const std::string text = prompts.back().text.str();
            EXPECT_NE(text.find(row.named), std::string::npos) << text;
        }
        for (const std::string& title : row.copied) {
            const std::string file = title == "B1A" ? "B1A.wav" : "B1B.WAV";
            EXPECT_EQ(ReadAll(to / file), ReadAll(from / file)) << file << " keeps its name and bytes";
        }
        EXPECT_EQ(VoiceTitles(*doc), row.copied);
        // The marks of the recordings copied play them from the new folder.
        const std::vector<fs::path> marks = VoiceMarkFolders(*doc);
        // A recording left behind keeps its mark, only not in the new folder: in round 2 there are
        // two marks, one of them pointing into R2-copy.
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_EQ(std::count(marks.begin(), marks.end(), to), static_cast<long>(row.copied.size()));

        // Closed first, so that the checks below rest on what was written to disk.
        doc.reset();
        auto copy = Open(saved);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(VoiceTitles(*copy), row.copied) << "the copy read again from its folder";
        const std::vector<fs::path> stored = VoiceMarkFolders(*copy);
        EXPECT_EQ(std::count(stored.begin(), stored.end(), to), static_cast<long>(row.copied.size()));
        EXPECT_TRUE(fs::exists(from / "B1A.wav")) << "the record's own folder keeps its recordings";
    }
    // A scripted message that never appeared would still be pending here.
    EXPECT_EQ(services.prompt.PendingExpectations(), 0u);
}

} // namespace
} // namespace datatest
