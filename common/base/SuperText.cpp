/*
 * Cuts a text at each marker and keeps empty pieces, so that odd indices are the raised runs:
 * m\super2\super gives "m", "2" and "".
 */
#include "common/base/SuperText.h"

#include <string>

std::vector<fw::CString> SplitSuperscript(const fw::CString& text)
{
    std::vector<fw::CString> pieces;
    const std::string& s = text.str();
    const std::string marker = kSuperMarker;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(marker, start);
        if (at == std::string::npos) {
            pieces.emplace_back(s.substr(start));
            return pieces;
        }
        pieces.emplace_back(s.substr(start, at - start));
        start = at + marker.size();
    }
}
