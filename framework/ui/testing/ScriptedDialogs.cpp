/*
 * Stands in for the dialog runner and answers each modal dialog from a script chosen by template
 * id. Scripts queued with On are used up first, then the standing one from Every. Unexpected
 * dialogs are recorded as they occur, and Problems adds the queued scripts that were left over.
 */
#include "framework/ui/testing/ScriptedDialogs.h"

#include "framework/core/Services.h"

namespace fw::test {

ScriptedDialogs::ScriptedDialogs() : m_previous(InstallDialogRunner(this))
{
}

ScriptedDialogs::~ScriptedDialogs()
{
    // Puts back the runner found at construction, so nested instances must be destroyed in reverse
    // order.
    InstallDialogRunner(m_previous);
}

ScriptedDialogs& ScriptedDialogs::On(unsigned templateId, Script script)
{
    m_scripts[templateId].push_back(std::move(script));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::Every(unsigned templateId, Script script)
{
    m_every[templateId] = std::move(script);
    return *this;
}

int ScriptedDialogs::RunModal(CDialog& dialog)
{
    const unsigned id = dialog.GetTemplateId();
    m_shown.push_back(id);
    dialog.EnsureBuilt();
    ModalDialogScope scope(dialog);
    dialog.InitDialog();
    // A dialog that ends itself while initialising uses up no script; one queued for it stays and
    // shows up in Problems.
    if (dialog.IsEnded())
        return dialog.GetResult();
    auto it = m_scripts.find(id);
    Script script;
    if (it != m_scripts.end() && !it->second.empty()) {
        // Taken off the queue before it runs, so a script that opens the same template again gets
        // the next one.
        script = std::move(it->second.front());
        it->second.erase(it->second.begin());
    } else if (auto every = m_every.find(id); every != m_every.end()) {
        script = every->second;
    } else {
        m_problems.push_back("unexpected dialog " + std::to_string(id));
        return IDCANCEL;
    }
    // This value stands if the script throws inside Guard before ending the dialog.
    int result = IDCANCEL;
    dialog.Guard([&] { result = script(dialog); });
    return dialog.IsEnded() ? dialog.GetResult() : result;
}

std::string ScriptedDialogs::Problems() const
{
    std::string text;
    for (const auto& p : m_problems)
        text += p + "\n";
    for (const auto& [id, scripts] : m_scripts) {
        if (!scripts.empty())
            text += "dialog " + std::to_string(id) + " never shown\n";
    }
    return text;
}

} // namespace fw::test
