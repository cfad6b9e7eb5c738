// Every kind of document the program saves, opened and saved by the
// running program, opened again and saved again over itself: the file
// holds the same bytes. (Saved under another name, a document stores that
// path and takes a new identity, which graph pages follow.)

#include "tests/app/shell/ShellFixture.h"

#include "app/shell/ShellIds.h"
#include "frequency/document/HistDoc.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistTables.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

class SavedDocumentsRoundTrip : public ShellTest {
protected:
    // A new document of the template, saved by the program at `path`.
    bool SaveNew(unsigned templateId, const fs::path& path)
    {
        fw::CDocument* doc = app.OpenDocumentByTemplate(templateId, fw::CString(), true);
        if (!doc || !doc->OnSaveDocument(fw::CString(path.string())))
            return false;
        doc->OnCloseDocument();
        return true;
    }

    // A frequency document as an import writes it; its path.
    static fs::path SaveFrequency(const fs::path& folder)
    {
        CHistDoc doc;
        if (!doc.CreateNewContents() ||
            !doc.CreateFile(fw::CString(folder.string()), fw::CString(), "頻度試験", PeakValleyRecord(), "HIST0001.DAT"))
            return {};
        return fs::path(doc.GetPathName().c_str());
    }
};

TEST_F(SavedDocumentsRoundTrip, EachKindReopensAndSavesTheBytesItWasReadFrom)
{
    ASSERT_TRUE(Start());
    const struct {
        const char* kind;
        // Writes the first file in the folder and answers its path.
        std::function<fs::path(const fs::path& folder)> make;
    } kinds[] = {
        {"project",
         [&](const fs::path& folder) {
             const fs::path path = folder / "trial.kivp";
             return SaveNew(kIdrProjectType, path) ? path : fs::path();
         }},
        {"graph page",
         [&](const fs::path& folder) {
             const fs::path path = folder / "グラフ.kivg";
             return SaveNew(kIdrGraphType, path) ? path : fs::path();
         }},
        {"measurement data",
         [&](const fs::path& folder) {
             const fs::path path = folder / "計測.kivd";
             kivtest::MeasurementData data;
             data.rows = 120;
             data.marks = {3, 50};
             data.cardFileName = "REC0001";
             return kivtest::WriteMeasurementDataFile(path.string(), data) ? path : fs::path();
         }},
        {"frequency", [&](const fs::path& folder) { return SaveFrequency(folder); }},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const fs::path folder = dir / "docs" / k.kind;
        fs::create_directories(folder / "made");
        const fs::path made = k.make(folder / "made");
        ASSERT_FALSE(made.empty());
        app.CloseAllDocuments(false);
        // The program's save of what it opened under a new name, then over
        // itself: the file it reads next. (A document's own graphs keep
        // the identity it had before the new name until it is opened
        // again; that first save over itself brings them along.)
        const fs::path saved = folder / made.filename();
        for (const fs::path& from : {made, saved}) {
            fw::CDocument* doc = app.OpenDocumentFile(fw::CString(from.string()));
            ASSERT_NE(doc, nullptr) << services.prompt.Problems();
            ASSERT_TRUE(doc->OnSaveDocument(fw::CString(saved.string())));
            app.CloseAllDocuments(false);
        }
        const std::string first = ReadFile(saved);

        fw::CDocument* doc = app.OpenDocumentFile(fw::CString(saved.string()));
        ASSERT_NE(doc, nullptr) << services.prompt.Problems();
        ASSERT_TRUE(doc->OnSaveDocument(fw::CString(saved.string())));
        app.CloseAllDocuments(false);
        const std::string second = ReadFile(saved);
        ASSERT_EQ(first.size(), second.size());
        size_t differs = 0;
        while (differs < first.size() && first[differs] == second[differs])
            ++differs;
        EXPECT_EQ(differs, first.size()) << "the first difference is at byte " << differs;
    }
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
} // namespace shelltest
