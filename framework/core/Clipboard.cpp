/*
 * Hands callers the installed clipboard service or, while none is installed, one shared in-memory
 * clipboard, so Clipboard() has a reference to return either way.
 */
#include "framework/core/Clipboard.h"

#include "framework/core/OptionalSlot.h"

namespace fw {

template <> constexpr const char* kOptionalSlot<IClipboard> =
    "the desktop's clipboard serves where no other is installed";

namespace {

MemoryClipboard& DefaultClipboard()
{
    static MemoryClipboard clipboard;
    return clipboard;
}

} // namespace

CString MemoryClipboard::GetText()
{
    // No text on the clipboard gives the empty string, just as a stored empty text does; HasText
    // tells the two apart.
    const auto it = m_data.find("text/plain");
    return it == m_data.end() ? CString() : CString(std::string(it->second.begin(), it->second.end()));
}

std::optional<std::vector<uint8_t>> MemoryClipboard::GetData(const std::string& mime)
{
    const auto it = m_data.find(mime);
    if (it == m_data.end())
        return std::nullopt;
    return it->second;
}

IClipboard& Clipboard()
{
    IClipboard* c = Optional<IClipboard>();
    return c ? *c : DefaultClipboard();
}

IClipboard* InstallClipboard(IClipboard* clipboard)
{
    return Install<IClipboard>(clipboard);
}

} // namespace fw
