/*
 * Checks how numbers, OLE dates and time stamps become text, and the helpers that trim, count and
 * round digits. A format code selects the layout, and the first table pins one expected text for
 * each interesting code and value. Two further tests compare against PrintfText, a reference built
 * on printf, first over hand-picked edge values and then over many random ones. The remaining
 * tests cover the rounding, general, trimming and counting functions on their own.
 */
#include "common/base/ValueFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>
#include <limits>

namespace {

// NaN compares unequal even to itself, so results are tested by their text or with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An OLE date from a day number and a time of day in seconds.
double At(double day, double secondsOfDay)
{
    // At(45000, 43201.25) is 45000 plus a little over half a day, 12:00:01.25. This holds for days
    // from 0 up. Before that the fraction of an OLE date counts away from zero, so those rows
    // spell out -(1.0 + seconds / 86400.0) instead.
    return day + secondsOfDay / 86400.0;
}

// The name becomes part of the test name, so it must be unique and made of letters and digits
// without blanks.
struct FormatRow {
    const char* name;
    double value;
    int16_t code;
    const char* expected;
};

class FormatDataValueTable : public ::testing::TestWithParam<FormatRow> {};

// Codes 0 to 15 give that many fixed decimals, 51 to 57 give an exponent form with code minus 50
// decimals, and 100 to 114 give date layouts. Code -10001 asks for 18 significant digits, and the
// other codes in the table give the general form with six. For example, 3.14159 with code 53 gives
// 3.142e+000, with three exponent digits. Infinities, NaN and dates outside the years 100 to 9999
// give an empty text.
TEST_P(FormatDataValueTable, GivesTheText)
{
    const FormatRow& row = GetParam();
    // Starts with old text, so a row expecting an empty result fails if the function returns
    // without clearing the output.
    fw::CString out("stale");
    // Hundredths are rounded before the time is split into fields, so a carry can reach the date.
    // 43201.997 s becomes 12:00:02.00, and 86399.999 s on 1900/01/01 becomes 00:00:00.00 on the
    // next day. Before 1899/12/30 the value is negative, yet the fraction still moves the clock
    // forward: -(1 + 21600.5 / 86400) is 1899/12/29 06:00:00.50.
    FormatDataValue(row.value, row.code, out);
    EXPECT_EQ(out.str(), row.expected);
}

// 45000 is 2023-03-15; 2.0 is 1900-01-01, where doubles resolve far below a
// microsecond, for the cases that turn on fractions of a second.
const FormatRow kFormatRows[] = {
    {"HugeValFixed", HUGE_VAL, 2, ""},
    {"HugeValDate", HUGE_VAL, 107, ""},
    {"NegativeHugeValGeneral", -HUGE_VAL, -10001, ""},
    {"NaNNoFormat", kNaN, -9999, ""},
    {"FixedTwo", 3.14159, 2, "3.14"},
    {"FixedZero", 3.6, 0, "4"},
    {"FixedFifteen", 0.1, 15, "0.100000000000000"},
    {"ExponentThree", 3.14159, 53, "3.142e+000"},
    {"ExponentOne", -1234.5, 51, "-1.2e+003"},
    {"ExponentSeven", 1e-5, 57, "1.0000000e-005"},
    {"CodeFiftyIsGeneral", 3.14159, 50, "3.14159"},
    {"NoFormatCode", 3.14159, -9999, "3.14159"},
    {"GeneralExponent", 1e-5, 58, "1e-005"},
    {"CodeSixteenIsGeneral", 1234567.0, 16, "1.23457e+006"},
    {"General18", 3.14159, -10001, "3.14158999999999988"},
    {"AboveDateCodes", 2.5, 115, "2.5"},
    {"OtherNegativeCode", 2.5, -1, "2.5"},
    {"Date107", 45000.5, 107, "2023/03/15 12:00:00"},
    {"Date100", 45000.5, 100, "23/03/15 12:00:00"},
    {"Date101", 45000.5, 101, "03/15/23 12:00:00"},
    {"Date102", 45000.5, 102, "12:00:00"},
    {"Date103", 45000.5, 103, "23/03/15"},
    {"Date104", 45000.5, 104, "03/15"},
    {"Date105", 45000.5, 105, "03/15 12"},
    {"Date106", 45000.5, 106, "12:00"},
    {"Date108", 45000.5, 108, "202303151200"},
    {"Date109", 45000.5, 109, "03/15/2023 12:00:00"},
    {"Date110", 45000.5, 110, "03/15/23"},
    {"TwoDigitYearBefore1900", 1.0, 100, "99/12/31 00:00:00"},
    {"TwoDigitYearBefore1900MonthFirst", 1.0, 101, "12/31/99 00:00:00"},
    {"TwoDigitYearBefore1900DateOnly", 1.5, 103, "99/12/31"},
    {"Hundredths113", At(45000, 43201.25), 113, "2023/03/15 12:00:01.25"},
    {"Hundredths111", At(45000, 43201.25), 111, "23/03/15 12:00:01.25"},
    {"Hundredths112", At(45000, 43201.25), 112, "03/15/23 12:00:01.25"},
    {"Hundredths114", At(45000, 43201.25), 114, "03/15/2023 12:00:01.25"},
    {"HundredthsNextSecond", At(2, 43201.9999995), 113, "1900/01/01 12:00:02.00"},
    {"HundredthsRoundUpToNextSecond", At(2, 43201.997), 113, "1900/01/01 12:00:02.00"},
    {"HundredthsAcrossMidnight", At(2, 86399.999), 113, "1900/01/02 00:00:00.00"},
    {"HundredthsBefore1899", -(1.0 + 21600.5 / 86400.0), 113, "1899/12/29 06:00:00.50"},
    {"HundredthsBefore1899NextSecond", -(1.0 + 21600.997 / 86400.0), 113, "1899/12/29 06:00:01.00"},
    {"SecondRoundsUpFromSixTenths", At(2, 43200.6), 107, "1900/01/01 12:00:01"},
    {"SecondStaysBelowHalf", At(2, 43200.4), 107, "1900/01/01 12:00:00"},
    {"NegativeRoundedToZeroFixed", -1e-12, 2, "0.00"},
    {"NegativeRoundedToZeroNoDecimals", -0.3, 0, "0"},
    {"NegativeZeroExponent", -0.0, 53, "0.000e+000"},
    {"NegativeZeroGeneral", -0.0, -10001, "0"},
    {"TinyNegativeExponentKeepsSign", -1e-300, 51, "-1.0e-300"},
    {"DateBeyondYear9999", 1e7, 107, ""},
    {"DateBeforeYear100", -1e6, 113, ""},
};

// Names each case after its row, so a failure shows the row's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Codes, FormatDataValueTable, ::testing::ValuesIn(kFormatRows),
                         [](const auto& info) { return std::string(info.param.name); });

