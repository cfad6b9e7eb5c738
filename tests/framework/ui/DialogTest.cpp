/*
 * Runs sample dialogs modally with no user present. A test registers a script under the dialog's
 * id before DoModal; the script then plays the user on the live controls, and the test judges the
 * result by DoModal's return value, the members and the log. In OptionsDialog, DoDataExchange
 * carries values both ways: members to controls at initialisation, controls to members on OK.
 * Refused entries raise prompts in the ServiceScope, and the fixture looks at the problems of both
 * prompts and dialogs after each test.
 */
#include "framework/core/testing/ServiceScope.h"
#include "framework/core/StringTable.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/testing/ScriptedDialogs.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace fw;

constexpr unsigned kOptionsDialog = 147;
constexpr int IDC_ORDER_TOP = 1010;
constexpr int IDC_ORDER_LEFT = 1011;
constexpr int IDC_PAPER = 1012;
constexpr int IDC_COUNT = 1020;
constexpr int IDC_LEVEL = 1021;
constexpr int IDC_NAME = 1022;
constexpr int IDC_KIND = 1023;
constexpr int IDC_APPLY = 1024;

// A dialog with every kind of exchange the program's dialogs use.
class OptionsDialog : public CDialog {
    FW_DECLARE_COMMANDS()
public:
    OptionsDialog() : CDialog(kOptionsDialog) {}

    // These starting values are what the tests compare with after a cancel. `order` and `kind` are
    // indexes from 0, so `kind` 1 means the second entry of the combo box.
    int order = 0;
    int paper = 0;
    int32_t count = 5;
    double level = 0.5;
    CString name = "計測";
    int kind = 1;
    std::vector<std::string> log;

    void BuildControls(DialogBuilder& b) override
    {
        b.Group("設定・計測データリスト");
        b.Static(static_cast<int>(IDC_STATIC), "ページの印刷順：");
        b.Radio(IDC_ORDER_TOP, "上から下", true);
        b.Radio(IDC_ORDER_LEFT, "左から右");
        b.EndGroup();
        b.Group("グラフ");
        b.Check(IDC_PAPER, "用紙サイズで印刷");
        b.EndGroup();
        b.Edit(IDC_COUNT);
        b.Row();
        b.Edit(IDC_LEVEL);
        b.Row();
        b.Edit(IDC_NAME);
        b.Row();
        CComboBox& combo = b.Combo(IDC_KIND);
        // The order of the entries gives `kind` its meaning: 0, 1 and 2 from the top.
        combo.AddString("電圧");
        combo.AddString("ひずみ");
        combo.AddString("温度");
        b.Button(IDC_APPLY, "適用");
        b.OkCancel();
    }
    // Called for both directions, with `dx` knowing which. The DDV calls receive no control id, so
    // each has to follow the DDX of its own value directly; otherwise a refusal could not be tied
    // to the right control.
    void DoDataExchange(CDataExchange* dx) override
    {
        // Names just the first button of the group. The value counts from there: 0 for
        // IDC_ORDER_TOP, 1 for IDC_ORDER_LEFT.
        DDX_Radio(dx, IDC_ORDER_TOP, order);
        DDX_Check(dx, IDC_PAPER, paper);
        DDX_Text(dx, IDC_COUNT, count);
        DDV_MinMaxInt(dx, count, 1, 100);
        DDX_Text(dx, IDC_LEVEL, level);
        DDV_MinMaxDouble(dx, level, -10.0, 10.0);
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, 8);
        DDX_CBIndex(dx, IDC_KIND, kind);
    }
    CEdit& EditOf(int id) { return *GetDlgItemAs<CEdit>(id); }

private:
    void OnApply() { log.push_back("apply"); }
    void OnNameChange() { log.push_back("change"); }
    void OnNameTyped() { log.push_back("typed"); }
    void OnKind() { log.push_back("kind"); }
};

