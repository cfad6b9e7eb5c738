// Control-unit settings files: names per control unit, the lines a control
// unit reads, CP932 with CR LF, and golden files of whole projects.

#include "tests/project/ProjectFixture.h"

#include "framework/core/Services.h"
#include "instrument/system/BoxPropaty.h"
#include "project/model/ProjectStrings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace prjtest;

namespace {

// The path starts at the source tree given to the build, so the golden files are found whatever
// folder the test runs in. The final slash matters, because ExpectGolden appends the file name
// directly.
const std::string kGoldenDir = std::string(KIV_SOURCE_DIR) + "/tests/project/golden/";

class SettingsFile : public ProjectFixture {
protected:
    // The file's lines, split at CR LF.
    static std::vector<std::string> Lines(const std::string& bytes)
    {
        // Only the pair CR LF ends a line; a lone LF stays inside its line and so shows up as a
        // difference. "a\r\nb" gives a and b, while "a\r\n" gives just a, with no empty line after
        // it.
        std::vector<std::string> lines;
        size_t start = 0;
        for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(bytes.substr(start, at - start));
        if (start < bytes.size())
            lines.push_back(bytes.substr(start));
        return lines;
    }

    // Matches by prefix and takes the first hit. The callers end their key with a space, so that
    // "SERIES " cannot match a longer keyword starting with the same letters. A missing key comes
    // back as a text no real line equals, which then shows in the failed comparison.
    static std::string LineOf(const std::vector<std::string>& lines, const std::string& key)
    {
        for (const std::string& line : lines)
            if (line.compare(0, key.size(), key) == 0)
                return line;
        return "<missing " + key + ">";
    }

    // Fits a project with one control unit only: with two, "off.set" would become off_BOX1.set and
    // off_BOX2.set, and the path read here would not be the one written.
    std::vector<std::string> WriteOne(CKIV5980Doc& doc, const std::string& name)
    {
        const std::string path = PathOf(name);
        EXPECT_TRUE(doc.WriteSettingsFiles(fw::CString(path)));
        return Lines(ReadAll(path));
    }