// glibc's printf with the exponent widened to three digits: the texts the
// value list showed and exported before it formatted numbers itself.
std::string PrintfText(double value, int16_t code)
{
    // The longest text is the largest double with 15 decimals: a sign, 309 digits, a point and 15
    // decimals make 326 characters, which fits.
    char text[512];
    // The exponent base itself fails the second test and falls through to %g, as does any other
    // code outside the listed ranges.
    if (code >= 0 && code <= 15)
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(code), value);
    else if (code > kFormatExponentBase && code <= kFormatExponentBase + 7)
        std::snprintf(text, sizeof text, "%.*e", code - kFormatExponentBase, value);
    else if (code == kFormatGeneral18)
        std::snprintf(text, sizeof text, "%.18g", value);
    else
        std::snprintf(text, sizeof text, "%g", value);
    // The sign goes only when nothing but zeros and the point stands before the exponent or the
    // end. In "-0.000e+00" the first other character is the e itself at index 6, so the sign is
    // dropped. In "-1.2e+03" it is the 1 at index 1, before the e, so the sign stays.
    std::string s = text;
    // Unlike printf, a zero has no sign ("-0.00" is "0.00").
    if (s[0] == '-' && s.find_first_not_of("0.", 1) >= s.find('e'))
        s.erase(0, 1);
    // Searched after the sign has gone, since erasing it shifts the index. "e+00" is four
    // characters long and gets a zero after its sign, giving "e+000". An exponent that already has
    // three digits is five long and stays as it is.
    const size_t e = s.find('e');
    if (e != std::string::npos && s.size() - e == 4)
        s.insert(e + 2, "0");
    return s;
}

