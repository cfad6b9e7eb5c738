// The unit settings form's own commands and keystrokes: the text save
// command writes the golden CSV through the file dialog, and typing a
// memory size keeps it and renews the total before the edit is left.

#include "common/resources/UpdateHintIds.h"
#include "docbase/resources/TableCommandIds.h"
#include "tests/support/project/PollingPauseSpy.h"
#include "tests/canvoicegps/views/settings/CanPageFixture.h"

#include "canvoicegps/views/settings/GPSFormView.h"
#include "framework/core/Cp932.h"
#include "framework/core/testing/ScriptedFileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace cangrid {
namespace {

// Drives the unit settings form through commands, key events and clicks, then checks the unit's
// stored values, the controls and the saved file. File dialogs are answered from a script that a
// test fills before it runs the command. Edits go from the control to the unit inside a pause of
// the polling, so the tests also compare the host's stop and restart counts. Changes made directly
// to the unit reach the form through the document's update hints.
class GPSFormSaveTest : public CanPageFixture {
protected:
    GPSFormSaveTest()
    {
        form = new CGPSFormView;  // the window deletes it
        form->Create(parent.get(), &doc);
        form->OnInitialUpdate();
    }
    // Types as the keyboard would, so that the edit tells of each key.
    static void Keys(QLineEdit* edit, const char* text)
    {
        // Takes digits and the point only: '7' becomes Qt::Key_0 + 7. sendEvent() returns after
        // the edit has handled the key, so the form has dealt with one character before the next
        // arrives.
        for (const char* c = text; *c; ++c) {
            const int key = *c == '.' ? Qt::Key_Period : Qt::Key_0 + (*c - '0');
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(*c)));
            QApplication::sendEvent(edit, &press);
        }
    }
    static std::string ReadAll(const std::filesystem::path& path)
    {
        // Binary mode keeps the "\r\n" line ends as written, which the golden text compares.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    fw::test::ScriptedFileDialogs files;
    CGPSFormView* form = nullptr;
};

TEST_F(GPSFormSaveTest, TheSaveCommandWritesTheGoldenCsv)
{
    // The quotes in the title test the CSV escaping: the field is put in quotes and each inner
    // quote is doubled.
    doc.SetTestTitle("試験 \"A\"");
    // Receiver 1 and cycle 5 come out below as "KIV-463-1" and "1 sec".
    Unit().Gps().receiver = 1;
    Unit().Gps().cycle = 5;
    const std::filesystem::path path = dir / "unit.csv";
    // The answer has to be waiting before the command runs, because the dialog is asked for within
    // Execute().
    files.AnswerSave(path.string().c_str());
    Execute(form, tablecmd::kTextSave);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].request.defaultExt, "csv");
    // The settings not set above keep their initial values; three memories of 2000000 give the
    // total of 6000000, just at the limit in its label.
    const std::string golden = "\"試験 \"\"A\"\"\"\r\n"
                               "Port 1\r\n"
                               "\r\n"
                               "メモリ配分\r\n"
                               "CAN,2000000\r\n"
                               "音声,2000000\r\n"
                               "GPS,2000000\r\n"
                               "合計<=6000000,6000000\r\n"
                               "\r\n"
                               "音声\r\n"
                               "音量トリガを使う,OFF\r\n"
                               "録音開始レベル,中\r\n"
                               "\r\n"
                               "CAN\r\n"
                               "通信速度,125000 bps\r\n"
                               "バスエラーで再送信しない（シングルショット）,ON\r\n"
                               "バスオフが起こっても強制復帰する,ON\r\n"
                               "フレーム受信時にACKを出力,ON\r\n"
                               "\r\n"
                               "GPS\r\n"
                               "GPS受信機,KIV-463-1\r\n"
                               "通信速度,115200 bps\r\n"
                               "測位間隔,1 sec\r\n"
                               "補正、距離測定を行う,OFF\r\n"
                               "\r\n"
                               "入力CH用データ\r\n"
                               "ch.1,割り当てなし\r\n"
                               "ch.2,割り当てなし\r\n"
                               "ch.3,割り当てなし\r\n"
                               "ch.4,割り当てなし\r\n"
                               "ch.5,割り当てなし\r\n"
                               "ch.6,割り当てなし\r\n"
                               "ch.7,割り当てなし\r\n"
                               "ch.8,割り当てなし\r\n"
                               "\r\n";
    // The file is in CP932 while the golden text is a source literal, so the bytes are converted
    // before they are compared.
    EXPECT_EQ(fw::cp932::FromCp932(ReadAll(path)), golden);
    EXPECT_GT(services.cursor.Begins(), 0) << "the wait cursor shows while writing";
    // Depth 0 means that each wait cursor begun was also ended.
    EXPECT_EQ(services.cursor.Depth(), 0);
}