// IDC_NAME has two entries on purpose. The change entry fires for text set by the program as well
// as typed text, the user change entry for typed text alone, so one typed letter logs "change" and
// then "typed".
FW_BEGIN_COMMANDS(OptionsDialog, CDialog)
    FW_ON_BN_CLICKED(IDC_APPLY, &OptionsDialog::OnApply)
    FW_ON_EN_CHANGE(IDC_NAME, &OptionsDialog::OnNameChange)
    FW_ON_EN_USERCHANGE(IDC_NAME, &OptionsDialog::OnNameTyped)
    FW_ON_CBN_SELCHANGE(IDC_KIND, &OptionsDialog::OnKind)
FW_END_COMMANDS

class Dialogs : public ::testing::Test {
protected:
    // Lets a test fail on a prompt or dialog it had not foreseen, even when its own checks hold.
    void TearDown() override
    {
        EXPECT_EQ(services.prompt.Problems(), "");
        EXPECT_EQ(dialogs.Problems(), "");
    }
    test::ServiceScope services;
    test::ScriptedDialogs dialogs;
};

TEST_F(Dialogs, InitialisationShowsTheMembers)
{
    OptionsDialog dlg;
    dlg.order = 1;
    dlg.paper = 1;
    dlg.level = 0.1;
    dialogs.On(kOptionsDialog, [](CDialog& d) {
        auto& o = static_cast<OptionsDialog&>(d);
        EXPECT_EQ(o.GetDlgItemAs<CButton>(IDC_ORDER_LEFT)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(o.GetDlgItemAs<CButton>(IDC_ORDER_TOP)->GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(o.GetDlgItemAs<CButton>(IDC_PAPER)->GetCheck(), BST_CHECKED);
        EXPECT_EQ(o.GetDlgItemText(IDC_COUNT), "5");
        EXPECT_EQ(o.GetDlgItemText(IDC_LEVEL), "0.1");
        EXPECT_EQ(o.GetDlgItemText(IDC_NAME), "計測");
        EXPECT_EQ(o.GetDlgItemAs<CComboBox>(IDC_KIND)->GetCurSel(), 1);
        o.OnCancel();
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dialogs.Shown(), std::vector<unsigned>{kOptionsDialog});
}

// A drawn control (a grid) has no size of its own to offer the layout:
// it keeps the size it was created with instead of shrinking to nothing.
TEST_F(Dialogs, ADrawnControlKeepsItsCreatedSize)
{
    constexpr unsigned kDrawnDialog = 148;
    constexpr int IDC_DRAWN = 1030;
    class DrawnDialog : public CDialog {
    public:
        DrawnDialog() : CDialog(kDrawnDialog) {}
        void BuildControls(DialogBuilder& b) override
        {
            auto drawn = std::make_unique<CWnd>();
            auto* widget = new QWidget(Widget());
            // The size set here, before the control is handed to the builder, is the one the
            // layout has to respect.
            widget->setGeometry(0, 0, 420, 300);
            drawn->Attach(widget);
            b.Custom(IDC_DRAWN, std::move(drawn));
            b.OkCancel();
        }
    };
    DrawnDialog dlg;
    dialogs.On(kDrawnDialog, [](CDialog& d) {
        // The layout is worked out once the dialog is shown and events have run, so the size is
        // read after a short wait. It may have grown, hence the comparisons with "at least".
        d.Widget()->show();
        QTest::qWait(10);
        const QWidget* drawn = d.GetDlgItem(IDC_DRAWN)->Widget();
        EXPECT_GE(drawn->width(), 420);
        EXPECT_GE(drawn->height(), 300);
        d.OnCancel();
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(Dialogs, OkTakesTheControlsIntoTheMembers)
{
    OptionsDialog dlg;
    dialogs.On(kOptionsDialog, [](CDialog& d) {
        auto& o = static_cast<OptionsDialog&>(d);
        o.GetDlgItemAs<CButton>(IDC_ORDER_LEFT)->Click();
        o.GetDlgItemAs<CButton>(IDC_PAPER)->Click();
        // Blanks around a number and an exponent of three digits are accepted: " 42 " is read as
        // 42 and "-2.5e+000" as -2.5.
        o.SetDlgItemText(IDC_COUNT, " 42 ");
        o.SetDlgItemText(IDC_LEVEL, "-2.5e+000");
        // Acts as the user and so sends the selection notification, which puts "kind" in the log;
        // SetCurSel would not.
        o.GetDlgItemAs<CComboBox>(IDC_KIND)->UserSelect(2);
        o.GetDlgItemAs<CButton>(IDOK)->Click();
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.order, 1);
    EXPECT_EQ(dlg.paper, 1);
    EXPECT_EQ(dlg.count, 42);
    EXPECT_DOUBLE_EQ(dlg.level, -2.5);
    EXPECT_EQ(dlg.kind, 2);
    // The name was set once by the initialisation (a change, as on Windows).
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"change", "kind"}));
}

// The keys reach the dialog from a control that does not take them itself.
TEST_F(Dialogs, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    struct Case {
        Qt::Key key;
        int result;
        int order;
    };
    for (const Case c : {Case{Qt::Key_Return, IDOK, 1}, Case{Qt::Key_Enter, IDOK, 1}, Case{Qt::Key_Escape, IDCANCEL, 0}}) {
        OptionsDialog dlg;
        dialogs.On(kOptionsDialog, [&](CDialog& d) {
            QWidget* radio = d.GetDlgItem(IDC_ORDER_LEFT)->Widget();
            // Moves the control away from the member's 0, so `order` tells afterwards whether the
            // key took the controls over (1) or dropped them (0).
            d.GetDlgItemAs<CButton>(IDC_ORDER_LEFT)->Click();
            QTest::keyClick(radio, c.key);
            // A key that did not end the dialog gives -1, which matches none of the expected
            // results.
            return d.IsEnded() ? d.GetResult() : -1;
        });
        EXPECT_EQ(dlg.DoModal(), c.result) << c.key;
        EXPECT_EQ(dlg.order, c.order) << c.key;
    }
}

TEST_F(Dialogs, CancelLeavesTheMembers)
{
    OptionsDialog dlg;
    dialogs.On(kOptionsDialog, [](CDialog& d) {
        // 77 lies within the permitted 1 to 100, so it is the cancelling, not a refusal, that
        // keeps it out of `count`.
        d.SetDlgItemText(IDC_COUNT, "77");
        d.GetDlgItemAs<CButton>(IDCANCEL)->Click();
        return 0;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.count, 5);
}

TEST_F(Dialogs, RefusedEntriesPromptFocusTheControlAndKeepTheDialogOpen)
{
    struct Row { const char* name; int id; const char* text; unsigned prompt; const char* promptText; };
    // Values just past each limit: 4294967296 is 2 to the 32nd and does not fit int32_t, 101 is
    // one above the maximum, and "計測データ" has five characters but ten bytes in CP932, where 8 are
    // allowed. "12a" and "0x1A" show that a readable beginning or a hexadecimal form is not
    // enough.
    const Row rows[] = {
        {"not_an_integer", IDC_COUNT, "12a", 61712, nullptr},
        {"integer_beyond_32_bits", IDC_COUNT, "4294967296", 61712, nullptr},
        {"integer_out_of_range", IDC_COUNT, "101", 61714, "1 から 100 までの整数を入力してください。"},
        {"hex_is_no_number", IDC_LEVEL, "0x1A", 61713, nullptr},
        {"real_out_of_range", IDC_LEVEL, "10.5", 61715, "-10 から 10 までの数値を入力してください。"},
        {"text_longer_than_8_cp932_bytes", IDC_NAME, "計測データ", 61716, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        services.prompt.Reset();
        services.prompt.Expect(r.prompt, IDOK);
        OptionsDialog dlg;
        bool stillOpen = false;
        dialogs.On(kOptionsDialog, [&](CDialog& d) {
            d.SetDlgItemText(r.id, r.text);
            d.OnOK();
            // Read before EndDialog, which then closes the dialog by hand, because the refused OK
            // has left it open.
            stillOpen = !d.IsEnded();
            d.EndDialog(IDCANCEL);
            return 0;
        });
        dlg.DoModal();
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(services.prompt.Problems(), "");
        // One bad entry must give one prompt. ASSERT also guards the index 0 used below.
        ASSERT_EQ(services.prompt.Prompts().size(), 1u);
        if (r.promptText) {
            EXPECT_EQ(services.prompt.Prompts()[0].text, r.promptText);
        }
        // The flags carry the button choice as well, so the icon bits are masked out first.
        EXPECT_EQ(services.prompt.Prompts()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
        auto* edit = dlg.GetDlgItemAs<CEdit>(r.id);
        EXPECT_EQ(edit->Line()->selectedText(), edit->Line()->text()) << "the refused text is selected";
    }
    services.prompt.Reset();
}

TEST_F(Dialogs, EditNotificationsFireForProgramAndUserChangesAsOnWindows)
{
    OptionsDialog dlg;
    dialogs.On(kOptionsDialog, [](CDialog& d) {
        auto& o = static_cast<OptionsDialog&>(d);
        o.log.clear();  // initialisation set the text once
        o.SetDlgItemText(IDC_NAME, "A");
        o.EditOf(IDC_NAME).TypeText("B");
        o.GetDlgItemAs<CButton>(IDC_APPLY)->Click();
        o.GetDlgItemAs<CComboBox>(IDC_KIND)->SetCurSel(0);  // no notification, as on Windows
        // Nothing in this script closes the dialog; the returned value becomes the result of
        // DoModal.
        return IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.log, (std::vector<std::string>{"change", "change", "typed", "apply"}));
}

TEST_F(Dialogs, ADialogWithoutAScriptIsCancelledAndReported)
{
    // While it lives, this second object receives the dialogs instead of the fixture's, so the
    // deliberate problem is recorded here and TearDown still finds none.
    test::ScriptedDialogs inner;
    OptionsDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(inner.Problems(), "unexpected dialog 147\n");
}

// The scripts given one by one go first; the standing one answers every
// showing after them, and is no problem when it is never needed.
TEST_F(Dialogs, AStandingScriptAnswersEveryShowingTheOneByOneScriptsLeave)
{
    std::vector<std::string> answered;
    dialogs.On(kOptionsDialog, [&](CDialog& d) {
        answered.push_back("once");
        d.OnOK();
        return 0;
    });
    dialogs.Every(kOptionsDialog, [&](CDialog& d) {
        answered.push_back("every");
        d.OnCancel();
        return 0;
    });
    for (int i = 0; i < 3; ++i) {
        OptionsDialog dlg;
        dlg.DoModal();
    }
    EXPECT_EQ(answered, (std::vector<std::string>{"once", "every", "every"}));
    test::ScriptedDialogs unused;
    unused.Every(kOptionsDialog, [](CDialog&) { return 0; });
    EXPECT_EQ(unused.Problems(), "");
}

TEST_F(Dialogs, TheRunningDialogIsOnTheModalStack)
{
    OptionsDialog dlg;
    CDialog* top = nullptr;
    int depth = 0;
    dialogs.On(kOptionsDialog, [&](CDialog& d) {
        // Taken inside the script, since the dialog is on the stack only while DoModal runs. After
        // it returns, the stack is empty again.
        top = TopModalDialog();
        depth = ModalDepth();
        d.OnCancel();
        return 0;
    });
    dlg.DoModal();
    EXPECT_EQ(top, &dlg);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(TopModalDialog(), nullptr);
    EXPECT_EQ(ModalDepth(), 0);
}

TEST(DataExchangeFormat, NumbersAreWrittenInTheOriginalsForms)
{
    struct Row { const char* name; double value; const char* text; };
    // At most 15 significant digits are written, without trailing zeros, and an exponent has at
    // least three digits: 1e20 becomes "1e+020".
    const Row rows[] = {
        {"fraction", 0.1, "0.1"},
        {"large", 1e20, "1e+020"},
        {"fifteen_digits", 1.0 / 3.0, "0.333333333333333"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        OptionsDialog dlg;
        dlg.level = r.value;
        // Creates the controls without DoModal, so no script is needed. UpdateData(false) then
        // writes the members out; 1e20 is shown although it exceeds the limit of 10, because the
        // range counts for values taken in.
        dlg.EnsureBuilt();
        dlg.UpdateData(false);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_LEVEL), r.text);
    }
}

} // namespace