TEST(ValueFormat, NumbersMatchPrintfByteForByte)
{
    // The values sit where rounding or layout changes. 0.125 and 2.5 are exact ties, which go to
    // the even digit (0.12 and 2), and 9.9999995 can carry into a new leading digit. 1e99 and
    // 1e100 lie on either side of the three-digit exponent, and 5e-324 and 1.797e308 are the
    // limits of a double.
    const double values[] = {
        0.0, -0.0, -1e-9, -0.004, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1.005, 9.9999995, 99.95,
        999999.5, 9999995.0, 0.0001, 0.00001, 0.000099999, 123456.0, 1234567.0, 1e15, 1e16,
        123456789012345678.0, 4503599627370497.0, 1.0 / 3.0, -2.0 / 3.0, static_cast<double>(1.1f),
        static_cast<double>(-273.15f), 1e99, 9.99999e99, 1e100, 1e-99, 1e-100, 1.5e-308, 5e-324,
        1.7976931348623157e308, -1.7976931348623157e308, 6.02214076e23, 0.1 + 0.2,
    };
    // 16, 50, 58 and -1 lie just outside the fixed and exponent ranges and must take the general
    // form.
    std::vector<int16_t> codes = {kFormatGeneral18, kFormatNone, 16, 50, 58, -1};
    for (int16_t c = 0; c <= 15; ++c)
        codes.push_back(c);
    for (int16_t c = kFormatExponentBase + 1; c <= kFormatExponentBase + 7; ++c)
        codes.push_back(c);
    for (double value : values) {
        for (int16_t code : codes) {
            fw::CString out("stale");
            FormatDataValue(value, code, out);
            // The message prints the value with 18 digits, enough to identify the exact double
            // that failed.
            EXPECT_EQ(out.str(), PrintfText(value, code)) << "value " << PrintfText(value, kFormatGeneral18)
                                                         << " code " << code;
        }
    }
}

// Fixed decimals are worked out from the value's bits rather than by
// to_chars where the shown number fits 64 bits: every family of values
// where that arithmetic could go wrong, at every decimal count.
TEST(ValueFormat, FixedDecimalsMatchPrintfOverManyValues)
{
    // A fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    std::mt19937_64 random(107);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    // Gives an integer from 0 to n - 1.
    auto below = [&](uint64_t n) { return static_cast<int>(random() % n); };
    // The generator receives the decimal count because a tie or an overflow depends on where the
    // text is cut.
    struct Family {
        const char* name;
        std::function<double(int decimals)> value;
    };
    // For the exact halves at 2 decimals, m starts at 3. With k = 0 that is 1/8 = 0.125, halfway
    // between 0.12 and 0.13. The family near 2^64 divides by 10^decimals, so the value scaled to
    // its shown digits lands just below or just above what 64 bits can hold.
    const Family families[] = {
        {"measured magnitudes", [&](int) { return static_cast<double>(static_cast<float>(uniform(-1e4, 1e4))); }},
        {"any bits",
         [&](int) {
             // Copies random bits into a double, which reaches any exponent. Infinities and NaN
             // are replaced by 1.0 because they format as an empty text, where printf writes a
             // word.
             double value;
             const uint64_t bits = random();
             std::memcpy(&value, &bits, sizeof value);
             return std::isfinite(value) ? value : 1.0;
         }},
        // (2k+1) / 2^m is an exact half at fewer than m decimals.
        {"exact halves", [&](int decimals) { return std::ldexp(2.0 * below(1 << 20) + 1.0, -(decimals + 1 + below(3))); }},
        {"one step beside a half",
         [&](int decimals) {
             const double half = (below(100000) + 0.5) / static_cast<double>(std::pow(10.0, decimals));
             // Moves to the neighbouring double, down or up, so the correct last digit hangs on
             // the lowest bit. With 2 decimals and 7.5 the starting point is 0.075.
             return std::nextafter(half, below(2) ? 0.0 : 1e300);
         }},
        {"shown number near 2^64",
         [&](int decimals) { return 18446744073709551616.0 / std::pow(10.0, decimals) * uniform(0.999999, 1.000001); }},
        {"near 2^52", [&](int) { return std::ldexp(1.0, 52) + uniform(-4.0, 4.0); }},
        {"tiny and below normal", [&](int) { return std::ldexp(static_cast<double>(random() >> 11), -below(1100)); }},
    };
    for (const Family& family : families) {
        for (int16_t decimals = 0; decimals <= 15; ++decimals) {
            // Seven families at 16 decimal counts with 4000 values each make 448,000 comparisons.
            for (int i = 0; i < 4000; ++i) {
                const double magnitude = family.value(decimals);
                // Every second value is negated, so families that produce only positive numbers
                // are tested with both signs.
                const double value = i % 2 ? -magnitude : magnitude;
                fw::CString out;
                FormatDataValue(value, decimals, out);
                // ASSERT stops at the first mismatch; EXPECT could print thousands of similar
                // lines.
                ASSERT_EQ(out.str(), PrintfText(value, decimals))
                    << family.name << ": " << PrintfText(value, kFormatGeneral18) << " at " << decimals << " decimals";
            }
        }
    }
}