TEST_F(GPSFormSaveTest, ACancelledDialogWritesNothing)
{
    files.Cancel(fw::test::ScriptedFileDialogs::Kind::save);
    Execute(form, tablecmd::kTextSave);
    EXPECT_FALSE(std::filesystem::exists(dir / "unit.csv"));
    EXPECT_EQ(files.Problems(), "");
}

TEST_F(GPSFormSaveTest, TypingAMemorySizeRenewsTheTotalAtOnce)
{
    auto* edit = dynamic_cast<QLineEdit*>(form->Control(CGPSFormView::kGpsMemory));
    auto* total = dynamic_cast<QLineEdit*>(form->Control(CGPSFormView::kTotal));
    ASSERT_NE(edit, nullptr);
    // Selecting the old text lets the first key replace it; without this the digits would be added
    // to the old size.
    edit->selectAll();
    Keys(edit, "500");
    EXPECT_EQ(Unit().Gps().memoryBytes, 500u);
    // 2000000 for CAN, 2000000 for voice and the 500 just typed.
    EXPECT_EQ(total->text().toStdString(), "4000500");
    // Equal counts show that no pause was left open, after however many keys.
    EXPECT_EQ(host.stops, host.restarts);
    // Each key in range is kept; the one that leaves the range is left
    // for the check on leaving the edit.
    Keys(edit, "0000000");
    // Four of the seven zeros turn 500 into 5000000. The fifth makes 50000000, which is out of
    // range, so the unit keeps the last value that fitted. The total is then 5000000 + 2 x 2000000
    // = 9000000.
    EXPECT_EQ(Unit().Gps().memoryBytes, 5000000u);
    EXPECT_EQ(total->text().toStdString(), "9000000");
    EXPECT_NE(total->styleSheet().toStdString().find("255, 0, 0"), std::string::npos) << "a total over the limit";
}

TEST_F(GPSFormSaveTest, TypingTheSpeedLimitKeepsValuesInRangeAndGivesWayToOthers)
{
    auto* edit = dynamic_cast<QLineEdit*>(form->Control(CGPSFormView::kSpeedLimit));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    Keys(edit, ".");
    EXPECT_EQ(edit->text().toStdString(), ".") << "a lone point waits for digits";
    Keys(edit, "25");
    // The unit holds tenths of km/h: ".2" gives 2, and ".25" gives 2.5, cut to 2.
    EXPECT_EQ(Unit().Gps().lowerSpeedLimit, 2) << "0.25 km/h cut to tenths";
    edit->selectAll();
    Keys(edit, "3.6");
    EXPECT_EQ(Unit().Gps().lowerSpeedLimit, 36);
    edit->selectAll();
    Keys(edit, "4");
    // The 4 replaces the selected text, is refused, and the edit gets its earlier text back, so
    // that text and unit still agree on 36 tenths.
    EXPECT_EQ(edit->text().toStdString(), "3.6") << "4 lies outside 0..3.6";
    EXPECT_EQ(Unit().Gps().lowerSpeedLimit, 36);
    EXPECT_EQ(host.stops, host.restarts);
}

