/*
 * Checks how recordings are found on disk and kept in a list. WAV files are built byte by byte in
 * a temporary folder, then read one at a time or scanned into records that carry name, start time
 * and whether the sound can be played. The list tests fill rows by index, send them through an
 * archive and back, and ask a stub player for the file a row names. A start time is the sample
 * number times the interval, so the usual test recording, with "24,0.5", starts at 12.
 */
#include "canvoicegps/voice/VoiceFileInfo.h"
#include "canvoicegps/voice/VoiceListObj.h"
#include "common/tank/DateDataTank.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/TankClasses.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/ArchiveBytes.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveBytes.h"
#include "tests/support/canvoicegps/VoicePlaybackStub.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

using Sub = kivtest::InfoText;

// A WAV file: format, the INFO list of `subs`, then sound data.
Bytes Wav(const std::vector<Sub>& subs)
{
    // The sixteen format bytes are mere filler, which is enough where just the information is
    // read. Tests of playable sound build a real PCM format instead.
    const std::string form = kivtest::WaveForm(kivtest::RiffChunk("fmt ", std::string(16, '\1')) +
                                               kivtest::InfoList(subs) +
                                               kivtest::RiffChunk("data", std::string(1000, '\x55')));
    return Bytes(form.begin(), form.end());
}

// The texts of an accepted recording. The model ends in an extra zero byte, and the name has
// letters before its twelve digits; 250312142530 reads as 2025-03-12 14:25:30.
std::vector<Sub> GoodSubs()
{
    return {{"IART", std::string("KIV-406") + '\0'}, {"INAM", "abc250312142530.wav"}, {"ICMT", "24,0.5"}};
}

// Creates the folders on the way and replaces an existing file, so loops can use one name again
// and again.
void Write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class VoiceFilesTest : public ::testing::Test {
protected:
    fw::CString PathOf(const std::string& name) const { return fw::CString((dir.Path() / name).string()); }
    kivtest::TempDir dir;
};

TEST_F(VoiceFilesTest, ReadsTheInformationBlockInAnyOrder)
{
    std::vector<Sub> reversed = GoodSubs();
    // Puts the comment first and the model last, so a reader that relied on the order would fail.
    std::swap(reversed[0], reversed[2]);
    for (const auto& subs : {GoodSubs(), reversed}) {
        Write(dir.Path() / "a.wav", Wav(subs));
        fw::COleDateTime when;
        uint32_t sample = 0;
        double interval = 0;
        ASSERT_TRUE(ReadVoiceFileInfo(PathOf("a.wav"), &when, &sample, &interval));
        EXPECT_EQ(when.Format("%Y-%m-%d %H:%M:%S"), "2025-03-12 14:25:30");
        EXPECT_EQ(sample, 24u);
        EXPECT_EQ(interval, 0.5);
    }
}

// One set of information texts and whether a file carrying them is taken as a recording; `name`
// labels the row in a failure message.
struct RefusedCase {
    const char* name;
    std::string iart, inam, icmt;
    bool accepted;
};

TEST_F(VoiceFilesTest, AcceptsOnlyRecordingsOfThisSystem)
{
    // The model must match as a whole, so KIV-4061 is refused although it begins with KIV-406. The
    // comment needs both numbers, and the name needs its digits but neither a dot nor an
    // extension.
    const std::vector<RefusedCase> cases = {
        {"modelWithoutZero", "KIV-406", "250312142530.wav", "24,0.5", true},
        {"digitsWithoutDot", "KIV-406", "250312142530", "24,0.5", true},
        {"otherModel", "KIV-4061", "250312142530.wav", "24,0.5", false},
        {"noInterval", "KIV-406", "250312142530.wav", "24", false},
        {"nameNotDigits", "KIV-406", "abcdefghijkl.wav", "24,0.5", false},
    };
    for (const RefusedCase& c : cases) {
        Write(dir.Path() / "c.wav", Wav({{"IART", c.iart}, {"INAM", c.inam}, {"ICMT", c.icmt}}));
        // The three outputs may be null when just the verdict is wanted.
        EXPECT_EQ(ReadVoiceFileInfo(PathOf("c.wav"), nullptr, nullptr, nullptr), c.accepted) << c.name;
    }
    // Missing subchunks, empty and cut files, and no file at all.
    Write(dir.Path() / "d.wav", Wav({{"IART", "KIV-406"}, {"ICMT", "24,0.5"}}));
    EXPECT_FALSE(ReadVoiceFileInfo(PathOf("d.wav"), nullptr, nullptr, nullptr));
    Write(dir.Path() / "e.wav", Bytes{});
    EXPECT_FALSE(ReadVoiceFileInfo(PathOf("e.wav"), nullptr, nullptr, nullptr));
    Bytes cut = Wav(GoodSubs());
    // Sixty bytes hold the form header and the format chunk but end inside the information list,
    // so the list claims more than the file has.
    cut.resize(60);
    Write(dir.Path() / "f.wav", cut);
    EXPECT_FALSE(ReadVoiceFileInfo(PathOf("f.wav"), nullptr, nullptr, nullptr));
    EXPECT_FALSE(ReadVoiceFileInfo(PathOf("missing.wav"), nullptr, nullptr, nullptr));
}

