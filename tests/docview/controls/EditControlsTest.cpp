/*
 * Drives the rich edit, plain edit and IP address controls directly and reads back their text,
 * formats and command states. Superscript markup goes in through SetMarkupWindowText, becomes
 * raised characters in the control and is rebuilt by GetMarkupText, so the cases compare both ends
 * of that trip. Command states are read by handing an update handler a RecordingCmdUI, and the
 * context menu case follows a command from the edit to its owning dialog. The installed clipboard
 * and the menu hook are shared state, so the cases that set them restore or clear them before
 * returning.
 */
#include "docbase/resources/TableCommandIds.h"
#include "docview/controls/ContextMenus.h"
#include "docview/controls/IPAddressCtrl.h"
#include "docview/controls/ZELEdit.h"
#include "docview/controls/ZELRichEditCtrl.h"
#include "framework/core/Clipboard.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/MenuResource.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/Menu.h"
#include "tests/support/ui/DialogFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

class RecordingCmdUI : public fw::CCmdUI {
public:
    void Enable(bool on) override { enabled = on; }
    bool enabled = false;
};

// The probe starts disabled, so a handler that never calls Enable reads the same as one that calls
// Enable(false).
bool Enabled(const std::function<void(fw::CCmdUI*)>& update)
{
    RecordingCmdUI ui;
    ui.enabled = !ui.enabled;
    RecordingCmdUI probe;
    update(&probe);
    return probe.enabled;
}

struct RichEdit {
    RichEdit()
    {
        edit.SetMarkupMode(CZELRichEditCtrl::kMarkupMode);
        CharFormatTwips normal;
        normal.dwMask = CharFormatTwips::CFM_SIZE | CharFormatTwips::CFM_OFFSET;
        normal.yHeight = 180;  // 9 point
        edit.SetDefaultCharFormat(normal);
    }
    fw::CString Markup() const
    {
        fw::CString text;
        edit.GetMarkupText(text);
        return text;
    }
    CharFormatTwips FormatAt(int position)
    {
        // Asking for a format moves the selection, so a caller that then applies a command must
        // select its range again.
        edit.SetSel(position, position + 1);
        return edit.GetSelectionCharFormat();
    }
    CZELRichEditCtrl edit;
};

TEST(ZELRichEditCtrl, MarkupRoundTripsExactly)
{
    // A marker toggles the raised state and needs no delimiter after it: in the third row the
    // letter b is plain text straight after a closing marker.
    const char* const rows[] = {
        "x\\super2\\super+1",
        "kg/mm\\super2\\super",
        "a\\super1\\superb\\super22\\superc\\super333\\superd",
        "\\superA\\super",
        "E=mc\\super2\\super\nF=ma\\super-1\\super",
        "ｻﾝﾌﾟﾙ\\super上付き\\super℃",
        "plain",
    };
    for (const char* markup : rows) {
        SCOPED_TRACE(markup);
        RichEdit r;
        r.edit.SetMarkupWindowText(markup);
        EXPECT_EQ(r.Markup(), markup);
        // And once more through the control.
        const fw::CString again = r.Markup();
        // The second load goes into a control that already holds raised runs, so formatting left
        // over from the first load would show up here.
        r.edit.SetMarkupWindowText(again);
        EXPECT_EQ(r.Markup(), markup);
    }
}

TEST(ZELRichEditCtrl, MarkersBecomeRaisedSmallerCharacters)
{
    RichEdit r;
    r.edit.SetMarkupWindowText("x\\super2\\super+1");
    EXPECT_EQ(r.edit.GetWindowText(), "x2+1");
    const CharFormatTwips x = r.FormatAt(0);
    const CharFormatTwips two = r.FormatAt(1);
    const CharFormatTwips plus = r.FormatAt(2);
    EXPECT_EQ(x.yOffset, 0);
    EXPECT_EQ(x.yHeight, 180);
    EXPECT_EQ(two.yOffset, 36);    // 0.2 x 180
    EXPECT_EQ(two.yHeight, 160);   // 10 x trunc(0.09 x 180 = 16.2)
    EXPECT_EQ(plus.yOffset, 0);
}

