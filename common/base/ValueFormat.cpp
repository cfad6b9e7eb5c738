#include "common/base/ValueFormat.h"

#include "common/base/ValueParse.h"
#include "framework/core/DateTime.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

namespace {

const char* DatePattern(int16_t code)
{
    switch (code) {
    case 100: case 111: return "%y/%m/%d %H:%M:%S";
    case 101: case 112: return "%m/%d/%y %H:%M:%S";
    case 102: return "%H:%M:%S";
    case 103: return "%y/%m/%d";
    case 104: return "%m/%d";
    case 105: return "%m/%d %H";
    case 106: return "%H:%M";
    case 107: case 113: return "%Y/%m/%d %H:%M:%S";
    case 108: return "%Y%m%d%H%M";
    case 109: case 114: return "%m/%d/%Y %H:%M:%S";
    case 110: return "%m/%d/%y";
    default: return nullptr;
    }
}

bool HasHundredths(int16_t code) { return code >= 111 && code <= 114; }

constexpr double kSecondsPerDay = 86400.0;

// The date moved to a whole second and the hundredths of the second it
// held. A fraction that rounds to a full hundred hundredths (0.995 on)
// counts as the next second, so 12:00:01.997 shows as 12:00:02.00 and
// never as 12:00:01.00. The arithmetic runs on the continuous day count so
// that dates before 1899-12-30, whose OLE values are negative, move forward
// in time too.
double SplitHundredths(double value, int& hundredths)
{
    const double days = fw::OleDateToLinear(value);
    const double timeOfDay = days - std::floor(days);
    const double secondsOfDay = timeOfDay * kSecondsPerDay;
    const double fraction = secondsOfDay - std::floor(secondsOfDay);
    const int rounded = static_cast<int>(std::floor(fraction * 100.0 + 0.5));
    if (rounded >= 100) {
        hundredths = 0;
        return fw::LinearToOleDate(days + (1.0 - fraction) / kSecondsPerDay);
    }
    hundredths = rounded;
    return fw::LinearToOleDate(days - fraction / kSecondsPerDay);
}

// Empty for a date outside the calendar (years 100..9999).
void FormatDate(double value, int16_t code, fw::CString& out)
{
    if (!HasHundredths(code)) {
        out = fw::COleDateTime(value).Format(DatePattern(code));
        return;
    }
    int hundredths = 0;
    const double whole = SplitHundredths(value, hundredths);
    out = fw::COleDateTime(whole).Format(DatePattern(code));
    if (!out.IsEmpty())
        out.AppendFormat(".%02d", hundredths);
}

// Exponent forms print tiny magnitudes (rounding noise around zero) as 0.
double ZeroBelowEpsilon(double value)
{
    return std::fabs(value) < DBL_EPSILON ? 0.0 : value;
}

// "-0", "-0.00": what remains of a negative value too small for the decimals shown.
bool IsNegativeZeroText(const fw::CString& text)
{
    const std::string& s = text.str();
    return s.size() > 1 && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos;
}

// Whether the digits of a number text (after its sign) are all zeros, up
// to an exponent: "0", "0.000", "0.00e+00".
bool IsZeroText(const char* p, const char* last)
{
    for (; p != last && *p != 'e'; ++p)
        if (*p != '0' && *p != '.')
            return false;
    return true;
}

constexpr uint64_t kPowersOfTen[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                     100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                                     1000000000000ull, 10000000000000ull, 100000000000000ull,
                                     1000000000000000ull};

// The `width` last decimal digits of `digits`, leading zeros kept, at `at`.
char* PutDigits(char* at, uint64_t digits, int width)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    char* const end = at + width;
    char* p = end;
    for (; p - at >= 2; digits /= 100) {
        p -= 2;
        std::memcpy(p, kPairs + 2 * (digits % 100), 2);
    }
    if (p != at)
        *at = static_cast<char>('0' + digits % 10);
    return end;
}

