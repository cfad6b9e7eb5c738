/*
 * Presents Qt widgets as window-style controls. Each constructor creates a widget and hands it to
 * Attach; where signals are connected, they end in Notify, which sends a code and the control's id
 * to the notify target. Static, edit and button methods do nothing, or return an empty value, when
 * no widget is attached, while combo and list methods need one. The combo and list boxes raise
 * m_programmatic around certain changes of their own, so that these are not reported as the
 * user's.
 */
#include "framework/ui/Controls.h"

#include "framework/ui/Cp932Entry.h"
#include "framework/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace fw {

FW_IMPLEMENT_DYNAMIC(CControl, CWnd)
FW_IMPLEMENT_DYNAMIC(CStatic, CControl)
FW_IMPLEMENT_DYNAMIC(CEdit, CControl)
FW_IMPLEMENT_DYNAMIC(CButton, CControl)
FW_IMPLEMENT_DYNAMIC(CComboBox, CControl)
FW_IMPLEMENT_DYNAMIC(CListBox, CControl)

namespace {

// One past UserRole, which QComboBox uses for an item's user data by default, so the two cannot
// collide.
constexpr int kDataRole = Qt::UserRole + 1;

bool IndexOk(int index, int count)
{
    return index >= 0 && index < count;
}

} // namespace

void CControl::Notify(int code)
{
    // Without a target the notification is dropped. The id is read at each call, so a control may
    // get its id after its signals are connected.
    if (m_notify)
        Guard([&] { m_notify->OnCmdMsg(static_cast<unsigned>(GetDlgCtrlID()), code, nullptr); });
}

// --- CStatic ---------------------------------------------------------------

CStatic::CStatic()
{
    Attach(new QLabel);
}

// The cast is unchecked and relies on the constructor having attached this very type; the
// accessors of the other controls work the same way.
QLabel* CStatic::Label() const { return static_cast<QLabel*>(Widget()); }

void CStatic::SetWindowText(const CString& text)
{
    if (Label())
        Label()->setText(ToQ(text));
}

CString CStatic::GetWindowText() const
{
    return Label() ? FromQ(Label()->text()) : CString();
}

// --- CEdit -----------------------------------------------------------------

CEdit::CEdit()
{
    auto* edit = new QLineEdit;
    edit->setValidator(new Cp932Validator(edit));
    Attach(edit);
    // As on Windows, every change notifies, also one made by the program.
    QObject::connect(edit, &QLineEdit::textChanged, [this] { Notify(EN_CHANGE); });
    // Qt emits textEdited for the user's edits but not for setText, which is what separates
    // EN_USERCHANGE from EN_CHANGE.
    QObject::connect(edit, &QLineEdit::textEdited, [this] { Notify(EN_USERCHANGE); });
    // Qt emits editingFinished on Enter as well as on loss of focus, so EN_KILLFOCUS can arrive
    // while the box still has the focus.
    QObject::connect(edit, &QLineEdit::editingFinished, [this] { Notify(EN_KILLFOCUS); });
}

QLineEdit* CEdit::Line() const { return static_cast<QLineEdit*>(Widget()); }

void CEdit::SetWindowText(const CString& text)
{
    if (!Line())
        return;
    // The validator hears of the program's text before the box takes it. The change signals run
    // inside setText, so afterwards would be too late for their handlers.
    Cp932Validator::AllowProgramText(Line(), ToQ(text));
    Line()->setText(ToQ(text));
}

CString CEdit::GetWindowText() const
{
    return Line() ? FromQ(Line()->text()) : CString();
}

// A negative start removes the selection, and a negative end means the end of the text, so (0, -1)
// selects everything. In "abcde", (2, 99) has its end cut to 5 and selects three characters from
// position 2.
void CEdit::SetSel(int start, int end, bool)
{
    if (!Line())
        return;
    const int length = static_cast<int>(Line()->text().size());
    if (start < 0) {
        Line()->deselect();
        return;
    }
    if (end < 0 || end > length)
        end = length;
    start = std::min(start, length);
    // With start beyond end the length is negative, and Qt then selects backwards: (4, 1) covers
    // positions 1 to 4 and leaves the cursor at 1.
    Line()->setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (!Line())
        return;
    if (Line()->hasSelectedText()) {
        start = Line()->selectionStart();
        end = Line()->selectionEnd();
    } else {
        // With no selection both ends are the cursor position, so equal values mean that nothing
        // is selected.
        start = end = Line()->cursorPosition();
    }
}

