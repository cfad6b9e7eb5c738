/*
 * Counts each print dialog request and passes it to the matching function if one is set, resetting
 * the application printer on construction and destruction so that settings do not carry over
 * between instances.
 */
#include "framework/ui/testing/ScriptedPrintDialogs.h"

namespace fw::test {

ScriptedPrintDialogs::ScriptedPrintDialogs()
{
    ResetAppPrinter();
}

ScriptedPrintDialogs::~ScriptedPrintDialogs()
{
    ResetAppPrinter();
}

bool ScriptedPrintDialogs::PageSetup(QPrinter& printer, QWidget*)
{
    ++pageSetupCalls;
    return onPageSetup && onPageSetup(printer);
}

bool ScriptedPrintDialogs::Print(QPrinter& printer, CPrintInfo& info, QWidget*)
{
    ++printCalls;
    return onPrint && onPrint(printer, info);
}

void ScriptedPrintDialogs::Preview(QPrintPreviewDialog& dialog)
{
    ++previewCalls;
    if (onPreview)
        onPreview(dialog);
}

} // namespace fw::test