// A recording whose information reads is listed; whether its sound can be
// played is told apart, so that its row can say so instead of a click
// that plays nothing.
TEST_F(VoiceFilesTest, ARecordingWithDamagedSoundIsListedAsNotPlayable)
{
    // The chunks are kept apart so that each case can spoil or leave out one of them while the
    // information block stays whole.
    const std::string info = kivtest::InfoList(GoodSubs());
    const std::string sound = kivtest::RiffChunk("data", std::string(1000, '\x55'));
    const std::string pcm = kivtest::PcmFormatChunk(1, 8000, 16);
    struct Case {
        const char* name;
        std::string bytes;
        bool playable;
    };
    const std::string whole = kivtest::WaveForm(pcm + info + sound);
    // Cutting 400 bytes leaves 600 of the 1000 the sound chunk declares. The next case keeps the
    // 12-byte form header, the format and the information, and so has no sound chunk at all.
    const std::vector<Case> cases = {
        {"whole", whole, true},
        {"cutInsideTheSound", whole.substr(0, whole.size() - 400), false},
        {"cutBeforeTheSound", kivtest::WaveForm(pcm + info + sound).substr(0, 12 + pcm.size() + info.size()), false},
        {"noFormat", kivtest::WaveForm(info + sound), false},
        {"formatOfNoChannels", kivtest::WaveForm(kivtest::PcmFormatChunk(0, 8000, 16) + info + sound), false},
        {"formatCutShort", kivtest::WaveForm(kivtest::RiffChunk("fmt ", std::string(8, '\1')) + info + sound), false},
        {"notAWaveForm", kivtest::RiffChunk("RIFF", "AVI " + pcm + info + sound), false},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so the scan finds exactly one file.
        const std::filesystem::path folder = dir.Path() / c.name;
        Write(folder / "B1REC.wav", Bytes(c.bytes.begin(), c.bytes.end()));
        std::vector<CVoiceFileTriger> records;
        FindVoiceFiles(fw::CString(folder.string()), "", records);
        ASSERT_EQ(records.size(), 1u) << c.name << ": the information block reads";
        EXPECT_EQ(records[0].m_startTime, 12.0) << c.name;
        EXPECT_EQ(records[0].m_playable, c.playable) << c.name;
        EXPECT_EQ(HasPlayableSound(fw::CString((folder / "B1REC.wav").string())), c.playable) << c.name;
    }
}

TEST_F(VoiceFilesTest, ScanNamesSubFolderFilesAndSkipsOthers)
{
    // B1REC is written before A0REC, yet the records are expected in name order. The extension
    // matches in upper case too, while a .wav that does not read and a .txt with good content are
    // both left out.
    Write(dir.Path() / "STEP1" / "B1REC.wav", Wav(GoodSubs()));
    Write(dir.Path() / "STEP1" / "A0REC.WAV", Wav({{"IART", "KIV-406"}, {"INAM", "250101000000."}, {"ICMT", "0,1"}}));
    Write(dir.Path() / "STEP1" / "broken.wav", Bytes{1, 2, 3});
    Write(dir.Path() / "STEP1" / "notes.txt", Wav(GoodSubs()));
    std::vector<CVoiceFileTriger> records;
    FindVoiceFiles(fw::CString(dir.Path().string()), "STEP1", records);
    ASSERT_EQ(records.size(), 2u);
    // The folder and the name are joined with a backslash on every platform, and the extension is
    // dropped.
    EXPECT_EQ(records[0].m_name, "STEP1\\A0REC");
    EXPECT_EQ(records[1].m_name, "STEP1\\B1REC");
    EXPECT_EQ(records[1].m_startTime, 12.0);
    records.clear();
    // An empty sub-folder name scans the root itself and does not go down into STEP1.
    FindVoiceFiles(fw::CString(dir.Path().string()), "", records);
    EXPECT_TRUE(records.empty());
}

TEST_F(VoiceFilesTest, ScanStopsAtFiftyThousandRecords)
{
    // There is room for two more records. Of the five files r0 to r4 the first two by name are
    // added, so r1 is the last; records already in the vector count towards the limit.
    std::vector<CVoiceFileTriger> records(kMaxVoiceRecords - 2);
    for (int i = 0; i < 5; ++i)
        Write(dir.Path() / ("r" + std::to_string(i) + ".wav"), Wav(GoodSubs()));
    FindVoiceFiles(fw::CString(dir.Path().string()), "", records);
    ASSERT_EQ(records.size(), kMaxVoiceRecords);
    EXPECT_EQ(records.back().m_name, "r1");
}

