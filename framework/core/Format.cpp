/*
 * Builds printf-style text from a format string and an array of arguments tagged with their real
 * kind. AppendFormatted copies literal text, lets ParseSpec read each conversion into a Spec, and
 * passes the next argument to the Convert function for its family, which checks the kind before
 * printing. One Cursor serves both parser and converters, so '*' widths and values come from the
 * same list in order. Any mismatch ends in Fail, a std::logic_error; text appended before the
 * throw stays in the output. MulDiv is a separate integer helper.
 */
#include "framework/core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace fw {

namespace detail {

namespace {

// One parsed conversion. For width and precision, -1 means not given, which differs from 0: "%.0f"
// prints no decimals, while a missing precision means six.
struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = -1;
    int precision = -1;
    int shortBytes = 0;  // 2 for h, 1 for hh
    char conv = 0;
};

// Being noreturn, it can end a function that must return a reference or an int, as NextInt does.
[[noreturn]] void Fail(const char* fmt, const char* what)
{
    throw std::logic_error(std::string("Format(\"") + (fmt ? fmt : "") + "\"): " + what);
}

// Walks the caller's argument array once, front to back. It holds pointers only, so the format and
// the array must outlive it.
class Cursor {
public:
    Cursor(const char* fmt, const FormatArg* args, size_t count) : m_fmt(fmt), m_args(args), m_count(count) {}

    // `what` is the error text used when the list has run out.
    const FormatArg& Next(const char* what)
    {
        if (m_used >= m_count)
            Fail(m_fmt, what);
        return m_args[m_used++];
    }

    // Takes the value for a '*'. It advances the same position as the value arguments, so a width
    // argument stands before the value it applies to.
    int NextInt()
    {
        const FormatArg& a = Next("missing argument for '*'");
        if (a.kind == FormatArg::Kind::Signed)
            return static_cast<int>(a.i);
        if (a.kind == FormatArg::Kind::Unsigned)
            return static_cast<int>(a.u);
        Fail(m_fmt, "'*' needs an integer argument");
    }

    // Surplus arguments are an error here, whereas printf ignores them.
    void CheckAllUsed() const
    {
        if (m_used != m_count)
            Fail(m_fmt, "more arguments than conversions");
    }

    const char* Fmt() const { return m_fmt; }

private:
    const char* m_fmt;
    const FormatArg* m_args;
    size_t m_count;
    size_t m_used = 0;
};

// The digits of a width or precision; a count beyond int is a broken format.
int ParseCount(const char*& p, const Cursor& cur)
{
    int n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Tested before multiplying so that n cannot overflow. With n = 214748364 a further 7
        // gives exactly 2147483647 and passes; a further 8 is refused.
        if (n > (std::numeric_limits<int>::max() - (*p - '0')) / 10)
            Fail(cur.Fmt(), "width or precision too large");
        n = n * 10 + (*p - '0');
    }
    // Without digits the count is 0, so "%.f" means precision 0, as in C.
    return n;
}

// Reads flags, width, precision and length of one conversion; `p` points
// after the '%' and is left after the conversion character.
Spec ParseSpec(const char*& p, Cursor& cur)
{
    Spec s;
    // A '0' met here is a flag, not the start of the width: "%08d" sets zero, and then 8 is read
    // as the width.
    for (;; ++p) {
        if (*p == '-') s.left = true;
        else if (*p == '+') s.plus = true;
        else if (*p == ' ') s.space = true;
        else if (*p == '#') s.alt = true;
        else if (*p == '0') s.zero = true;
        else if (*p == '\'') {}  // grouping is locale text; not used
        else break;
    }
    if (*p == '*') {
        ++p;
        s.width = cur.NextInt();
        // A negative '*' width means left-aligned with the absolute width, as in C: -6 acts like
        // "%-6d". The smallest int has no positive counterpart, so it becomes 0.
        if (s.width < 0) {
            s.left = true;
            s.width = s.width == std::numeric_limits<int>::min() ? 0 : -s.width;
        }
    } else if (*p >= '0' && *p <= '9') {
        s.width = ParseCount(p, cur);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            s.precision = cur.NextInt();
            // A negative '*' precision counts as not given.
            if (s.precision < 0)
                s.precision = -1;
        } else {
            s.precision = ParseCount(p, cur);
        }
    }
    // The longer spellings must be tested first. Were 'I' taken alone in "%I64d", the '6' would
    // become the conversion character. Sizes other than h and hh are skipped because the argument
    // already knows its own width.
    for (;;) {
        if (p[0] == 'h' && p[1] == 'h') { s.shortBytes = 1; p += 2; }
        else if (*p == 'h') { s.shortBytes = 2; ++p; }
        else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') p += 3;
        else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') p += 3;
        else if (*p == 'I' || *p == 'l' || *p == 'L' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'q') ++p;
        else break;
    }
    s.conv = *p;
    // Stops before stepping over the terminator, so the scan never leaves the string.
    if (s.conv == '\0')
        Fail(cur.Fmt(), "incomplete conversion at the end");
    ++p;
    return s;
}

