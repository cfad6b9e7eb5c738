/*
 * Exercises edit fields, combo and list boxes, a progress bar and a child frame's placement
 * directly, with no dialog around them. For the character checks, text enters through the Qt line
 * edit inside the control, as typing would, and a refusal appears in the scripted prompt of a
 * ServiceScope. The prompt must therefore be expected before the insertion, and events processed
 * before the result is read. The remaining tests call the controls and read their state back at
 * once.
 */
#include "framework/core/testing/ServiceScope.h"
#include "framework/ui/CommonControls.h"
#include "framework/ui/Controls.h"
#include "tests/framework/ui/UiTestClasses.h"
#include "tests/support/ui/UiTestSupport.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

using namespace fw;

// Texts are kept as CP932: a character it cannot hold would turn into '?'
// unseen, so the edit refuses it where it is typed or pasted and names it.
// A character of that kind the program put there stays.
TEST(Edit, ACharacterCp932CannotHoldIsRefusedWhereItIsTypedAndNamed)
{
    struct Row {
        const char* name;
        const char* typed;
        const char* named;  // the character the message names; none when taken
    };
    const Row rows[] = {
        {"emoji", "A😀", "😀"},
        {"hangul", "글", "글"},
        {"kanji of the IBM extension", "髙", nullptr},
        {"circled digit", "①", nullptr},
        {"half-width katakana", "ｶﾅ", nullptr},
    };
    test::ServiceScope services;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        services.prompt.Reset();
        CEdit edit;
        // Holds a Hangul character that CP932 lacks, so each row also shows that such text stays
        // when the program has set it.
        const CString shown("한 folder");
        edit.SetWindowText(shown);
        if (r.named)
            services.prompt.ExpectText(CString("「") + r.named + "」", IDOK);
        // Puts the cursor at the end with nothing selected, so an accepted insertion gives `shown`
        // followed by the typed text.
        edit.Line()->end(false);
        edit.Line()->insert(QString::fromUtf8(r.typed));
        QCoreApplication::processEvents();
        // A refusal takes back the whole insertion: of "A😀" not even the "A" remains.
        EXPECT_EQ(edit.GetWindowText(), r.named ? shown : shown + CString(r.typed));
        EXPECT_EQ(services.prompt.Problems(), "");
        EXPECT_EQ(services.prompt.Prompts().size(), r.named ? 1u : 0u);
    }
    services.prompt.Reset();
}

// An editable combo box is checked as an edit field is; the entries of its
// list are the program's text and are taken when chosen.
TEST(ComboBox, AnEditableOneRefusesWhatCp932CannotHoldButTakesItsOwnEntries)
{
    test::ServiceScope services;
    CComboBox combo(CComboBox::Kind::dropDown);
    combo.AddString("한글 Font");
    combo.SetWindowText("Sans 한");
    services.prompt.ExpectText("「😀」", IDOK);
    combo.Combo()->lineEdit()->end(false);
    combo.Combo()->lineEdit()->insert(QStringLiteral("😀"));
    QCoreApplication::processEvents();
    EXPECT_EQ(combo.GetWindowText(), "Sans 한");
    // Choosing the entry replaces the text without a check, so the prompt count below stays at the
    // one from the emoji.
    combo.Combo()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(combo.GetWindowText(), "한글 Font");
    EXPECT_EQ(services.prompt.Problems(), "");
    EXPECT_EQ(services.prompt.Prompts().size(), 1u);
    services.prompt.Reset();
}

TEST(ProgressCtrl, StepsWrapAtTheEnd)
{
    CProgressCtrl bar;
    bar.SetRange32(0, 100);
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetStep(40);
    // StepIt returns the position before the step: 0, then 40. The third step would reach 120 and
    // goes on from the start by the excess over 100.
    EXPECT_EQ(bar.StepIt(), 0);
    EXPECT_EQ(bar.StepIt(), 40);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 20) << "120 wraps to 20";
    // SetPos also returns the old position, but limits 500 to the end of the range instead of
    // wrapping.
    EXPECT_EQ(bar.SetPos(500), 20);
    EXPECT_EQ(bar.GetPos(), 100);
}

TEST(ListControls, ItemDataAndExactSearchWithoutCase)
{
    CComboBox combo;
    CListBox list;
    for (const char* text : {"Ch1", "ch2", "計測"}) {
        combo.AddString(text);
        list.AddString(text);
    }
    struct Row { const char* name; int startAfter; const char* text; int found; };
    // The search begins behind `startAfter` and goes round: after 1 it looks at 2, then finds
    // "Ch1" at 0. With -1 it begins at the top; as a result, -1 means not found.
    const Row rows[] = {
        {"case_folded", -1, "CH2", 1},
        {"japanese", -1, "計測", 2},
        {"wraps_around", 1, "ch1", 0},
        {"prefix_is_not_exact", -1, "Ch", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(combo.FindStringExact(r.startAfter, r.text), r.found);
        EXPECT_EQ(list.FindStringExact(r.startAfter, r.text), r.found);
    }
    combo.SetItemData(2, 499);
    list.SetItemData(1, 1500);
    EXPECT_EQ(combo.GetItemData(2), 499u);
    EXPECT_EQ(list.GetItemData(1), 1500u);
    // An index beyond the three entries fails and also clears the selection.
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), -1);
    // SelectString is content with a beginning, so "ch" finds "Ch1", where the exact search above
    // found nothing for "Ch".
    EXPECT_EQ(combo.SelectString(-1, "ch"), 0);
    // Returns the number of entries left; the later ones move up by one.
    EXPECT_EQ(combo.DeleteString(0), 2);
    EXPECT_EQ(combo.GetLBText(0), "ch2");
}

TEST(WindowPlacement, AChildFrameTakesBackItsNormalRectangle)
{
    uitest::TestApp app;
    uitest::MainFrame* main = app.MakeMainFrame();
    main->Widget()->resize(800, 600);
    main->Widget()->show();
    app.notes->OpenDocumentFile(CString());
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    WINDOWPLACEMENT wp;
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = CRect(10, 20, 310, 220);
    ASSERT_TRUE(child->SetWindowPlacement(&wp));
    WINDOWPLACEMENT back;
    ASSERT_TRUE(child->GetWindowPlacement(&back));
    // The size of the Windows structure: three 4-byte fields, two points of 8 bytes and a
    // rectangle of 16 make 44.
    EXPECT_EQ(back.length, 44u);
    EXPECT_EQ(back.rcNormalPosition, CRect(10, 20, 310, 220));
    EXPECT_EQ(back.showCmd, static_cast<uint32_t>(SW_SHOWNORMAL));
    // The child window must be gone before the main frame that contains it is deleted.
    app.CloseAllDocuments(true);
    uitest::RunDeferredDeletes();
    delete main;
}

} // namespace