    // Compares with the golden file; KIV_UPDATE_GOLDEN=1 writes it instead.
    void ExpectGolden(const std::string& bytes, const std::string& name)
    {
        const std::string golden = kGoldenDir + name;
        // The presence of the variable counts, not its value. Such a run returns before any
        // comparison, so it checks nothing about the bytes.
        if (std::getenv("KIV_UPDATE_GOLDEN")) {
            std::filesystem::create_directories(kGoldenDir);
            WriteAll(golden, bytes);
            return;
        }
        ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
        const std::vector<std::string> want = Lines(ReadAll(golden));
        const std::vector<std::string> got = Lines(bytes);
        // The loop below indexes both lists by the golden file's length, so the sizes must agree
        // first.
        ASSERT_EQ(got.size(), want.size()) << name;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(got[i], want[i]) << name << " line " << i + 1;
        // The line comparison gives readable messages but cannot see whether the last line ends in
        // CR LF, since "a" and "a\r\n" split alike. The whole bytes settle that.
        EXPECT_EQ(bytes, ReadAll(golden)) << name;
    }
};

TEST_F(SettingsFile, NamesPerControlUnit)
{
    struct Row {
        const char* name;
        const char* path;
        int boxes;
        std::vector<std::string> files;
    };
    const Row rows[] = {
        {"one unit keeps the name", "/m/a.set", 1, {"/m/a.set"}},
        {"two units", "/m/a.set", 2, {"/m/a_BOX1.set", "/m/a_BOX2.set"}},
        {"before the last point", "/m/x.y.set", 2, {"/m/x.y_BOX1.set", "/m/x.y_BOX2.set"}},
        {"percent taken literally", "/m/%d.set", 2, {"/m/%d_BOX1.set", "/m/%d_BOX2.set"}},
        {"no point: the same name for each", "/m/plain", 2, {"/m/plain", "/m/plain"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> got;
        for (const fw::CString& n : CKIV5980Doc::SettingsFileNames(fw::CString(row.path), row.boxes))
            got.push_back(n.str());
        EXPECT_EQ(got, row.files) << row.name;
    }
}

TEST_F(SettingsFile, LinesOfAnUntouchedUnit)
{
    // The clock value is written divided by a thousand and with fifteen decimals, so 1.0 appears
    // below as 0.001000000000000.
    projectHost.adSet.m_dClk = 1.0;
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CBoxArray& system = doc->GetBoxArray();
    // Code 0 with value 0 switches a channel off. Every channel has to be off for the SERIES line
    // to carry no name at all.
    for (int i = 0; i < doc->GetChannelCount(); ++i)
        system.SetChannelValue(i, 0, 0);
    const auto lines = WriteOne(*doc, "off.set");
    // 79 commas with nothing between them make 80 empty fields: switched-off channels keep their
    // places instead of shortening the line.
    EXPECT_EQ(LineOf(lines, "SERIES "), "SERIES " + std::string(79, ','));
    EXPECT_EQ(LineOf(lines, "INTERVAL "), "INTERVAL 0.001000000000000");
    EXPECT_EQ(LineOf(lines, "DATA_SIZE "), "DATA_SIZE " + std::to_string(system.GetADSet().m_nNum));
}

TEST_F(SettingsFile, ChannelProgramAndTriggerFields)
{
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CBoxArray& system = doc->GetBoxArray();
    // Channel index 0 appears in the file as CH_1, so the names count from 1.
    ASSERT_TRUE(system.SetChannelValue(0, 0, 1));
    ASSERT_TRUE(system.SetChannelValue(1, 0, 0));
    struct Setting {
        int code;
        double value;
    };
    // The distinct values show where each code lands: 10 from code 120 comes out in the second
    // group, 50 from code 116 in the third, and 5 from code 118 as the closing 05. The groups
    // therefore do not follow the order of the codes.
    for (const Setting s : {Setting{111, -1}, {119, 0}, {120, 10}, {121, 0}, {115, 0}, {116, 50}, {117, 0}, {118, 5}})
        EXPECT_TRUE(system.SetChannelValue(0, s.code, s.value)) << s.code;
    const auto lines = WriteOne(*doc, "prog.set");
    EXPECT_EQ(LineOf(lines, "SERIES ").substr(0, 12), "SERIES CH_1,");
    EXPECT_EQ(LineOf(lines, "PROGRAM_MEAS "), "PROGRAM_MEAS **;**;**;**,00;10;00,00;50;00,05");
    EXPECT_EQ(LineOf(lines, "TRIGGER_LEVEL ").substr(0, 16), "TRIGGER_LEVEL 0,");
}

TEST_F(SettingsFile, ExistingFileIsKeptUnlessTheUserAgrees)
{
    // Two control units give two target files. Only the first exists beforehand, so exactly one
    // question is expected.
    projectHost.profile = ProfileOf({{1, 1, 3}, {2}});
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    WriteAll(PathOf("s_BOX1.set"), "mine");
    services.prompt.Expect(prjstr::kMsgOverwrite, fw::IDNO);
    // Refusing one file makes the whole call return false, yet it does not stop the other unit's
    // file from being written, as the check on s_BOX2.set shows.
    EXPECT_FALSE(doc->WriteSettingsFiles(fw::CString(PathOf("s.set"))));
    EXPECT_EQ(ReadAll(PathOf("s_BOX1.set")), "mine");
    EXPECT_FALSE(ReadAll(PathOf("s_BOX2.set")).empty());
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    EXPECT_NE(services.prompt.Prompts()[0].text.str().find("s_BOX1.set は既に存在します。"), std::string::npos);
}

TEST_F(SettingsFile, GoldenFilesOfOneAndTwoUnits)
{
    projectHost.profile = ProfileOf({{1, 1, 3}, {2, 2}});
    projectHost.adSet.m_dClk = 10.0;
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    CBoxArray& system = doc->GetBoxArray();
    ASSERT_TRUE(system.SetChannelValue(2, 0, 1));
    // The two kanji take four bytes in CP932 but six in UTF-8, so a wrong encoding changes the
    // golden bytes.
    ASSERT_TRUE(system.SetChannelText(0, 1000, "荷重"));
    ASSERT_TRUE(doc->WriteSettingsFiles(fw::CString(PathOf("g.set"))));
    const std::string first = ReadAll(PathOf("g_BOX1.set"));
    // The '?' stands in when there is no line feed at all, so the index is not computed from npos
    // and the check simply fails.
    EXPECT_EQ(first.find('\n') == std::string::npos ? '?' : first[first.find('\n') - 1], '\r');
    ExpectGolden(first, "two_units_BOX1.set");
    ExpectGolden(ReadAll(PathOf("g_BOX2.set")), "two_units_BOX2.set");
}

} // namespace

namespace {

// The settings file rewritten over an older one by a process killed at any
// moment: the control unit finds the older file or the new one, whole.
TEST_F(SettingsFile, KillDuringARewriteLeavesTheOldFileOrTheNewOneWhole)
{
    // One control unit means one file under the plain name, so each round has a single path to
    // inspect.
    projectHost.profile = ProfileOf({{1, 1, 3}});
    CKIV5980Doc* doc = NewProject();
    ASSERT_NE(doc, nullptr);
    const std::string path = PathOf("kill.set");
    // This first, undisturbed write gives both the expected new content and the duration over
    // which the kills are spread.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(doc->WriteSettingsFiles(fw::CString(path)));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::string fresh = ReadAll(path);
    // Short and unlike the new content, so that a mixture or a truncated new file equals neither
    // of the two.
    const std::string old = "SERIES older\r\n";

    constexpr int kRounds = 80;
    for (int round = 0; round < kRounds; ++round) {
        WriteAll(path, old);
        const pid_t child = ::fork();
        if (child == 0) {
            // The expectation is set after the fork and lives in the child's copy of memory,
            // leaving the parent's prompt script untouched. The child leaves through _exit, which
            // runs neither the destructors nor the exit handlers of the copied test process.
            services.prompt.Expect(prjstr::kMsgOverwrite, fw::IDYES);
            ::_exit(doc->WriteSettingsFiles(fw::CString(path)) ? 0 : 1);
        }
        // The delay grows from zero to almost twice the measured time: with 2000 microseconds,
        // round 20 waits 1000, round 40 waits 2000 and round 79 waits 3950. Multiplying before
        // dividing matters, as round / 40 alone would be 0 for the first half of the rounds.
        std::this_thread::sleep_for(took * round / (kRounds / 2));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // The child has been reaped by now, so nothing can still change the file while it is read.
        const std::string now = ReadAll(path);
        ASSERT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size() << " bytes";
    }
    // The next write leaves nothing of the killed ones behind.
    services.prompt.Expect(prjstr::kMsgOverwrite, fw::IDYES);
    ASSERT_TRUE(doc->WriteSettingsFiles(fw::CString(path)));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        names.push_back(entry.path().filename().string());
    // Leftovers are recognised by a leading point in their name, anywhere in the folder of the
    // target file.
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
}

} // namespace
