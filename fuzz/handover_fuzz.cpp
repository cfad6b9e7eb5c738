// What the running instance takes of the bytes a later start sends over
// the hand-over socket: the names to open. A name is never empty and never
// holds a zero byte, no byte of a name is lost or moved to another, and
// names handed over again come out as they were.

#include "fuzz/FuzzTarget.h"

#include "framework/core/HandOverNames.h"

#include <cstdlib>
#include <string_view>

KIV_FUZZ_TARGET(handover_fuzz)
{
    const std::string_view bytes = kivfuzz::AsText(data, size);
    const std::vector<fw::CString> names = fw::SplitHandOverNames(bytes);
    size_t named = 0;
    for (const fw::CString& name : names) {
        if (name.IsEmpty() || name.view().find('\0') != std::string_view::npos)
            std::abort();
        named += name.view().size();
    }
    // Every byte before the last zero byte is a name's or a zero byte.
    const size_t closed = bytes.rfind('\0') == std::string_view::npos ? 0 : bytes.rfind('\0') + 1;
    size_t zeros = 0;
    for (size_t i = 0; i < closed; ++i)
        zeros += bytes[i] == '\0';
    if (named + zeros != closed)
        std::abort();
    if (fw::SplitHandOverNames(fw::JoinHandOverNames(names)) != names)
        std::abort();
    return 0;
}