// Rebuilds the flags for snprintf. Floating conversions leave out the '0' because Pad adds the
// zeros after the exponent has been widened.
std::string Flags(const Spec& s, bool withZero)
{
    std::string f = "%";
    if (s.left) f += '-';
    if (s.plus) f += '+';
    if (s.space) f += ' ';
    if (s.alt) f += '#';
    if (withZero && s.zero) f += '0';
    return f;
}

// `cfmt` must hold exactly one conversion that fits the type of `value`, since snprintf cannot
// check it; the callers build it that way.
std::string PrintfOne(const std::string& cfmt, auto value)
{
    char buf[128];
    const int n = std::snprintf(buf, sizeof buf, cfmt.c_str(), value);
    if (n < 0)
        throw std::logic_error("Format: conversion failed");
    // n excludes the terminator, so 127 characters still fit the buffer. Longer results are
    // printed again into a string of the size just learned, whose extra byte for the NUL is then
    // cut off.
    if (static_cast<size_t>(n) < sizeof buf)
        return std::string(buf, static_cast<size_t>(n));
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), cfmt.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return big;
}

// Fills `body` to the width, counted in bytes; a longer body is never cut. Left alignment wins
// over the zero flag.
void Pad(std::string& out, std::string body, const Spec& s, bool zeroAllowed)
{
    const size_t width = s.width > 0 ? static_cast<size_t>(s.width) : 0;
    if (body.size() >= width) {
        out += body;
        return;
    }
    const size_t fill = width - body.size();
    if (s.left) {
        out += body;
        out.append(fill, ' ');
    } else if (zeroAllowed && s.zero) {
        // Zeros go between the sign and the digits: "-1.5" with width 7 becomes "-0001.5".
        size_t signLen = (!body.empty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
        out.append(body, 0, signLen);
        out.append(fill, '0');
        out.append(body, signLen);
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

// Reads the argument as signed at its own width first, then narrows it for h or hh. A uint32_t
// 0xFFFFFFFF gives -1, and 70000 under %hd gives 4464.
int64_t SignedValue(const FormatArg& a, int shortBytes)
{
    int64_t v;
    if (a.kind == FormatArg::Kind::Signed) {
        v = a.i;
    } else {
        switch (a.bytes) {
        case 1: v = static_cast<int8_t>(a.u); break;
        case 2: v = static_cast<int16_t>(a.u); break;
        case 4: v = static_cast<int32_t>(a.u); break;
        default: v = static_cast<int64_t>(a.u); break;
        }
    }
    if (shortBytes == 2) v = static_cast<int16_t>(v);
    if (shortBytes == 1) v = static_cast<int8_t>(v);
    return v;
}

// Signed arguments are stored sign-extended to 64 bits, so the bits above the argument's width
// must be masked off: an int32_t -1 becomes 0xFFFFFFFF, not sixteen f digits.
uint64_t UnsignedValue(const FormatArg& a, int shortBytes)
{
    uint64_t v = a.kind == FormatArg::Kind::Unsigned ? a.u : static_cast<uint64_t>(a.i);
    const int bytes = shortBytes ? shortBytes : a.bytes;
    // Shifting a 64-bit value by 64 is undefined, so 8-byte values skip the mask.
    if (bytes < 8)
        v &= (uint64_t{1} << (8 * bytes)) - 1;
    return v;
}

// bool, char and enum values also count, since MakeFormatArg tags them as integers.
bool IsInteger(const FormatArg& a)
{
    return a.kind == FormatArg::Kind::Signed || a.kind == FormatArg::Kind::Unsigned;
}

// Leaves width, precision and zero padding to snprintf by rebuilding the conversion with "ll":
// "%-6hd" becomes "%-6lld", with the h already applied to the value.
void ConvertInteger(std::string& out, const Spec& s, const FormatArg& a, const char* fmt)
{
    if (!IsInteger(a))
        Fail(fmt, "integer conversion needs an integer argument");
    std::string cfmt = Flags(s, true);
    // A width of 0 adds only a '0' flag with no width behind it, which changes nothing.
    if (s.width >= 0) cfmt += std::to_string(s.width);
    if (s.precision >= 0) cfmt += "." + std::to_string(s.precision);
    cfmt += "ll";
    cfmt += s.conv;
    // The cast has to agree with the conversion: long long for d and i, unsigned long long for u,
    // x, X and o.
    if (s.conv == 'd' || s.conv == 'i')
        out += PrintfOne(cfmt, static_cast<long long>(SignedValue(a, s.shortBytes)));
    else
        out += PrintfOne(cfmt, static_cast<unsigned long long>(UnsignedValue(a, s.shortBytes)));
}

// to_chars prints the digits printf prints (C locale), several times faster:
// long text exports spend most of their time here. Only the plain lower-case
// forms of finite values take this road; the rest goes through printf.
bool AppendPlainFloat(std::string& out, const Spec& s, double value)
{
    // to_chars has no counterpart to these flags. Left alignment and zero fill need no exclusion
    // because Pad does them.
    if (s.plus || s.space || s.alt || !std::isfinite(value))
        return false;
    std::chars_format form;
    switch (s.conv) {
    case 'f': form = std::chars_format::fixed; break;
    case 'e': form = std::chars_format::scientific; break;
    case 'g': form = std::chars_format::general; break;
    default: return false;
    }
    // The largest double in fixed form with six decimals takes 317 characters with its sign. When
    // a higher precision overruns the buffer, to_chars reports an error and the caller falls back
    // to printf.
    char buf[400];
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, form, s.precision < 0 ? 6 : s.precision);
    if (error != std::errc())
        return false;
    std::string_view body(buf, static_cast<size_t>(end - buf));
    // The commonest case, %f without a width, avoids building a temporary string.
    if (s.width <= 0 && s.conv == 'f') {
        out.append(body);
        return true;
    }
    // The exponent is widened before padding so that the width covers the final text: 1250 under
    // "%10.2e" is "1.25e+003" with one space in front.
    Pad(out, s.conv == 'f' ? std::string(body) : WidenExponent(body), s, true);
    return true;
}

void ConvertFloating(std::string& out, const Spec& s, const FormatArg& a, const char* fmt)
{
    // Integers are refused rather than converted; the caller must cast them.
    if (a.kind != FormatArg::Kind::Floating)
        Fail(fmt, "floating conversion needs a floating-point argument");
    if (AppendPlainFloat(out, s, a.d))
        return;
    // The width is left out here and applied by Pad, since the body may still grow by an exponent
    // digit.
    std::string cfmt = Flags(s, false);
    if (s.precision >= 0) cfmt += "." + std::to_string(s.precision);
    cfmt += s.conv;
    std::string body = PrintfOne(cfmt, a.d);
    // The a and A forms must not be widened: their exponent letter is p, and an 'e' in them is a
    // hex digit.
    if (s.conv == 'e' || s.conv == 'E' || s.conv == 'g' || s.conv == 'G')
        body = WidenExponent(body);
    // Infinity and NaN are padded with spaces even under the zero flag.
    Pad(out, std::move(body), s, std::isfinite(a.d));
}

void ConvertText(std::string& out, const Spec& s, const FormatArg& a, const char* fmt)
{
    if (a.kind != FormatArg::Kind::Text)
        Fail(fmt, "%s needs a text argument");
    // The text may lack a terminator, so its stored length rules. Precision can only shorten it,
    // and counts bytes.
    size_t n = a.len;
    if (s.precision >= 0 && static_cast<size_t>(s.precision) < n)
        n = static_cast<size_t>(s.precision);
    Pad(out, std::string(a.s, n), s, false);
}

void ConvertChar(std::string& out, const Spec& s, const FormatArg& a, const char* fmt)
{
    if (!IsInteger(a))
        Fail(fmt, "%c needs a character argument");
    // Only the low byte is kept; a value of 0 puts a NUL byte into the output.
    const char ch = static_cast<char>(a.kind == FormatArg::Kind::Signed ? a.i : static_cast<int64_t>(a.u));
    Pad(out, std::string(1, ch), s, false);
}

void ConvertPointer(std::string& out, const Spec& s, const FormatArg& a, const char* fmt)
{
    // A char pointer is tagged as Text and is refused here; cast it to const void* to print its
    // address.
    if (a.kind != FormatArg::Kind::Pointer)
        Fail(fmt, "%p needs a pointer argument");
    // The original runtime's form: all hex digits, upper case, no prefix.
    Pad(out, PrintfOne("%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.p))), s, false);
}

} // namespace

// Pads the exponent digits to three and keeps everything else: "1.25e+03" becomes "1.25e+003",
// while "1e+300" stays as it is. Text without an exponent comes back unchanged.
std::string WidenExponent(std::string_view number)
{
    const size_t e = number.find_first_of("eE");
    if (e == std::string_view::npos || e + 1 >= number.size())
        return std::string(number);
    size_t digits = e + 1;
    if (number[digits] == '+' || number[digits] == '-')
        ++digits;
    size_t end = digits;
    while (end < number.size() && number[end] >= '0' && number[end] <= '9')
        ++end;
    std::string out(number.substr(0, digits));
    if (end - digits < 3)
        out.append(3 - (end - digits), '0');
    out.append(number.substr(digits));
    return out;
}

void AppendFormatted(std::string& out, const char* fmt, const FormatArg* args, size_t count)
{
    if (!fmt)
        throw std::logic_error("Format: null format");
    Cursor cur(fmt, args, count);
    const char* p = fmt;
    while (*p) {
        const char* pct = p;
        while (*pct && *pct != '%')
            ++pct;
        out.append(p, pct);
        if (!*pct)
            break;
        p = pct + 1;
        // Only an immediate "%%" prints a percent sign; "%5%" goes through ParseSpec and is
        // rejected as unsupported.
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        // Must run before the value is fetched, because it takes the '*' arguments: "%*d" with 5
        // and 42 uses 5 as the width and prints 42.
        const Spec s = ParseSpec(p, cur);
        switch (s.conv) {
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
            ConvertInteger(out, s, cur.Next("missing argument"), fmt);
            break;
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
            ConvertFloating(out, s, cur.Next("missing argument"), fmt);
            break;
        case 's':
            ConvertText(out, s, cur.Next("missing argument"), fmt);
            break;
        case 'c':
            ConvertChar(out, s, cur.Next("missing argument"), fmt);
            break;
        case 'p':
            ConvertPointer(out, s, cur.Next("missing argument"), fmt);
            break;
        default:
            Fail(fmt, "unsupported conversion");
        }
    }
    cur.CheckAllUsed();
}

} // namespace detail

int MulDiv(int a, int b, int c)
{
    // -1 is also a possible true result, so callers cannot tell an error from a quotient of -1.
    if (c == 0)
        return -1;
    // The product of two ints fits in 64 bits, and widening before negation keeps the smallest int
    // valid as well.
    const int64_t p = static_cast<int64_t>(a) * b;
    const int64_t ap = p < 0 ? -p : p;
    const int64_t ac = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t q = ap / ac;
    // Rounding works on magnitudes and the sign follows later, so halves move away from zero: -5 *
    // 1 / 2 gives 2 remainder 1, then 3, then -3.
    if (2 * (ap % ac) >= ac)
        ++q;
    const int64_t r = ((p < 0) != (c < 0)) ? -q : q;
    // A quotient outside int also answers -1, for instance the largest int times 2 divided by 1.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(r);
}

} // namespace fw
