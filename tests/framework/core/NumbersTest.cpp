/*
 * Compares the framework's number readers with fixed expectations and, for decimal text, with the
 * C library itself. Each reader is judged by its value, by where it leaves the end pointer and,
 * where range matters, by errno. The comparison runs both readers over the same text and matches
 * the results bit for bit, first on chosen edge forms and then on generated ones. The integer
 * tests hold the results to 32 bits, whatever the width of the platform's long.
 */
#include "framework/core/Numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <random>
#include <string>

namespace {

// Hexadecimal, infinity and NaN forms, which C's strtod accepts, give 0 here and leave the end at
// the very start, before any blanks or sign.
TEST(StrToD, RefusesFormsTheOriginalRuntimeDidNotRead)
{
    const char* refused[] = {"0x1A", "0X1", "-0x5", "+0X.8", "inf", "INF", "Infinity", "nan", "NaN(1)", "  -inf", "+nan", " \t0x10"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // A value that is neither null nor the text, so the check below passes only if StrToD has
        // set the end itself.
        const char* end = reinterpret_cast<const char*>(1);
        EXPECT_EQ(fw::StrToD(text, &end), 0.0);
        EXPECT_EQ(end, text);
    }
}

TEST(StrToD, ReadsDecimalNumbers)
{
    // The length includes leading blanks: in " 12.5 " one blank and four characters make 5, and
    // the trailing blank is left.
    struct Row { const char* text; double value; size_t consumed; };
    const Row rows[] = {
        {" 12.5 ", 12.5, 5},
        {"-1e3x", -1000.0, 4},
        {"0", 0.0, 1},
        {"0.5V", 0.5, 3},
        {"in", 0.0, 0},
        {"", 0.0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const char* end = nullptr;
        EXPECT_EQ(fw::StrToD(r.text, &end), r.value);
        EXPECT_EQ(static_cast<size_t>(end - r.text), r.consumed);
    }
}

TEST(StrToD, RangeErrorsThroughErrno)
{
    // A successful read does not clear errno, so it is set to 0 before each call whose error is
    // checked.
    errno = 0;
    fw::StrToD("1e400", nullptr);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    fw::StrToD("1e-400", nullptr);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    fw::StrToD("1e300", nullptr);
    EXPECT_EQ(errno, 0);
}

// What the C library reads from `text` in the C locale: value, length read
// and errno, bit for bit.
struct Reading {
    // Kept as bits because a comparison of doubles would take -0.0 and 0.0 as equal.
    uint64_t bits;
    size_t consumed;
    int error;
};

Reading ByStrToD(const char* text)
{
    errno = 0;
    const char* end = nullptr;
    const double v = fw::StrToD(text, &end);
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {bits, static_cast<size_t>(end - text), errno};
}

Reading ByCLibrary(const char* text)
{
    // Made once and kept until the process ends; naming the locale keeps the point as decimal sign
    // whatever locale the program has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    errno = 0;
    char* end = nullptr;
    const double v = strtod_l(text, &end, c);
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return {bits, static_cast<size_t>(end - text), errno};
}

void ExpectAsCLibrary(const std::string& text)
{
    SCOPED_TRACE(text);
    const Reading mine = ByStrToD(text.c_str());
    const Reading theirs = ByCLibrary(text.c_str());
    EXPECT_EQ(mine.bits, theirs.bits);
    EXPECT_EQ(mine.consumed, theirs.consumed);
    EXPECT_EQ(mine.error, theirs.error);
}

// Decimal forms read exactly as the C library reads them: value to the
// last bit and sign of zero, the characters taken, and the range errors.
TEST(StrToD, DecimalFormsReadAsTheCLibraryReadsThem)
{
    // Among them, "1e+" ends after the 1, since an exponent without digits is no part of the
    // number. 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one,
    // 9007199254740992.
    const char* forms[] = {
        "+0.00012,-1.2345", "-1.2345", "+12.500", "+0.0000", "-0.0", "-0", "+99.999\r\n", "1.", ".5", "-.5e2",
        "1.e5", "1e", "1e+", "1e-x", "1.5e3x", "1e5-3", "1.2.3", "+-5", "-+5", "+", "-", ".", ".e5", "e5",
        "00012", "0.000000000000000000000000000001", "123456789012345678901234567890", "9007199254740993",
        "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9e-324", "1e-400", "0e-400", "0.0e999",
        "1.7976931348623157e308", "1.7976931348623159e308", "1e400", "-1e400", "1E5", "  7", "\t-3.5",
        "+.", "0.1000000000000000055511151231257827", "3.14159265358979323846264338327950288",
    };
    for (const char* text : forms)
        ExpectAsCLibrary(text);
}

TEST(StrToD, GeneratedDecimalsReadAsTheCLibraryReadsThem)
{
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(46);
    // Ten of the sixteen characters are digits. As two positions in three take a digit outright
    // and the rest draw from here, about seven in eight end up as digits.
    const std::string pieces = "0123456789.eE+-,";
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 24);
        // Mostly digits, so that long mantissas and exponents occur.
        for (int i = 0; i < length; ++i)
            text += random() % 3 ? static_cast<char>('0' + random() % 10) : pieces[random() % pieces.size()];
        ExpectAsCLibrary(text);
        // Stops at the first text that differs instead of reporting thousands.
        if (testing::Test::HasFailure())
            return;
    }
}