// Qt's insert replaces the selection, or inserts at the cursor if there is none, and keeps the
// result only if the validator accepts it.
void CEdit::ReplaceSel(const CString& text, bool)
{
    if (Line())
        Line()->insert(ToQ(text));
}

void CEdit::SetReadOnly(bool readOnly)
{
    if (Line())
        Line()->setReadOnly(readOnly);
}

void CEdit::LimitText(int chars)
{
    // Zero or less restores QLineEdit's default limit of 32767. A limit shorter than the present
    // text cuts the text.
    if (Line())
        Line()->setMaxLength(chars > 0 ? chars : 32767);
}

void CEdit::Cut() { if (Line()) Line()->cut(); }
void CEdit::Copy() { if (Line()) Line()->copy(); }
void CEdit::Paste() { if (Line()) Line()->paste(); }
// With no selection, del removes the character to the right of the cursor.
void CEdit::Clear() { if (Line()) Line()->del(); }
void CEdit::Undo() { if (Line()) Line()->undo(); }

// Acts as if the user had entered the text: setText brings EN_CHANGE if the text differs, and
// EN_USERCHANGE is sent by hand because setText does not emit textEdited.
void CEdit::TypeText(const CString& text)
{
    if (!Line())
        return;
    Cp932Validator::AllowProgramText(Line(), ToQ(text));
    Line()->setText(ToQ(text));
    Notify(EN_USERCHANGE);
}

// --- CButton ---------------------------------------------------------------

CButton::CButton(Kind kind, bool isDefault) : m_kind(kind)
{
    QAbstractButton* button;
    switch (kind) {
    case Kind::check:
        button = new QCheckBox;
        break;
    case Kind::radio:
        button = new QRadioButton;
        break;
    default: {
        auto* push = new QPushButton;
        push->setDefault(isDefault);
        // Qt makes push buttons in a dialog auto-default, so that Enter presses the focused one;
        // this keeps that role for the default button.
        push->setAutoDefault(isDefault);
        button = push;
        break;
    }
    }
    Attach(button);
    // Qt emits clicked for the user's clicks and for click(), but not for setChecked, so SetCheck
    // sends no BN_CLICKED.
    QObject::connect(button, &QAbstractButton::clicked, [this] { Notify(BN_CLICKED); });
}

QAbstractButton* CButton::Button() const { return static_cast<QAbstractButton*>(Widget()); }

void CButton::SetWindowText(const CString& text)
{
    if (Button())
        Button()->setText(ToQ(text));
}

CString CButton::GetWindowText() const
{
    return Button() ? FromQ(Button()->text()) : CString();
}