TEST(ValueFormat, RoundToDecimalsPrintsNoNegativeZero)
{
    struct Row { const char* name; double value; int16_t decimals; const char* expected; };
    // The sign depends on the rounded result: -0.004 at two decimals is 0.00, while -0.006 is
    // -0.01. A negative count means six decimals, so -1e-7 also ends as a plain zero.
    const Row rows[] = {
        {"tiny negative to zero", -0.004, 2, "0.00"},
        {"negative rounds away", -0.006, 2, "-0.01"},
        {"plain", 12.345678, 3, "12.346"},
        {"no decimals", -0.3, 0, "0"},
        {"no decimals rounds", -2.7, 0, "-3"},
        {"negative count uses six", 2.5, -1, "2.500000"},
        {"negative count tiny negative", -1e-7, -1, "0.000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fw::CString out;
        RoundToDecimals(row.value, row.decimals, out);
        EXPECT_EQ(out.str(), row.expected);
    }
}

TEST(ValueFormat, GeneralPrecisionAndExponentForms)
{
    struct Row { const char* name; fw::CString out; const char* expected; };
    // The three functions take different arguments, so they run first and the table below only
    // compares their results. The rows copy these strings and must therefore come after the calls.
    fw::CString a, b, c, d, e, f, g, h, i;
    FormatGeneral(1234567.0, a, 6);
    FormatGeneral(0.1, b, 17);
    FormatGeneral(HUGE_VAL, c, 6);
    // The digit count goes in for the * of the pattern. The exponent still comes out with three
    // digits, as in 3.14e+000.
    FormatPrecision(3.14159, "%.*f", 3, d);
    FormatPrecision(3.14159, "%.*e", 2, e);
    FormatPrecision(kNaN, "%.*f", 2, f);
    // Values smaller than epsilon are written as zero here, and -1e-17 loses its sign as well.
    // FormatDataValue has no such limit and shows -1e-300 as -1.0e-300.
    FormatExponent(1e-17, 3, g);
    FormatExponent(-1e-17, 2, h);
    FormatExponent(12345.0, 2, i);
    const Row rows[] = {
        {"general six", a, "1.23457e+006"},
        {"general seventeen", b, "0.10000000000000001"},
        {"general infinite", c, ""},
        {"precision fixed", d, "3.142"},
        {"precision exponent", e, "3.14e+000"},
        {"precision NaN", f, ""},
        {"exponent below epsilon", g, "0.000e+000"},
        {"exponent negative below epsilon", h, "0.00e+000"},
        {"exponent plain", i, "1.23e+004"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.out.str(), row.expected);
    }
}

TEST(ValueFormat, TimeStampsAreLocalTime)
{
    // The test main pins TZ to JST-9.
    struct Row { const char* name; uint32_t seconds; int16_t code; const char* expected; };
    // Codes 100, 102, 107 and 108 read the count as seconds since 1970 in local time, so 0 is
    // 09:00 at nine hours ahead of UTC. The count is unsigned and reaches 2106. Codes 2 and 109
    // format the bare number instead: 90 gives 90.00, and 0 taken as an OLE date is 1899/12/30.
    const Row rows[] = {
        {"epoch 107", 0, 107, "1970/01/01 09:00:00"},
        {"epoch 100", 0, 100, "70/01/01 09:00:00"},
        {"epoch 108", 0, 108, "197001010900"},
        {"2023 107", 1700000000u, 107, "2023/11/15 07:13:20"},
        {"2023 102", 1700000000u, 102, "07:13:20"},
        {"largest count", 4294967295u, 107, "2106/02/07 15:28:15"},
        {"fixed code formats the count", 90, 2, "90.00"},
        {"code 109 formats the count as a date", 0, 109, "12/30/1899 00:00:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fw::CString out;
        FormatTimeStamp(row.seconds, row.code, out);
        EXPECT_EQ(out.str(), row.expected);
    }
}

TEST(ValueFormat, TrimmingZeros)
{
    // The flag picks TrimMantissaZeros over TrimDecimalZeros, and kept is the number of decimals
    // left after trimming.
    struct Row { const char* name; bool mantissa; const char* text; const char* expected; int16_t kept; };
    const Row rows[] = {
        {"decimals cut", false, "1.2500", "1.25", 2},
        {"point cut", false, "3.000", "3", 0},
        {"no point", false, "42", "42", 0},
        {"negative", false, "-0.010", "-0.01", 2},
        {"integer zeros stay", false, "10.0", "10", 0},
        {"mantissa cut", true, "1.250000e+003", "1.25e+003", 2},
        {"mantissa point cut", true, "1.000000e+003", "1e+003", 0},
        {"mantissa full", true, "-9.876543e-005", "-9.876543e-005", 6},
        {"mantissa without point", true, "1e+003", "1e+003", 0},
        {"no exponent left alone", true, "12.50", "12.50", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fw::CString text(row.text);
        // Both functions edit the text in place and return the decimals they kept. The mantissa
        // form cuts zeros only before the exponent, so 1.250000e+003 becomes 1.25e+003 and gives
        // 2. A text without an exponent is left whole and gives 0.
        const int16_t kept = row.mantissa ? TrimMantissaZeros(text) : TrimDecimalZeros(text);
        EXPECT_EQ(text.str(), row.expected);
        EXPECT_EQ(kept, row.kept);
    }
}

TEST(ValueFormat, DigitCounts)
{
    struct Row { const char* name; int16_t got; int16_t expected; };
    // GetSignificantDigits counts the decimals of the mantissa, up to six: 1250 is 1.25e3 and
    // gives 2. CountRoundedDecimals rounds to six decimals first, so 1.0000004 gives 0.
    // CountDecimalPlaces counts what plain notation needs: 1.25e-5 is 0.0000125 and gives 7, the
    // exponent's five plus the mantissa's two.
    const Row rows[] = {
        {"significant 1250", GetSignificantDigits(1250.0), 2},
        {"significant 1000", GetSignificantDigits(1000.0), 0},
        {"significant pi", GetSignificantDigits(3.14159), 5},
        {"significant seven digits", GetSignificantDigits(1.2345678), 6},
        {"significant below epsilon", GetSignificantDigits(1e-20), 0},
        {"rounded 0.5", CountRoundedDecimals(0.5), 1},
        {"rounded 2.25", CountRoundedDecimals(2.25), 2},
        {"rounded beyond six", CountRoundedDecimals(1.0000004), 0},
        {"rounded six", CountRoundedDecimals(0.1234567), 6},
        {"rounded tiny negative", CountRoundedDecimals(-0.0000004), 0},
        {"places 1.5e-5", CountDecimalPlaces(1.5e-5, -1), 6},
        {"places 1e-5", CountDecimalPlaces(1e-5, -1), 5},
        {"places 2.5e8", CountDecimalPlaces(2.5e8, -1), 0},
        {"places 0.125", CountDecimalPlaces(0.125, -1), 3},
        {"places integer", CountDecimalPlaces(12.0, -1), 0},
        {"places 15 digits", CountDecimalPlaces(0.0001, 15), 4},
        {"places two mantissa decimals", CountDecimalPlaces(1.25e-5, -1), 7},
        {"places zero first decimal", CountDecimalPlaces(1.05e-5, -1), 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.expected);
    }
}

TEST(ValueFormat, RoundToSevenDigits)
{
    struct Row { const char* name; double value; double expected; };
    // Seven significant digits are kept wherever the point stands: 123456789 becomes 123456800. A
    // magnitude below epsilon becomes zero and infinity passes through.
    const Row rows[] = {
        {"pi", 3.14159265, 3.141593},
        {"large", 123456789.0, 123456800.0},
        {"below epsilon", 1e-17, 0.0},
        {"negative", -0.000123456789, -0.0001234568},
        {"infinite stays", HUGE_VAL, HUGE_VAL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The function changes its argument in place, so it works on a copy of the constant row.
        double v = row.value;
        RoundToSevenDigits(v);
        // An exact comparison: the result must be the same double as the decimal literal, not
        // merely close to it.
        EXPECT_EQ(v, row.expected);
    }
    // Checked apart from the table, because EXPECT_EQ on two NaN values fails.
    double nan = kNaN;
    RoundToSevenDigits(nan);
    EXPECT_TRUE(std::isnan(nan));
}

} // namespace
