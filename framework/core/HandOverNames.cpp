/*
 * Turns a list of names into one run of bytes and back; empty names are written but dropped on
 * reading, so the list can come back shorter.
 */
#include "framework/core/HandOverNames.h"

namespace fw {

std::string JoinHandOverNames(const std::vector<CString>& names)
{
    std::string bytes;
    for (const CString& name : names) {
        bytes += name.str();
        bytes += '\0';
    }
    return bytes;
}

std::vector<CString> SplitHandOverNames(std::string_view bytes)
{
    std::vector<CString> names;
    size_t start = 0;
    for (size_t end = bytes.find('\0'); end != std::string_view::npos; end = bytes.find('\0', start)) {
        // For the bytes a, zero, zero, b only "a" comes back: the second name is empty and "b" was
        // not closed.
        if (end > start)
            names.emplace_back(std::string(bytes.substr(start, end - start)));
        start = end + 1;
    }
    return names;
}

} // namespace fw
