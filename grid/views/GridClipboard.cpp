/*
 * Puts one table text on the clipboard in two forms and reads it back, taking the private bytes
 * first and converting plain text otherwise. RefuseGridClipboardText looks for the same two forms,
 * so it questions only text that GetGridClipboardText would have to convert.
 */
#include "grid/views/GridClipboard.h"

#include "framework/core/Clipboard.h"
#include "framework/core/Cp932.h"
#include "framework/ui/Cp932Entry.h"

#include <string>

void SetGridClipboardText(const std::vector<uint8_t>& cp932)
{
    fw::IClipboard& clipboard = fw::Clipboard();
    clipboard.Clear();
    const std::string bytes(cp932.begin(), cp932.end());
    clipboard.SetText(fw::CString(fw::cp932::FromCp932(bytes)));
    clipboard.SetData(kGridTextMime, cp932);
}

bool GetGridClipboardText(std::vector<uint8_t>& cp932)
{
    fw::IClipboard& clipboard = fw::Clipboard();
    if (clipboard.HasFormat(kGridTextMime)) {
        if (auto data = clipboard.GetData(kGridTextMime)) {
            cp932 = std::move(*data);
            return true;
        }
    }
    // The caller's vector is written only on the paths that return true; a false return leaves its
    // old contents.
    if (!clipboard.HasText())
        return false;
    const std::string bytes = fw::cp932::ToCp932(clipboard.GetText().str());
    cp932.assign(bytes.begin(), bytes.end());
    return true;
}

bool RefuseGridClipboardText()
{
    fw::IClipboard& clipboard = fw::Clipboard();
    // The grid's own form was written from cells and holds CP932 already.
    if (clipboard.HasFormat(kGridTextMime) || !clipboard.HasText())
        return false;
    return fw::RefuseUnencodable(clipboard.GetText().view());
}