TEST(StrToD, AtofIgnoresTheTail)
{
    EXPECT_EQ(fw::Atof(".25"), 0.25);
    EXPECT_EQ(fw::Atof("3.5 s"), 3.5);
    EXPECT_EQ(fw::Atof("inf"), 0.0);
}

TEST(FloatRange, ExplicitChecks)
{
    // 1e39 lies above FLT_MAX, about 3.4e38, and 1e-39 below FLT_MIN, about 1.2e-38. The limits
    // themselves are in range, and zero is no underflow.
    EXPECT_TRUE(fw::FloatOverflows(1e39));
    EXPECT_TRUE(fw::FloatOverflows(-1e39));
    EXPECT_FALSE(fw::FloatOverflows(static_cast<double>(FLT_MAX)));
    EXPECT_TRUE(fw::FloatUnderflows(1e-39));
    EXPECT_FALSE(fw::FloatUnderflows(0.0));
    EXPECT_FALSE(fw::FloatUnderflows(static_cast<double>(FLT_MIN)));
    EXPECT_TRUE(fw::IsOutsideFloatRange(-1e-40));
    EXPECT_FALSE(fw::IsOutsideFloatRange(12.5));
}

TEST(StrToL32, ThirtyTwoBitLong)
{
    const char* end = nullptr;
    errno = 0;
    EXPECT_EQ(fw::StrToL32("2147483647", &end, 10), 2147483647);
    EXPECT_EQ(errno, 0);
    // One past the limit is held at the limit, with ERANGE as the sign that it was cut.
    EXPECT_EQ(fw::StrToL32("2147483648", &end, 10), 2147483647);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(fw::StrToL32("-2147483649", &end, 10), -2147483647 - 1);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    // Base 0 takes the base from the prefix, here 16.
    EXPECT_EQ(fw::StrToL32("0x7F", &end, 0), 127);
    EXPECT_EQ(fw::StrToL32("12 ", &end, 10), 12);
    EXPECT_STREQ(end, " ");
}

TEST(StrToUL32, MinusWrapsInThirtyTwoBits)
{
    const char* end = nullptr;
    errno = 0;
    EXPECT_EQ(fw::StrToUL32("-1", &end, 10), 4294967295u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(fw::StrToUL32("4294967295", &end, 10), 4294967295u);
    // The minus is applied modulo 2^32: 4294967296 - 4294967295 = 1, without a range error. A
    // magnitude that itself needs more than 32 bits is one, as the last case shows.
    EXPECT_EQ(fw::StrToUL32("-4294967295", &end, 10), 1u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(fw::StrToUL32("4294967296", &end, 10), 4294967295u);
    EXPECT_EQ(errno, ERANGE);
}

TEST(StrToL32, ABaseNoNumberHasReadsNothing)
{
    // Usable bases are 0 and 2 to 36; these lie just outside or are negative.
    for (int base : {1, 37, -2}) {
        SCOPED_TRACE(base);
        const char* end = nullptr;
        const char* text = "12";
        EXPECT_EQ(fw::StrToL32(text, &end, base), 0);
        EXPECT_EQ(end, text);
        end = nullptr;
        EXPECT_EQ(fw::StrToUL32(text, &end, base), 0u);
        EXPECT_EQ(end, text);
    }
}

} // namespace
