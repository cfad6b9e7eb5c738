// A transfer session without a window or a second thread: recorded sets on
// an emulated control unit's card come into a real project as history steps
// with their measurement-data documents, and a failed set answered "no"
// leaves the project as it was.

#include "tests/measure/TransferFixture.h"

#include "measure/model/TransferProgress.h"
#include "measure/model/TransferSession.h"
#include "project/model/MMAObject.h"
#include "tests/support/project/SmallProject.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using seqtest::Lines;
using transfertest::TankHolds;
using Files = std::vector<CKiv406FileInfo>;

// What the dialog would show, in the order it was asked to.
class ShownProgress final : public ITransferProgress {
public:
    void ShowProgress(unsigned, unsigned percent) override { percents.push_back(percent); }
    void ShowItem(const fw::CString& caption) override
    {
        items.push_back(caption.str());
        itemsAfter.push_back(percents.size());
    }
    void ShowFileSetsDone(int done) override { fileSets.push_back(done); }

    std::vector<unsigned> percents;
    std::vector<std::string> items;
    // How many percents were shown before each item.
    std::vector<size_t> itemsAfter;
    std::vector<int> fileSets;
};

class TransferSessionTest : public seqtest::SequenceTest {
protected:
    CBoxArray* MakeSystem(const CMeterInterfacePrf& profile) override
    {
        project = std::make_unique<kivtest::SmallProject>(profile);
        return project->Get() ? &project->Doc().GetBoxArray() : nullptr;
    }

    CKIV5980Doc& Doc() { return project->Doc(); }

    // The set on the card of unit 0, and last in its list.
    void AddCardSet(const std::string& name, int samples, const std::string& time)
    {
        kivemu::RecordedSetSpec spec;
        spec.name = name;
        spec.channels = {1, 2, 3, 9};
        spec.widths.assign(spec.channels.size(), 2);
        spec.samples = samples;
        spec.unitTypes = {2, 2, 0, 0, 0, 0, 0, 0, 0, 0};
        spec.time = time;
        const kivemu::RecordedSet set = kivemu::MakeRecordedSet(spec);
        Dev(0).With([&](kivemu::MeasureDevice&, kivemu::MeterDevice& meter, kivemu::DeviceState&) {
            meter.files.push_back({name + ".hed", std::vector<uint8_t>(set.header.begin(), set.header.end()), -1});
            meter.files.push_back({name + ".dat", set.data, -1});
        });
        CKiv406FileInfo entry;
        entry.m_name = name.c_str();
        entry.m_headerSize = static_cast<int>(set.header.size());
        entry.m_dataSize = static_cast<int>(set.data.size());
        entry.m_sampleCount = samples;
        entry.m_interval = 1.0;
        entry.m_firstSampleTime.SetDateTime(2023, 12, 24, 15, 30, 0);
        entry.m_unitTypes = systest::Types({2, 2});
        cards.push_back(entry);
    }

    // The chosen card files through a session, as the dialog runs it up
    // to its end; the test finishes the session.
    int Run()
    {
        vectors = {&cards};
        session = std::make_unique<CTransferSession>(Doc(), progress, CTransferSession::kChosenCardFiles, vectors);
        session->SetUseFileFormat(true);
        ClearLines();
        return session->PrepareFirst() ? session->Run() : CTransferSession::kStopped;
    }

    int Steps() { return Doc().GetHistory().GetLastIndex() + 1; }
    // Measurement-data documents in the project's data folder.
    int DataDocuments()
    {
        int n = 0;
        if (std::filesystem::exists(project->DataFolder()))
            for (const auto& e : std::filesystem::recursive_directory_iterator(project->DataFolder()))
                n += e.path().extension() == ".kivd" ? 1 : 0;
        return n;
    }
    Lines DataLines()
    {
        Lines out;
        for (const std::string& line : LinesOf(0))
            if (line.rfind("DAT", 0) == 0)
                out.push_back(line);
        return out;
    }

    std::unique_ptr<kivtest::SmallProject> project;
    ShownProgress progress;
    Files cards;
    CBoxArray::FileVectors vectors;
    std::unique_ptr<CTransferSession> session;
};

TEST_F(TransferSessionTest, CardSetsBecomeStepsWithTheirDataDocuments)
{
    Connect(1, {2, 2});
    AddCardSet("A0001", 3000, "15:30:00");
    AddCardSet("A0002", 500, "15:40:00");

    ASSERT_EQ(Run(), CTransferSession::kAllDone);
    EXPECT_EQ(DataLines(), (Lines{"DATA0001.HED", "DATA0001.DAT", "DATA0002.HED", "DATA0002.DAT"}));
    ASSERT_EQ(Steps(), 2);
    EXPECT_EQ(Doc().GetHistory().GetCardFileName(0).str(), "A0001");
    EXPECT_EQ(Doc().GetHistory().GetCardFileName(1).str(), "A0002");
    EXPECT_EQ(DataDocuments(), 2);
    // The samples went into the temporary measuring system built from the
    // headers; the finished session puts the project's own back.
    CBoxArray& imported = Doc().GetActiveBoxArray();
    EXPECT_NE(&imported, &Doc().GetBoxArray());
    EXPECT_TRUE(TankHolds(imported, 0, 0, 0, 2, 500));
    session->Finish();
    EXPECT_EQ(&Doc().GetActiveBoxArray(), &Doc().GetBoxArray());
    EXPECT_EQ(progress.fileSets, (std::vector<int>{1, 2})) << "each set counted once it is in";
    ASSERT_FALSE(progress.items.empty());
    EXPECT_EQ(progress.items.front(), "KIV-406(1)を更新中");
    ASSERT_FALSE(progress.percents.empty());
    // The item is named, and its bar empty, before its first chunk comes.
    EXPECT_EQ(progress.itemsAfter.front(), 0u);
    EXPECT_EQ(progress.percents.front(), 0u);
    EXPECT_EQ(progress.percents.back(), 100u);
    EXPECT_TRUE(question.asked.empty());
}

TEST_F(TransferSessionTest, AFailedSetAnsweredNoLeavesTheProjectAsItWas)
{
    Connect(1, {2, 2});
    AddCardSet("A0001", 2000, "15:30:00");
    AddCardSet("A0002", 500, "15:40:00");
    FaultsOf(0).ErrorOn("DATA0001.DAT", 7);
    question.answers = {false};

    EXPECT_EQ(Run(), CTransferSession::kFailed);
    EXPECT_EQ(question.asked.size(), 1u);
    EXPECT_EQ(Steps(), 0);
    EXPECT_EQ(DataDocuments(), 0);
    session->Finish();
    EXPECT_EQ(&Doc().GetActiveBoxArray(), &Doc().GetBoxArray());
    // The second set was never asked for.
    for (const std::string& line : DataLines())
        EXPECT_EQ(line.find("A0002"), std::string::npos) << line;
}

} // namespace