TEST_F(GPSFormSaveTest, AChangeReachesTheUnitOnlyWhilePollingIsPaused)
{
    // The polling worker may read the unit whenever polling runs.
    struct WatchingHost : CTestProjectHost {
        // Reads the value to observe. It must be set before the first pause, since calling an
        // empty std::function throws.
        std::function<bool()> watched;
        std::vector<bool> seenAtStop, seenAtRestart;
        // Samples the watched value at both ends of a pause, which shows on which side of the stop
        // the unit was changed.
        kivtest::PollingPauseSpy watchingPanel{[this] {
                                                   ++stops;
                                                   seenAtStop.push_back(watched());
                                               },
                                               [this] {
                                                   ++restarts;
                                                   seenAtRestart.push_back(watched());
                                               }};
    } watching;
    // Declared after the host it installs, so the installation is undone before that host is
    // destroyed.
    fw::ScopedInstall<IProjectHost> install{watching};
    watching.watched = [this] { return Unit().Can().singleShot; };
    // The box starts out checked, so one click has to clear the setting; a false start would make
    // the samples below meaningless.
    ASSERT_TRUE(Unit().Can().singleShot);
    auto* box = dynamic_cast<QCheckBox*>(form->Control(CGPSFormView::kSingleShot));
    ASSERT_NE(box, nullptr);
    box->click();
    EXPECT_FALSE(Unit().Can().singleShot);
    ASSERT_FALSE(watching.seenAtStop.empty());
    // The first stop must still see the old value true, and the first restart already the new
    // value false. A write before the stop would turn the first sample false.
    EXPECT_TRUE(watching.seenAtStop.front()) << "nothing changed before polling stopped";
    EXPECT_FALSE(watching.seenAtRestart.front());
    EXPECT_EQ(watching.stops, watching.restarts);
}

TEST_F(GPSFormSaveTest, TheLevelFollowsTheTriggerWhenTheUnitChangesElsewhere)
{
    QWidget* level = form->Control(CGPSFormView::kTriggerLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->isEnabled());
    // Writing to the unit directly bypasses the form, which learns of it only from the update that
    // follows.
    Unit().Voice().levelTrigger = true;
    doc.UpdateAllViews(nullptr, kHintUnitSettingsChanged, nullptr);
    EXPECT_TRUE(level->isEnabled());
    Unit().Voice().levelTrigger = false;
    // A different hint from the one above: a changed connection must also make the form read the
    // trigger again.
    doc.UpdateAllViews(nullptr, kHintConnectionChanged, nullptr);
    EXPECT_FALSE(level->isEnabled());
}

TEST_F(GPSFormSaveTest, TheFormsLabelsByControlId)
{
    struct Row {
        int id;
        const char* text;
    } rows[] = {
        {CGPSFormView::kMemoryGroup, "メモリ配分"},  {CGPSFormView::kFirstMemoryLabel, "CAN"},
        {CGPSFormView::kFirstMemoryLabel + 1, "音声"}, {CGPSFormView::kFirstMemoryLabel + 2, "GPS"},
        {CGPSFormView::kFirstMemoryLabel + 3, "合計<=6000000"}, {CGPSFormView::kFirstLevelLabel, "小"},
        {CGPSFormView::kFirstLevelLabel + 1, "中"},   {CGPSFormView::kFirstLevelLabel + 2, "大"},
        {CGPSFormView::kCanRateLabel, "通信速度"},    {CGPSFormView::kReceiverLabel, "GPS受信機"},
        {CGPSFormView::kCycleLabel, "測位間隔"},
    };
    // Labels of one group have consecutive ids, so kFirstMemoryLabel + 2 is the third memory
    // label, "GPS". The id is added to each failure message because the loop shares its checks.
    for (const Row& r : rows) {
        auto* label = dynamic_cast<QLabel*>(form->Control(r.id));
        ASSERT_NE(label, nullptr) << r.id;
        EXPECT_EQ(label->text().toStdString(), r.text) << r.id;
    }
}

} // namespace
} // namespace cangrid