// "%.*f" of a finite value below 2^52 whose decimals shown, as a whole
// number, fit 64 bits; null for any other, which to_chars writes. The
// value is m * 2^-s exactly: m * 10^decimals (below 2^103) shifted right
// by s, rounded half to even on the exact remainder as printf rounds, is
// the number shown. A few times faster than to_chars, whose fixed form
// serves every magnitude: a value list of measured channels is mostly
// such numbers. A zero shows no sign.
char* PutFixed(char* at, double value, int decimals)
{
    if (decimals < 0 || decimals >= static_cast<int>(std::size(kPowersOfTen)))
        return nullptr;
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
    if (biased != 0)
        mantissa |= uint64_t{1} << 52;
    const int shift = 1075 - std::max(biased, 1);
    if (shift <= 0 || biased == 0x7ff)
        return nullptr;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];
    uint64_t shown = 0;
    // Below 2^-75 the value shows as zero at any decimals.
    if (shift < 128) {
        unsigned __int128 whole = scaled >> shift;
        const unsigned __int128 rest = scaled - (whole << shift);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (whole & 1) != 0))
            ++whole;
        if (whole >> 64)
            return nullptr;
        shown = static_cast<uint64_t>(whole);
    }
    if ((bits >> 63) != 0 && shown != 0)
        *at++ = '-';
    const uint64_t unit = kPowersOfTen[decimals];
    at = std::to_chars(at, at + 20, shown / unit).ptr;
    if (decimals == 0)
        return at;
    *at++ = '.';
    return PutDigits(at, shown % unit, decimals);
}

// printf's "%.*f", "%.*e" or "%.*g" of a finite value, exponents widened
// to three digits, appended straight to `text`.
void AppendNumber(double value, CNumberForm form, std::string& text)
{
    char buffer[kNumberTextRoom];
    text.append(buffer, static_cast<size_t>(PutNumber(buffer, value, form) - buffer));
}

} // namespace

CNumberForm NumberFormOf(int16_t code)
{
    if (code >= 0 && code <= 15)
        return {std::chars_format::fixed, code, true};
    if (code > kFormatExponentBase && code <= kFormatExponentBase + 7)
        return {std::chars_format::scientific, code - kFormatExponentBase, true};
    if (code == kFormatGeneral18)
        return {std::chars_format::general, 18, true};
    if (code >= kFormatDateFirst && code <= kFormatDateLast)
        return {std::chars_format::general, 0, false};
    return {std::chars_format::general, 6, true};
}

char* PutNumber(char* at, double value, CNumberForm form)
{
    // Written where the caller keeps its cells, so that an export copies
    // each number once; reading a pattern per value would cost more than
    // the digits.
    if (form.form == std::chars_format::fixed)
        if (char* end = PutFixed(at, value, form.precision))
            return end;
    const auto [end, error] = std::to_chars(at, at + kNumberTextRoom - 1, value, form.form, form.precision);
    if (error != std::errc())
        return at;
    char* last = end;
    // A zero has no sign: a mean of symmetric values (a few ulps below
    // zero) or a negative zero would show "-0".
    if (*at == '-' && IsZeroText(at + 1, last)) {
        std::memmove(at, at + 1, static_cast<size_t>(last - at - 1));
        --last;
    }
    // "e+dd": one leading zero makes the three digits of the original
    // runtime.
    if (form.form != std::chars_format::fixed && last - at >= 4 && last[-4] == 'e') {
        last[0] = last[-1];
        last[-1] = last[-2];
        last[-2] = '0';
        ++last;
    }
    return last;
}

void FormatDataValue(double value, int16_t code, fw::CString& out)
{
    out.Empty();
    AppendDataValue(value, code, out.str());
}

void AppendDataValue(double value, int16_t code, std::string& out)
{
    if (!std::isfinite(value))
        return;
    const CNumberForm form = NumberFormOf(code);
    if (form.number) {
        AppendNumber(value, form, out);
        return;
    }
    fw::CString date;
    FormatDate(value, code, date);
    out.append(date.view());
}