int CButton::GetCheck() const
{
    // A check box is asked for its state first, because isChecked has no value for the
    // indeterminate state.
    if (auto* box = qobject_cast<QCheckBox*>(Button())) {
        switch (box->checkState()) {
        case Qt::Checked: return BST_CHECKED;
        case Qt::PartiallyChecked: return BST_INDETERMINATE;
        default: return BST_UNCHECKED;
        }
    }
    return Button() && Button()->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check)
{
    if (auto* box = qobject_cast<QCheckBox*>(Button())) {
        // The box stays tristate after this, so the user's later clicks step through three states.
        if (check == BST_INDETERMINATE)
            box->setTristate(true);
        box->setCheckState(check == BST_CHECKED ? Qt::Checked
                           : check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        return;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(Button())) {
        // Radio buttons of a group are exclusive only through their clicks
        // on Windows; the program sets each one itself.
        QButtonGroup* group = radio->group();
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is off
        // while the state is set. Afterwards the group takes over again, or auto-exclusivity if
        // the button has no group.
        if (group)
            group->setExclusive(false);
        radio->setAutoExclusive(false);
        radio->setChecked(check == BST_CHECKED);
        radio->setAutoExclusive(group == nullptr);
        if (group)
            group->setExclusive(true);
    }
}

void CButton::Click()
{
    if (Button() && Button()->isEnabled())
        Button()->click();
}

// --- CComboBox -------------------------------------------------------------

CComboBox::CComboBox(Kind kind)
{
    auto* combo = new QComboBox;
    combo->setEditable(kind == Kind::dropDown);
    if (kind == Kind::dropDown)
        combo->setValidator(new Cp932Validator(combo->lineEdit()));
    Attach(combo);
    // Qt emits activated only for a choice by the user, so this signal needs no m_programmatic
    // check; editTextChanged below also fires for the program's changes and does.
    QObject::connect(combo, &QComboBox::activated, [this] { Notify(CBN_SELCHANGE); });
    if (kind == Kind::dropDown)
        QObject::connect(combo, &QComboBox::editTextChanged, [this] {
            if (!m_programmatic)
                Notify(CBN_EDITCHANGE);
        });
}

QComboBox* CComboBox::Combo() const { return static_cast<QComboBox*>(Widget()); }

int CComboBox::AddString(const CString& text)
{
    Combo()->addItem(ToQ(text));
    return Combo()->count() - 1;
}

int CComboBox::InsertString(int index, const CString& text)
{
    // An index out of range, such as -1, appends the item; the return value is the position really
    // used.
    if (index < 0 || index > Combo()->count())
        index = Combo()->count();
    Combo()->insertItem(index, ToQ(text));
    return index;
}

int CComboBox::DeleteString(int index)
{
    if (!IndexOk(index, Combo()->count()))
        return CB_ERR;
    Combo()->removeItem(index);
    return Combo()->count();
}

void CComboBox::ResetContent()
{
    // Clearing an editable box also empties its edit line, which would otherwise send
    // CBN_EDITCHANGE. The flag is a plain bool, not a counter: a nested setter that clears it
    // would end the outer one's silence too.
    m_programmatic = true;
    Combo()->clear();
    m_programmatic = false;
}

int CComboBox::GetCount() const { return Combo()->count(); }

int CComboBox::GetCurSel() const { return Combo()->currentIndex(); }

int CComboBox::SetCurSel(int index)
{
    m_programmatic = true;
    const bool ok = IndexOk(index, Combo()->count());
    // A bad index clears the selection and returns CB_ERR, so -1 is the way to select nothing.
    Combo()->setCurrentIndex(ok ? index : -1);
    m_programmatic = false;
    return ok ? index : CB_ERR;
}

int CComboBox::GetLBText(int index, CString& text) const
{
    // On a bad index the caller's text stays untouched. The overload below returns an empty string
    // then, which looks the same as an empty item.
    if (!IndexOk(index, Combo()->count()))
        return CB_ERR;
    text = FromQ(Combo()->itemText(index));
    return text.GetLength();
}

CString CComboBox::GetLBText(int index) const
{
    CString text;
    GetLBText(index, text);
    return text;
}

int CComboBox::SetItemData(int index, uintptr_t data)
{
    if (!IndexOk(index, Combo()->count()))
        return CB_ERR;
    Combo()->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
    return 0;
}

uintptr_t CComboBox::GetItemData(int index) const
{
    if (!IndexOk(index, Combo()->count()))
        return static_cast<uintptr_t>(CB_ERR);
    // An item that was never given data yields 0, since an invalid QVariant converts to 0.
    return static_cast<uintptr_t>(Combo()->itemData(index, kDataRole).toULongLong());
}

int CComboBox::FindStringExact(int startAfter, const CString& text) const
{
    const int n = Combo()->count();
    for (int k = 0; k < n; ++k) {
        // The search starts after startAfter and wraps round: with four items and startAfter 2 the
        // order is 3, 0, 1, 2, and -1 starts at the first item. An empty box skips the loop, so n
        // is never zero in the remainder.
        const int i = (startAfter + 1 + k) % n;
        if (FromQ(Combo()->itemText(i)).CompareNoCase(text) == 0)
            return i;
    }
    return CB_ERR;
}

int CComboBox::SelectString(int startAfter, const CString& prefix)
{
    const int n = Combo()->count();
    for (int k = 0; k < n; ++k) {
        const int i = (startAfter + 1 + k) % n;
        const CString item = FromQ(Combo()->itemText(i));
        // Only the item's first characters are compared, without regard to case. An empty prefix
        // therefore matches the first item tried.
        if (item.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            return SetCurSel(i);
    }
    return CB_ERR;
}

void CComboBox::SetWindowText(const CString& text)
{
    m_programmatic = true;
    if (Combo()->isEditable()) {
        Cp932Validator::AllowProgramText(Combo()->lineEdit(), ToQ(text));
        Combo()->setEditText(ToQ(text));
    } else {
        // MatchFixedString compares the whole text without regard to case. If nothing matches,
        // findText gives -1 and the selection is cleared.
        Combo()->setCurrentIndex(Combo()->findText(ToQ(text), Qt::MatchFixedString));
    }
    m_programmatic = false;
}

CString CComboBox::GetWindowText() const
{
    return FromQ(Combo()->currentText());
}

// Stands in for a choice by the user: SetCurSel is silent, so the notification is sent by hand,
// even if the index was bad.
void CComboBox::UserSelect(int index)
{
    SetCurSel(index);
    Notify(CBN_SELCHANGE);
}

// --- CListBox --------------------------------------------------------------

CListBox::CListBox()
{
    auto* list = new QListWidget;
    Attach(list);
    // Unlike the combo box's activated, currentRowChanged also fires for changes made by the
    // program, hence the check of m_programmatic.
    QObject::connect(list, &QListWidget::currentRowChanged, [this] {
        if (!m_programmatic)
            Notify(LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [this] { Notify(LBN_DBLCLK); });
}

QListWidget* CListBox::List() const { return static_cast<QListWidget*>(Widget()); }

int CListBox::AddString(const CString& text)
{
    List()->addItem(ToQ(text));
    return List()->count() - 1;
}

int CListBox::InsertString(int index, const CString& text)
{
    if (index < 0 || index > List()->count())
        index = List()->count();
    List()->insertItem(index, ToQ(text));
    return index;
}

int CListBox::DeleteString(int index)
{
    if (!IndexOk(index, List()->count()))
        return LB_ERR;
    m_programmatic = true;
    // takeItem passes ownership to the caller, so the item must be deleted here. Removing the
    // current row moves the selection, which the flag keeps quiet.
    delete List()->takeItem(index);
    m_programmatic = false;
    return List()->count();
}

void CListBox::ResetContent()
{
    m_programmatic = true;
    List()->clear();
    m_programmatic = false;
}

int CListBox::GetCount() const { return List()->count(); }

int CListBox::GetCurSel() const { return List()->currentRow(); }

int CListBox::SetCurSel(int index)
{
    m_programmatic = true;
    const bool ok = IndexOk(index, List()->count());
    // Row -1 leaves no current row, so a bad index clears the selection as well as returning
    // LB_ERR.
    List()->setCurrentRow(ok ? index : -1);
    m_programmatic = false;
    return ok ? index : LB_ERR;
}

int CListBox::GetText(int index, CString& text) const
{
    if (!IndexOk(index, List()->count()))
        return LB_ERR;
    text = FromQ(List()->item(index)->text());
    return text.GetLength();
}

int CListBox::SetItemData(int index, uintptr_t data)
{
    if (!IndexOk(index, List()->count()))
        return LB_ERR;
    List()->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

uintptr_t CListBox::GetItemData(int index) const
{
    if (!IndexOk(index, List()->count()))
        return static_cast<uintptr_t>(LB_ERR);
    return static_cast<uintptr_t>(List()->item(index)->data(kDataRole).toULongLong());
}

int CListBox::FindStringExact(int startAfter, const CString& text) const
{
    const int n = List()->count();
    for (int k = 0; k < n; ++k) {
        // Wraps round as in the combo box: with three items and startAfter 0 the order is 1, 2, 0,
        // so the starting item is tried last.
        const int i = (startAfter + 1 + k) % n;
        if (FromQ(List()->item(i)->text()).CompareNoCase(text) == 0)
            return i;
    }
    return LB_ERR;
}

void CListBox::UserSelect(int index)
{
    // The flag mutes the row change inside SetCurSel, so the target hears exactly one
    // LBN_SELCHANGE, also when the row was already current.
    SetCurSel(index);
    Notify(LBN_SELCHANGE);
}

} // namespace fw
