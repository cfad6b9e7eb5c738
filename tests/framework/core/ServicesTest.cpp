/*
 * Checks the services that code reaches through global accessors (prompt, status, clock, wait
 * cursor) and the test doubles that stand in for them. A ServiceScope installs its doubles when
 * made and brings back the previous services when it goes, so it must outlive the calls a test
 * makes. Code under test calls AfxMessageBox, Clock() or Status() as usual, and the test then
 * reads what the doubles recorded. Without a scope the headless defaults answer.
 */
#include "framework/core/Services.h"

#include "framework/core/ExceptionReport.h"
#include "framework/core/StringTable.h"

#include "framework/core/testing/ServiceScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace fw;

// The flags are combined with |, so each group has its own hex digit: buttons in the lowest, icon
// in the next, default button in the third. The exclamation icon, 0x30, contains the bits of both
// stop and question, so an icon must be compared as a whole digit, not bit by bit.
TEST(Services, WindowsNumbers)
{
    EXPECT_EQ(MB_OK, 0u);
    EXPECT_EQ(MB_OKCANCEL, 1u);
    EXPECT_EQ(MB_YESNOCANCEL, 3u);
    EXPECT_EQ(MB_YESNO, 4u);
    EXPECT_EQ(MB_ICONSTOP, 0x10u);
    EXPECT_EQ(MB_ICONQUESTION, 0x20u);
    EXPECT_EQ(MB_ICONEXCLAMATION, 0x30u);
    EXPECT_EQ(MB_ICONINFORMATION, 0x40u);
    EXPECT_EQ(MB_DEFBUTTON2, 0x100u);
    EXPECT_EQ(IDOK, 1);
    EXPECT_EQ(IDCANCEL, 2);
    EXPECT_EQ(IDYES, 6);
    EXPECT_EQ(IDNO, 7);
}