void FormatGeneral(double value, fw::CString& out, int precision)
{
    out.Empty();
    if (!std::isfinite(value))
        return;
    if (precision == 6)
        out.Format("%g", value);
    else
        out.Format("%.*g", precision, value);
}

void FormatPrecision(double value, const char* pattern, int16_t precision, fw::CString& out)
{
    out.Empty();
    if (!std::isfinite(value) || !pattern)
        return;
    out.Format(pattern, static_cast<int>(precision), value);
}

void FormatExponent(double value, int precision, fw::CString& out)
{
    out.Format("%.*e", precision, ZeroBelowEpsilon(value));
}

void RoundToDecimals(double value, int16_t decimals, fw::CString& out)
{
    if (decimals > 0 && std::fabs(value) < 5.0 * std::pow(10.0, -(decimals + 1)))
        value = 0.0;
    out.Format("%.*f", static_cast<int>(decimals), value);
    // Also for 0 and negative counts, which the threshold above leaves out.
    if (IsNegativeZeroText(out))
        out.Delete(0);
}

void FormatTimeStamp(uint32_t seconds, int16_t code, fw::CString& out)
{
    if (code < kFormatDateFirst || code > 108) {
        FormatDataValue(static_cast<double>(seconds), code, out);
        return;
    }
    const time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    char buffer[256];
    if (!localtime_r(&t, &local) || std::strftime(buffer, sizeof buffer, DatePattern(code), &local) == 0) {
        out.Empty();
        return;
    }
    out = buffer;
}

int16_t TrimDecimalZeros(fw::CString& text)
{
    const int point = text.Find('.');
    if (point < 0)
        return 0;
    const std::string& s = text.str();
    int lastNonZero = point;
    int i = point + 1;
    for (; i < text.GetLength() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (s[i] != '0')
            lastNonZero = i;
    text.Delete(lastNonZero + 1, i - lastNonZero - 1);
    if (lastNonZero == point)
        text.Delete(point);
    return static_cast<int16_t>(lastNonZero - point);
}

int16_t TrimMantissaZeros(fw::CString& text)
{
    const int e = text.FindOneOf("eE");
    if (e < 0)
        return 0;
    const int point = text.Find('.');
    if (point < 0 || point > e)
        return 0;
    const std::string& s = text.str();
    int last = e - 1;
    while (last > point && s[last] == '0')
        --last;
    const int kept = last - point;
    // Cut the zeros, and the point when no decimal is left.
    const int cutFrom = kept == 0 ? point : last + 1;
    text.Delete(cutFrom, e - cutFrom);
    return static_cast<int16_t>(kept);
}

int16_t GetSignificantDigits(double value)
{
    fw::CString text;
    FormatExponent(value, 6, text);
    return TrimMantissaZeros(text);
}

int16_t CountRoundedDecimals(double value)
{
    fw::CString text;
    RoundToDecimals(value, 6, text);
    return TrimDecimalZeros(text);
}

int16_t CountDecimalPlaces(double value, int precision)
{
    fw::CString text;
    if (precision == -1)
        text.Format("%g", value);
    else
        text.Format("%.*g", precision, value);
    const int point = text.Find('.');
    const int e = text.FindOneOf("eE");
    if (e < 0)
        return static_cast<int16_t>(point < 0 ? 0 : text.GetLength() - point - 1);
    const int exponent = std::atoi(text.c_str() + e + 1);
    if (exponent >= 0)
        return 0;
    // Every mantissa decimal adds a place: 1.25e-005 is 0.0000125.
    const int mantissaDecimals = point < 0 || point > e ? 0 : e - point - 1;
    return static_cast<int16_t>(-exponent + mantissaDecimals);
}

void RoundToSevenDigits(double& value)
{
    fw::CString text;
    FormatExponent(value, 6, text);
    double rounded = 0.0;
    if (TextToDouble(text.c_str(), &rounded))
        value = rounded;
}
