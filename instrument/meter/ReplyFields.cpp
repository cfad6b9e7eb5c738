/*
 * Walks the reply once from left to right, one number per pass, and judges the count only after
 * the last field.
 */
#include "instrument/meter/ReplyFields.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

bool ParseIntFields(const fw::CString& reply, size_t least, size_t most, std::vector<int>& values)
{
    values.clear();
    const char* p = reply.c_str();
    for (;;) {
        while (*p == ' ')
            ++p;
        // strtol would skip tabs and line breaks by itself, so a digit is demanded right here;
        // "1,,2" and "1,\n2" both fail.
        const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
        if (!std::isdigit(static_cast<unsigned char>(*digits)))
            return false;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        if (errno != 0 || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        values.push_back(static_cast<int>(v));
        p = end;
        while (*p == ' ')
            ++p;
        if (*p != ',')
            break;
        ++p;
    }
    while (*p == ' ' || *p == '\r' || *p == '\n')
        ++p;
    // On false, values may still hold the numbers parsed so far.
    return *p == '\0' && values.size() >= least && values.size() <= most;
}
