/*
 * Runs dialogs, modal through DoModal or modeless through Create. Either way the widget and its
 * controls are built first, OnInitDialog then fills them, and the window is shown last. Commands
 * reach OnOK or OnCancel, and EndDialog records the result and closes the window. The Qt runner
 * keeps the running modal dialogs on a shared stack, innermost last, and steps aside for an
 * installed runner.
 */
#include "framework/ui/Dialog.h"

#include "framework/core/Exceptions.h"
#include "framework/core/OptionalSlot.h"
#include "framework/core/Services.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogBuilder.h"
#include "framework/ui/QtText.h"
#include "framework/ui/WndBridge.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace fw {

template <> constexpr const char* kOptionalSlot<IDialogRunner> =
    "the Qt runner shows dialogs where no other is installed";

FW_IMPLEMENT_DYNAMIC(CDialog, CWnd)

FW_BEGIN_COMMANDS(CDialog, CWnd)
    FW_ON_COMMAND(IDOK, &CDialog::OnOK)
    FW_ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
FW_END_COMMANDS

namespace {

// Escape and the window's close button cancel through the route, so that
// a dialog's own OnCancel decides.
class DialogWidget : public WndBridge<QDialog> {
public:
    DialogWidget(CDialog* owner, QWidget* parent) : WndBridge<QDialog>(owner, parent), m_dialog(owner) {}
    void reject() override
    {
        // QDialog::reject is not called, so the window stays open unless the handler ends the
        // dialog.
        m_dialog->Guard([&] { m_dialog->OnCmdMsg(IDCANCEL, CN_COMMAND, nullptr); });
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        reject();
    }
    // Enter presses the default button and Escape cancels wherever the
    // focus is, as in a Windows dialog; the window still sees the key.
    void keyPressEvent(QKeyEvent* e) override
    {
        WndBridge<QDialog>::keyPressEvent(e);
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PressDefaultButton();
            break;
        case Qt::Key_Escape:
            QDialog::keyPressEvent(e);
            break;
        default:
            break;
        }
    }

private:
    void PressDefaultButton()
    {
        for (QPushButton* button : findChildren<QPushButton*>()) {
            // The first default button that is not hidden decides: if it is disabled, Enter
            // presses nothing.
            if (button->isDefault() && !button->isHidden()) {
                if (button->isEnabled())
                    button->click();
                return;
            }
        }
    }

    CDialog* m_dialog;
};

class QtDialogRunner final : public IDialogRunner {
public:
    int RunModal(CDialog& dialog) override
    {
        dialog.EnsureBuilt();
        // Entered before InitDialog, so a message opened during initialisation already finds this
        // dialog on top of the stack.
        ModalDialogScope scope(dialog);
        dialog.InitDialog();
        // OnInitDialog may have called EndDialog already; exec would show a finished dialog.
        if (!dialog.IsEnded())
            dialog.Dialog()->exec();
        return dialog.IsEnded() ? dialog.GetResult() : IDCANCEL;
    }
};

QtDialogRunner g_qtRunner;
std::vector<CDialog*>& Stack()
{
    static std::vector<CDialog*> stack;
    return stack;
}

} // namespace

IDialogRunner& DialogRunner()
{
    IDialogRunner* r = Optional<IDialogRunner>();
    return r ? *r : g_qtRunner;
}

IDialogRunner* InstallDialogRunner(IDialogRunner* runner)
{
    return Install<IDialogRunner>(runner);
}

const std::vector<CDialog*>& ModalDialogs()
{
    return Stack();
}

CDialog* TopModalDialog()
{
    return Stack().empty() ? nullptr : Stack().back();
}

ModalDialogScope::ModalDialogScope(CDialog& dialog)
{
    Stack().push_back(&dialog);
}

ModalDialogScope::~ModalDialogScope()
{
    // Removes the last entry unseen, so scopes must end in the reverse order of their start.
    Stack().pop_back();
}

CDialog::CDialog(unsigned templateId, CWnd* parent) : m_templateId(templateId), m_parent(parent)
{
}

CDialog::~CDialog()
{
    std::erase(Stack(), this);
    // The controls' widgets go with the dialog's widget; their wrappers
    // must not delete them a second time.
    ReleaseControlWidgets();
    DestroyWidgetNow();
}

QDialog* CDialog::Dialog() const
{
    return static_cast<QDialog*>(Widget());
}

void CDialog::EnsureBuilt()
{
    if (m_built)
        return;
    // Set first, so a call from within BuildControls does not build again.
    m_built = true;
    QWidget* parentWidget = m_parent ? m_parent->Widget() : nullptr;
    Attach(new DialogWidget(this, parentWidget));
    DialogBuilder builder(*this, Dialog());
    BuildControls(builder);
}

void CDialog::InitDialog()
{
    if (m_initialized)
        return;
    m_initialized = true;
    Guard([&] { OnInitDialog(); });
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool CDialog::UpdateData(bool save)
{
    CDataExchange dx(this, save);
    // Only a failed field becomes false; other exceptions pass to the caller. Fields saved before
    // the failure keep their new values.
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    // A dialog not yet visible has no loop to end; the runner sees m_ended instead.
    if (Dialog() && Dialog()->isVisible())
        Dialog()->done(result);
}

int CDialog::DoModal()
{
    // Without this reset, a second run would take the earlier end for its own and not show the
    // window.
    m_ended = false;
    m_result = 0;
    return DialogRunner().RunModal(*this);
}

bool CDialog::Create(CWnd* parent)
{
    // Must precede EnsureBuilt, which reads m_parent once to place the widget. A null `parent`
    // keeps the constructor's.
    if (parent)
        m_parent = parent;
    EnsureBuilt();
    InitDialog();
    Dialog()->setModal(false);
    Dialog()->show();
    return true;
}

} // namespace fw