TEST(Services, DefaultButtonAnswer)
{
    struct Row { const char* name; unsigned flags; int answer; };
    // The answer goes by the button's position: the third of yes, no, cancel is cancel. A position
    // past the last button falls back to the first.
    const Row rows[] = {
        {"ok", MB_OK | MB_ICONSTOP, IDOK},
        {"okcancel", MB_OKCANCEL, IDOK},
        {"okcancel_second", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {"yesno", MB_YESNO | MB_ICONQUESTION, IDYES},
        {"yesno_second", MB_YESNO | MB_DEFBUTTON2, IDNO},
        {"yesnocancel_third", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {"default_beyond_buttons_is_first", MB_OK | MB_DEFBUTTON3, IDOK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(DefaultButtonAnswer(r.flags), r.answer);
    }
}

TEST(Services, HeadlessDefaultsWhenNothingInstalled)
{
    // With no prompt to show, the message's text goes to stderr, and the default button, here the
    // second, gives the answer.
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox(3011, MB_YESNO | MB_DEFBUTTON2), IDNO);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("測定器が確認できません。"), std::string::npos);
    Status().SetText("ignored");
    // No fake clock is installed here, so this sleep takes real time; it may run longer than 5 ms
    // but not shorter.
    const int64_t before = Clock().SteadyMs();
    Clock().SleepMs(5);
    EXPECT_GE(Clock().SteadyMs() - before, 5);
}

TEST(ScriptedPrompt, AnswersInOrderAndRecords)
{
    test::ServiceScope services;
    // Expect matches by message id, ExpectText by a part of the text: 続行 is found inside the
    // second message. Each also names the button to answer with.
    services.prompt.Expect(3004, IDOK).ExpectText("続行", IDNO);
    EXPECT_EQ(AfxMessageBox(3004, MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(AfxMessageBox(CString("エラー\n続行しますか？"), MB_YESNO), IDNO);
    EXPECT_EQ(services.prompt.Problems(), "");
    const auto prompts = services.prompt.Prompts();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].msgId, 3004u);
    EXPECT_EQ(prompts[0].text, "測定器との交信中に異常が発生しました。\n測定器およびケーブルを確認してください。");
    EXPECT_EQ(prompts[0].flags, MB_OK | MB_ICONSTOP);
    // A prompt given as text instead of an id is recorded with id 0.
    EXPECT_EQ(prompts[1].msgId, 0u);
}

TEST(ScriptedPrompt, ReportsUnexpectedAndUnmet)
{
    test::ServiceScope services;
    services.prompt.Expect(3007, IDYES);
    std::vector<unsigned> seen;
    services.prompt.SetUnexpectedHandler([&](const test::ScriptedPrompt::Record& r) { seen.push_back(r.msgId); });
    // Out of order: answered with its default button, recorded as unexpected.
    EXPECT_EQ(AfxMessageBox(3009, MB_YESNO | MB_DEFBUTTON2), IDNO);
    ASSERT_EQ(services.prompt.Unexpected().size(), 1u);
    EXPECT_EQ(services.prompt.Unexpected()[0].msgId, 3009u);
    EXPECT_EQ(seen, std::vector<unsigned>{3009u});
    // The unexpected prompt did not use up the expectation of 3007, so Problems() reports both
    // faults.
    EXPECT_EQ(services.prompt.PendingExpectations(), 1u);
    const std::string problems = services.prompt.Problems();
    EXPECT_NE(problems.find("unexpected prompt 3009"), std::string::npos);
    EXPECT_NE(problems.find("expected prompt not shown: id 3007"), std::string::npos);
}

// A prompt whose id has no string, or that carries no text, is a fault
// every test that checks its prompts catches, expected or not; the user
// still reads that something failed and which prompt it was.
TEST(ScriptedPrompt, APromptWithoutTextIsAProblemEvenWhenExpected)
{
    struct Row { const char* name; std::function<void()> show; const char* problem; };
    const Row rows[] = {
        {"id without a string", [] { AfxMessageBox(59999u, MB_OK); }, "prompt 59999 has no text"},
        {"empty text", [] { AfxMessageBox(CString(""), MB_OK); }, "prompt 0 has no text"},
        {"the platform's no-message prompt", [] { AfxMessageBox(kIdpNoErrorMessage, MB_OK); },
         "prompt 61472 has no text"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ServiceScope services;
        services.prompt.ExpectText("", IDOK);
        row.show();
        EXPECT_NE(services.prompt.Problems().find(row.problem), std::string::npos) << services.prompt.Problems();
    }
    test::ServiceScope services;
    AfxMessageBox(59999u, MB_OK);
    ASSERT_EQ(services.prompt.Prompts().size(), 1u);
    // The record holds what the user reads: not an empty text but the general error message with
    // the prompt's number filled in.
    EXPECT_EQ(services.prompt.Prompts()[0].text, FormatString(kIdpUnexpectedErrorText, CString("59999")));
}

TEST(ServiceScope, InstallsAndRestores)
{
    // Services are compared by address, which shows that leaving the inner scope brings back the
    // outer scope's doubles and not the defaults.
    IPrompt* outerPrompt = &Prompt();
    IClock* outerClock = &Clock();
    {
        test::ServiceScope outer;
        {
            test::ServiceScope inner;
            EXPECT_EQ(&Prompt(), &inner.prompt);
            EXPECT_EQ(&Status(), &inner.status);
            EXPECT_EQ(&Clock(), &inner.clock);
        }
        EXPECT_EQ(&Prompt(), &outer.prompt);
        EXPECT_EQ(&WaitCursor(), &outer.cursor);
    }
    EXPECT_EQ(&Prompt(), outerPrompt);
    EXPECT_EQ(&Clock(), outerClock);
}

TEST(FakeClock, SleepAdvancesVirtualTimeAtOnce)
{
    test::ServiceScope services;
    const int64_t start = Clock().SteadyMs();
    const time_t wall = Clock().Now();
    const uint32_t tick = TickCount();
    int hooks = 0;
    // The hook runs once for each sleep: 1500 s in slices of 100 ms makes 15000 calls.
    services.clock.OnSleep([&](int64_t) { ++hooks; });
    // A 1500-second wait in 100 ms slices.
    while (Clock().SteadyMs() - start < 1500 * 1000)
        Clock().SleepMs(100);
    // The three readings must move together, though their units differ: SteadyMs and TickCount
    // count milliseconds, Now whole seconds.
    EXPECT_EQ(Clock().SteadyMs() - start, 1500 * 1000);
    EXPECT_EQ(Clock().Now() - wall, 1500);
    EXPECT_EQ(TickCount() - tick, 1500u * 1000u);
    EXPECT_EQ(services.clock.Sleeps(), 15000);
    EXPECT_EQ(hooks, 15000);
}

TEST(RecordingStatus, RecordsTextsClearsAndBeeps)
{
    test::ServiceScope services;
    Status().SetText("a を読み込み中");
    Status().SetText("b");
    Status().Beep();
    EXPECT_EQ(services.status.Current(), "b");
    Status().Clear();
    EXPECT_EQ(services.status.Current(), "");
    // Clear empties the current text but is counted apart; it adds no empty entry to Texts.
    EXPECT_EQ(services.status.Texts(), (std::vector<CString>{"a を読み込み中", "b"}));
    EXPECT_EQ(services.status.Clears(), 1);
    EXPECT_EQ(services.status.Beeps(), 1);
}

TEST(CWaitCursor, BalancedAroundScopeAndRestore)
{
    test::ServiceScope services;
    {
        CWaitCursor wait;
        EXPECT_EQ(services.cursor.Depth(), 1);
        // Restore begins the wait cursor again without nesting it deeper. That makes two begins at
        // depth 1, so the single destructor is enough to reach 0.
        wait.Restore();
        EXPECT_EQ(services.cursor.Depth(), 1);
    }
    EXPECT_EQ(services.cursor.Depth(), 0);
    EXPECT_EQ(services.cursor.Begins(), 2);
}

} // namespace