TEST(ZELRichEditCtrl, LeadingMarkersChooseTheStartingFormat)
{
    // Two leading markers switch raising on and off again, so A stays normal and the empty pair is
    // not read back. A single one leaves A raised, and reading back adds the closing marker that
    // the input lacked.
    struct Row { const char* name; const char* markup; int32_t offset; const char* readBack; };
    const Row rows[] = {
        {"two_markers", "\\super\\superA", 0, "A"},
        {"one_marker", "\\superA", 36, "\\superA\\super"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RichEdit r;
        r.edit.SetMarkupWindowText(row.markup);
        EXPECT_EQ(r.edit.GetWindowText(), "A");
        EXPECT_EQ(r.FormatAt(0).yOffset, row.offset);
        EXPECT_EQ(r.Markup(), row.readBack);
    }
}

TEST(ZELRichEditCtrl, WithoutMarkupModeTheTextStaysAsItIs)
{
    RichEdit r;
    // Mode 0 replaces the markup mode set by the constructor, and the markers then pass through as
    // ordinary characters in both directions.
    r.edit.SetMarkupMode(0);
    EXPECT_EQ(r.edit.GetMarkupMode(), 0u);
    r.edit.SetMarkupWindowText("x\\super2\\super");
    EXPECT_EQ(r.edit.GetWindowText(), "x\\super2\\super");
    EXPECT_EQ(r.Markup(), "x\\super2\\super");
}

TEST(ZELRichEditCtrl, TheSuperscriptCommandNeedsTheFocus)
{
    RichEdit r;
    r.edit.SetMarkupWindowText("m2");
    r.edit.SetSel(1, 2);
    r.edit.ApplyCharFormat(tablecmd::kSuperscript);
    EXPECT_EQ(r.Markup(), "m2") << "ignored without the focus";
    EXPECT_FALSE(Enabled([&](fw::CCmdUI* ui) { r.edit.UpdateSuperscript(ui); }));

    // The window is destroyed before r and a QWidget deletes its children, so the edit's widget
    // has to be taken out of it on both ways out of this test.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(r.edit.Widget());
    window.show();
    window.activateWindow();
    r.edit.Widget()->setFocus();
    // Showing, activating and focusing take effect through events, so these must run before the
    // focus is checked.
    QApplication::processEvents();
    if (!r.edit.HasKeyboardFocus()) {
        layout->removeWidget(r.edit.Widget());
        r.edit.Widget()->setParent(nullptr);
        GTEST_SKIP() << "this display gives no keyboard focus";
    }
    EXPECT_TRUE(Enabled([&](fw::CCmdUI* ui) { r.edit.UpdateSuperscript(ui); }));
    r.edit.SetSel(1, 2);
    EXPECT_TRUE(r.edit.DoCommand(tablecmd::kSuperscript));
    const CharFormatTwips two = r.FormatAt(1);
    EXPECT_EQ(two.yOffset, 36);
    // The command scales the height directly and gives 162, while loading markup works in whole
    // tens and gives 160 for the same 180.
    EXPECT_EQ(two.yHeight, 162);  // trunc(0.9 x 180)
    EXPECT_EQ(r.Markup(), "m\\super2\\super");
    r.edit.SetSel(1, 2);
    r.edit.ApplyCharFormat(tablecmd::kNormalScript);
    EXPECT_EQ(r.Markup(), "m2");
    layout->removeWidget(r.edit.Widget());
    r.edit.Widget()->setParent(nullptr);
}

TEST(ZELEdit, EditCommandsFollowTheSelectionAndTheClipboard)
{
    fw::MemoryClipboard clipboard;
    // The previous clipboard is kept and reinstalled at the end, because the one installed here is
    // a local variable.
    fw::IClipboard* old = fw::InstallClipboard(&clipboard);
    CZELEdit edit;
    edit.SetWindowText("abcd");
    auto copyCut = [&](fw::CCmdUI* ui) { edit.UpdateCopyCut(ui); };
    auto selectAll = [&](fw::CCmdUI* ui) { edit.UpdateSelectAll(ui); };
    auto paste = [&](fw::CCmdUI* ui) { edit.UpdatePaste(ui); };
    edit.SetSel(1, 1);
    EXPECT_FALSE(Enabled(copyCut));
    EXPECT_TRUE(Enabled(selectAll));
    edit.SetSel(1, 3);
    EXPECT_TRUE(Enabled(copyCut));
    // An end of -1 selects through to the last character.
    edit.SetSel(0, -1);
    EXPECT_FALSE(Enabled(selectAll)) << "everything is selected already";
    EXPECT_FALSE(Enabled(paste));
    clipboard.SetText("x");
    EXPECT_TRUE(Enabled(paste));
    fw::InstallClipboard(old);
}

class EditOwner : public fw::CDialog {
    FW_DECLARE_COMMANDS()
public:
    EditOwner() : fw::CDialog(9003) {}
    void BuildControls(fw::DialogBuilder& b) override
    {
        // The dialog receives ownership of the edit through the unique_ptr, and the returned
        // reference is used only to set the menu id.
        auto& edit = static_cast<CZELEdit&>(b.Custom(1500, std::make_unique<CZELEdit>()));
        edit.m_nMenuId = 9150;
    }
    void OnCopy() { ++copies; }
    int copies = 0;
};

FW_BEGIN_COMMANDS(EditOwner, fw::CDialog)
    FW_ON_COMMAND(57634, &EditOwner::OnCopy)
FW_END_COMMANDS

TEST(ZELEdit, ItsContextMenuSendsCommandsToTheDialog)
{
    using M = fw::MenuResource;
    // The commands sit one level down, inside the first popup of the resource. The hook sees the
    // copy item at position 0, so it is that inner popup which the edit tracks.
    fw::RegisterMenuResource(9150, M::Popup("", {M::Popup("編集", {M::Item("コピー(&C)", 57634)})}));
    EditOwner owner;
    owner.EnsureBuilt();
    fw::CString shown;
    // The hook answers in place of a user's choice: it notes the first item's text and returns the
    // command id as if that item had been picked.
    fw::CMenu::SetTrackHook([&](fw::CMenu& popup) -> unsigned {
        shown = popup.GetMenuString(0, fw::MF_BYPOSITION);
        return 57634;
    });
    owner.GetDlgItem(1500)->OnContextMenu(nullptr, appctl::kKeyboardMenuPoint);
    // The hook captures locals by reference, so it must be cleared before they go out of scope.
    fw::CMenu::SetTrackHook(nullptr);
    EXPECT_EQ(shown, "コピー(&C)");
    EXPECT_EQ(owner.copies, 1);
}

TEST(IpAddressCtrl, HostOrderAddressAndBlankFields)
{
    appctl::CIPAddressCtrl ip;
    // A profile word as the original stored it (signed).
    ip.SetAddress(static_cast<uint32_t>(-1062731519));
    uint32_t address = 0;
    // The return value counts the fields that are filled in. As an unsigned word -1062731519 is
    // 0xC0A80101, which puts 192 in the highest byte.
    EXPECT_EQ(ip.GetAddress(address), 4);
    EXPECT_EQ(address, 0xC0A80101u);
    EXPECT_EQ(ip.Field(0)->text(), "192");
    EXPECT_EQ(ip.Field(3)->text(), "1");
    ip.Field(2)->clear();
    EXPECT_EQ(ip.GetAddress(address), 3);
    EXPECT_EQ(address, 0xC0A80001u);
    ip.ClearAddress();
    EXPECT_TRUE(ip.IsBlank());
}

} // namespace
