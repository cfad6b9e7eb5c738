#include "framework/core/Numbers.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace fw {

namespace {

locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsNoCase(const char* p, const char* word)
{
    for (; *word; ++p, ++word) {
        if (Lower(*p) != *word)
            return false;
    }
    return true;
}

// The C library reads forms the original runtime did not know.
bool IsForeignNumberForm(const char* text)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    if (*p == '+' || *p == '-')
        ++p;
    return StartsNoCase(p, "0x") || StartsNoCase(p, "inf") || StartsNoCase(p, "nan");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when the digits before the exponent are all zeros: such a zero is
// exact, not a range error.
bool MantissaIsZero(const char* begin, const char* end)
{
    for (const char* p = begin; p < end && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '1' && *p <= '9')
            return false;
    }
    return true;
}

// A control unit's replies carry hundreds of plain decimals a poll, and the
// C library's strtod spends several times what std::from_chars does on
// each. from_chars reads the plain forms correctly rounded, as strtod does;
// whatever it might read differently (white space, a range error, an
// underflow to zero or to a subnormal) is left to strtod. False when the
// text was left.
bool ReadPlainDecimal(const char* text, double& value, const char*& stop)
{
    // from_chars takes a minus but no plus.
    const char* begin = *text == '+' ? text + 1 : text;
    const char* first = *begin == '-' && begin == text ? begin + 1 : begin;
    if (!IsDigit(*first) && *first != '.')
        return false;
    // A hexadecimal form is refused by StrToD, not read as its 0.
    if (first[0] == '0' && (first[1] == 'x' || first[1] == 'X'))
        return false;
    // The number ends at the first character none of its forms holds,
    // so the text is never measured to its end.
    const char* end = first;
    while (IsDigit(*end) || *end == '.' || *end == 'e' || *end == 'E' || *end == '+' || *end == '-')
        ++end;
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc{} || !std::isfinite(v) || std::fpclassify(v) == FP_SUBNORMAL)
        return false;
    if (v == 0.0 && !MantissaIsZero(first, ptr))
        return false;
    value = v;
    stop = ptr;
    return true;
}

} // namespace

double StrToD(const char* text, const char** end)
{
    if (!text) {
        if (end)
            *end = text;
        return 0.0;
    }
    double fast = 0.0;
    const char* read = nullptr;
    if (ReadPlainDecimal(text, fast, read)) {
        if (end)
            *end = read;
        return fast;
    }
    if (IsForeignNumberForm(text)) {
        if (end)
            *end = text;
        return 0.0;
    }
    char* stop = nullptr;
    const double v = strtod_l(text, &stop, CLocale());
    if (end)
        *end = stop;
    return v;
}

double Atof(const char* text)
{
    const int saved = errno;
    const double v = StrToD(text, nullptr);
    errno = saved;
    return v;
}

bool FloatOverflows(double x)
{
    return std::isfinite(x) && std::fabs(x) > static_cast<double>(FLT_MAX);
}

bool FloatUnderflows(double x)
{
    const double a = std::fabs(x);
    return a != 0.0 && a < static_cast<double>(FLT_MIN);
}

bool IsOutsideFloatRange(double x) { return FloatOverflows(x) || FloatUnderflows(x); }

int32_t StrToL32(const char* text, const char** end, int base)
{
    // A base strtoll refuses leaves the end untouched: nothing was read.
    char* stop = const_cast<char*>(text);
    const long long v = strtoll_l(text, &stop, base, CLocale());
    if (end)
        *end = stop;
    if (v > std::numeric_limits<int32_t>::max()) {
        errno = ERANGE;
        return std::numeric_limits<int32_t>::max();
    }
    if (v < std::numeric_limits<int32_t>::min()) {
        errno = ERANGE;
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

uint32_t StrToUL32(const char* text, const char** end, int base)
{
    const char* p = text;
    while (IsSpace(*p))
        ++p;
    const bool negative = *p == '-';
    char* stop = const_cast<char*>(text);
    const int saved = errno;
    errno = 0;
    const unsigned long long raw = strtoull_l(text, &stop, base, CLocale());
    const bool overflow = errno == ERANGE;
    errno = saved;
    if (end)
        *end = stop;
    // strtoull has already negated a leading minus in 64 bits.
    const unsigned long long magnitude = negative ? (0ULL - raw) : raw;
    if (overflow || magnitude > std::numeric_limits<uint32_t>::max()) {
        errno = ERANGE;
        return std::numeric_limits<uint32_t>::max();
    }
    return negative ? static_cast<uint32_t>(0U - static_cast<uint32_t>(magnitude))
                    : static_cast<uint32_t>(magnitude);
}

} // namespace fw