class VoiceListTest : public ::testing::Test {
protected:
    // The lists below create tanks and read them from an archive, so the tank classes are
    // registered before each test.
    void SetUp() override { RegisterTankClasses(); }
};

TEST_F(VoiceListTest, KeepsRecordingsAndStoresTitlesAndTanks)
{
    CVoiceListObj list;
    list.CreateTanks();
    // Row 1 is filled before row 0: the list grows to the highest index used. GetMaxIndex gives
    // that index and not a count, hence 1 for two rows.
    list.SetFileName(1, "B1REC");
    list.SetFolderName(1, "STEP2");
    list.SetFileName(0, "B1REC");
    list.SetFolderName(0, "STEP1");
    EXPECT_TRUE(list.SetRecordDate(1, 45000.5));
    list.SetStartTime(1, 12.0);
    EXPECT_EQ(list.GetMaxIndex(), 1);
    fw::CString text;
    list.GetStartTimeText(1, text);
    EXPECT_EQ(text, "12");
    // Row 0 never got a start time, and an unset time reads as empty text rather than "0".
    list.GetStartTimeText(0, text);
    EXPECT_EQ(text, "");
    // Both rows have the same file name, so a recording is known by its name and folder together.
    EXPECT_TRUE(list.FindRecording("B1REC", "STEP2"));
    EXPECT_FALSE(list.FindRecording("B1REC", "STEP3"));
    // Reading past the end gives an empty text, whereas a negative index is an error.
    EXPECT_EQ(list.GetFileName(5), "");
    EXPECT_THROW(list.GetFileName(-1), fw::CInvalidArgException);

    const Bytes stored = kivtest::StoredBytes([&](fw::CArchive& ar) { list.Serialize(ar); });
    // The highest index, then the titles as a string array.
    ASSERT_GE(stored.size(), 8u);
    // The index 1 takes four bytes, lowest first; the 2 after it is the number of titles, for rows
    // 0 and 1.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 5), (Bytes{1, 0, 0, 0, 2}));
    CVoiceListObj loaded;
    kivtest::LoadBytes(stored, [&](fw::CArchive& ar) { loaded.Serialize(ar); });
    // On a loaded list this must keep the tanks that were read: the date 45000.5 and the start
    // time are still there below.
    loaded.CreateTanks();
    EXPECT_EQ(loaded.GetMaxIndex(), 1);
    EXPECT_EQ(loaded.GetFileName(1), "B1REC");
    EXPECT_EQ(loaded.GetFolderName(1), ""); // until the folder is scanned again
    EXPECT_EQ(loaded.GetRecordDate(1), 45000.5);
    loaded.GetStartTimeText(1, text);
    EXPECT_EQ(text, "12");
    EXPECT_EQ(loaded.DateTank()->GetName(), "録音日時");
}

TEST_F(VoiceListTest, RefusesAnIndexBeyondItsTitles)
{
    CVoiceListObj list;
    list.CreateTanks();
    list.SetFileName(0, "A");
    Bytes stored = kivtest::StoredBytes([&](fw::CArchive& ar) { list.Serialize(ar); });
    // One row gives the highest index 0, so its low byte is raised here to claim titles that the
    // array does not hold. Loading must throw instead of leaving a list whose index outruns its
    // titles.
    stored[0] = 9; // nine recordings counted, one title stored
    CVoiceListObj loaded;
    EXPECT_THROW(kivtest::LoadBytes(stored, [&](fw::CArchive& ar) { loaded.Serialize(ar); }), fw::CArchiveException);
}

TEST_F(VoiceListTest, PlaysTheFileOfItsFolder)
{
    kivtest::TempDir dir;
    Write(dir.Path() / "STEP1" / "B1REC.wav", Wav(GoodSubs()));
    kivtest::VoicePlaybackStub player;
    // The stub counts on from this number, so the first sound played gets 7.
    player.next = 6;
    fw::ScopedInstall<IVoicePlayback> installed(player);
    CVoiceListObj list;
    list.CreateTanks();
    list.SetFileName(0, "B1REC");
    list.SetFolderName(0, "STEP1");
    const fw::CString folder(dir.Path().string());
    EXPECT_EQ(list.PlayRecording(folder, 0, {}), 7u);
    // Row 3 does not exist, so its folder and name are empty and the path shrinks to "/.wav" below
    // the root. The player is still asked, and 0 says that nothing plays.
    EXPECT_EQ(list.PlayRecording(folder, 3, {}), 0u);
    ASSERT_EQ(player.played.size(), 2u);
    EXPECT_EQ(player.played[1], dir.Path().string() + "/.wav");
}

} // namespace
