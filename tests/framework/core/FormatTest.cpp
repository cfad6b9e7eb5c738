/*
 * Pins down the exact text that fw::Format yields, and that bad patterns or arguments throw
 * instead of printing something. Two tables hold one lambda per case, and a loop runs each under
 * its name, so a failure tells which case broke. Floating output is also compared in bulk with
 * snprintf, whose exponents are first passed through WidenExponent; that comparison therefore
 * relies on WidenExponent being right, which has its own test. MulDiv is checked at the end for
 * rounding and for its error value.
 */
#include "framework/core/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The call sits in a lambda because each case passes different argument types, which a table of
// plain values could not hold. The lambdas capture nothing and so convert to plain function
// pointers.
struct FormatCase {
    const char* name;
    fw::CString (*make)();
    const char* expected;
};

// The size letters cut the value: %hd of 70000 gives 70000 - 65536 = 4464, and 40000 wraps to
// -25536. Width counts the widened exponent: "-1.50e+000" has 10 characters, so a width of 12 puts
// two zeros after the sign. A negative `*` width means left alignment, and a negative `*`
// precision means the default of 6. A trailing bar makes padding on the right visible.
const FormatCase kCases[] = {
    // The original runtime's exponent: sign and at least three digits.
    {"g_plain", [] { return fw::Format("%g", 1250.0); }, "1250"},
    {"g_small_exponent", [] { return fw::Format("%g", 1.25e-5); }, "1.25e-005"},
    {"g_large_exponent", [] { return fw::Format("%g", 1.25e7); }, "1.25e+007"},
    {"g_three_digit_exponent_kept", [] { return fw::Format("%g", 1e300); }, "1e+300"},
    {"G_upper", [] { return fw::Format("%G", 1e-5); }, "1E-005"},
    {"e_precision", [] { return fw::Format("%.3e", 1250.0); }, "1.250e+003"},
    {"E_upper", [] { return fw::Format("%.2E", -0.00125); }, "-1.25E-003"},
    {"e_default", [] { return fw::Format("%e", 3.14159); }, "3.141590e+000"},
    {"g_precision_18", [] { return fw::Format("%.*g", 18, 3.14159); }, "3.14158999999999988"},
    {"e_width_counts_wide_exponent", [] { return fw::Format("%11.2e|", 1.5); }, "  1.50e+000|"},
    {"e_zero_pad_after_sign", [] { return fw::Format("%012.2e", -1.5); }, "-001.50e+000"},
    {"e_left_aligned", [] { return fw::Format("%-11.1e|", 2.0); }, "2.0e+000   |"},
    {"f_star_star", [] { return fw::Format("%*.*f|", 8, 2, 3.14159); }, "    3.14|"},
    {"f_negative_star_width_left", [] { return fw::Format("%*.1f|", -6, 2.25); }, "2.2   |"},
    {"f_negative_star_precision_is_default", [] { return fw::Format("%.*f", -1, 1.5); }, "1.500000"},
    {"f_zero_precision", [] { return fw::Format("%.0f", 2.4); }, "2"},
    {"f_inf_not_zero_padded", [] { return fw::Format("%06f", -std::numeric_limits<double>::infinity()); }, "  -inf"},
    {"f_float_argument", [] { return fw::Format("%.1f", 2.5f); }, "2.5"},
    {"f_plus", [] { return fw::Format("%+.1f", 2.0); }, "+2.0"},
    {"f_inf_glibc", [] { return fw::Format("%f", std::numeric_limits<double>::infinity()); }, "inf"},
    {"g_nan_not_widened", [] { return fw::Format("%g", std::nan("")); }, "nan"},
    {"d_int", [] { return fw::Format("%d", -42); }, "-42"},
    {"d_width_zero", [] { return fw::Format("%05d", 42); }, "00042"},
    {"ld_int32", [] { return fw::Format("%ld", int32_t{-7}); }, "-7"},
    {"hd_truncates_to_int16", [] { return fw::Format("%hd", 70000); }, "4464"},
    {"hd_negative_wrap", [] { return fw::Format("%hd", 40000); }, "-25536"},
    {"hu_truncates", [] { return fw::Format("%hu", 70000); }, "4464"},
    {"d_of_uint32_is_signed", [] { return fw::Format("%d", uint32_t{0xFFFFFFFF}); }, "-1"},
    {"u_of_int32_wraps", [] { return fw::Format("%u", -1); }, "4294967295"},
    {"x_of_int32", [] { return fw::Format("%x", -1); }, "ffffffff"},
    {"lX_precision_star", [] { return fw::Format("%.*lX", 8, uint32_t{0xBEEF}); }, "0000BEEF"},
    {"I64d_full", [] { return fw::Format("%I64d", int64_t{-9000000000}); }, "-9000000000"},
    {"lld_full", [] { return fw::Format("%lld", int64_t{9000000000}); }, "9000000000"},
    {"o_octal", [] { return fw::Format("%o", 8); }, "10"},
    {"c_char", [] { return fw::Format("[%c]", 'A'); }, "[A]"},
    {"s_const_char", [] { return fw::Format("%s!", "abc"); }, "abc!"},
    {"s_cstring_utf8", [] { return fw::Format("%s", fw::CString("測定")); }, "測定"},
    {"s_std_string", [] { return fw::Format("<%5s>", std::string("ab")); }, "<   ab>"},
    {"s_left_precision", [] { return fw::Format("<%-4.2s>", "abcdef"); }, "<ab  >"},
    {"s_null_pointer", [] { return fw::Format("%s", static_cast<const char*>(nullptr)); }, "(null)"},
    {"percent", [] { return fw::Format("100%%"); }, "100%"},
    {"mixed", [] { return fw::Format("%s=%d (%g)", "CH", 3, 0.5); }, "CH=3 (0.5)"},
};

TEST(Format, Table)
{
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // The formatting runs here, inside the trace, so an exception from it is also reported
        // with the name of the case.
        EXPECT_EQ(c.make().str(), c.expected);
    }
}

struct MismatchCase {
    const char* name;
    void (*call)();
};

// Three kinds of error: an argument whose type does not fit its conversion, a count of arguments
// that differs from the pattern's, and a pattern that is itself unusable. No silent conversion
// takes place, not even from int to double for %f. %n is refused because in printf it writes
// through its argument.
const MismatchCase kMismatches[] = {
    {"double_for_d", [] { fw::Format("%d", 1.5); }},
    {"int_for_f", [] { fw::Format("%f", 1); }},
    {"int_for_s", [] { fw::Format("%s", 5); }},
    {"text_for_d", [] { fw::Format("%d", "5"); }},
    {"text_for_c", [] { fw::Format("%c", "x"); }},
    {"double_for_star", [] { fw::Format("%*d", 2.0, 5); }},
    {"too_few", [] { fw::Format("%d %d", 1); }},
    {"too_many", [] { fw::Format("%d", 1, 2); }},
    {"dangling_percent", [] { fw::Format("50%", 1); }},
    {"n_refused", [] { fw::Format("%n", 1); }},
    {"width_beyond_int", [] { fw::Format("%99999999999d", 1); }},
    {"precision_beyond_int", [] { fw::Format("%.99999999999f", 1.0); }},
};

TEST(Format, TypeMismatchThrows)
{
    for (const MismatchCase& c : kMismatches) {
        SCOPED_TRACE(c.name);
        // Classes derived from std::logic_error, such as std::invalid_argument, pass this check as
        // well.
        EXPECT_THROW(c.call(), std::logic_error);
    }
}

TEST(Format, MembersFormatAndAppend)
{
    fw::CString s("old");
    // Format replaces the old text, while AppendFormat keeps it and adds to its end; 0.126 at two
    // places rounds to 0.13.
    s.Format("%d-%s", 7, "x");
    EXPECT_EQ(s, "7-x");
    s.AppendFormat("/%.2f", 0.126);
    EXPECT_EQ(s, "7-x/0.13");
    // Patterns that are texts themselves, as loaded from the string table.
    const fw::CString pattern("<%s:%d>");
    s.Format(pattern, "k", 1);
    EXPECT_EQ(s, "<k:1>");
    s.AppendFormat(pattern, "m", 2);
    EXPECT_EQ(s, "<k:1><m:2>");
    EXPECT_EQ(fw::Format(pattern, "n", 3), "<n:3>");
}

TEST(Format, CharacterBufferEndsAtNulOrAtItsEnd)
{
    char buf[8] = "ab";
    EXPECT_EQ(fw::Format("[%s]", buf), "[ab]");
    // This array has no terminating nul, so %s has to stop at the array's size of 3. Taking the
    // argument as a bare pointer would lose that size and read past the end.
    const char full[3] = {'x', 'y', 'z'};
    EXPECT_EQ(fw::Format("[%s]", full), "[xyz]");
}

TEST(Format, WidenExponent)
{
    // Exponents are filled up to three digits and never shortened. Sign and letter case stay as
    // they are, and text without an exponent passes through unchanged.
    EXPECT_EQ(fw::detail::WidenExponent("1e+05"), "1e+005");
    EXPECT_EQ(fw::detail::WidenExponent("-2.5E-10"), "-2.5E-010");
    EXPECT_EQ(fw::detail::WidenExponent("1e+123"), "1e+123");
    EXPECT_EQ(fw::detail::WidenExponent("125"), "125");
}

// Floating conversions must print printf's digits exactly (exports and
// stored texts depend on them), whichever road they take inside: ties,
// carries into a new digit, the edges of %g's switch to exponents, the
// smallest and largest doubles, and a spread of random bit patterns.
TEST(Format, FloatingDigitsMatchPrintf)
{
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 0.375, 1e-5, 9.9999995, 99999.95,
                                  999999.5, 1e21, 123456789012345678.0, 5e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308, 0.1, 1.0 / 3.0, -2.675, 1e15 + 0.3};
    // The start value is fixed, so each run tests the same numbers and a failure can be repeated.
    // It must not be zero, because shifts and XORs of zero would yield zero forever.
    uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double v;
        // Copying the bits reaches doubles of every magnitude, including denormals. Patterns that
        // are infinities or NaNs are left out below.
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
        // Dividing by 1024 gives values between about -976.6 and 976.6 that a double holds
        // exactly. Many are therefore true ties, such as 0.0625 at three places, which random bit
        // patterns would hardly ever produce.
        values.push_back(static_cast<double>(static_cast<int64_t>(bits % 2000001) - 1000000) / 1024.0);
    }
    const auto printfText = [](const char* pattern, int precision, double v) {
        // The first snprintf writes nothing and only returns the length; the added one is for the
        // terminating nul.
        std::vector<char> buf(static_cast<size_t>(std::snprintf(nullptr, 0, pattern, precision, v)) + 1);
        std::snprintf(buf.data(), buf.size(), pattern, precision, v);
        // printf writes exponents of at least two digits, so its text has to be widened before it
        // can equal Format's. %f output has no exponent and stays as it is.
        return fw::detail::WidenExponent(buf.data());
    };
    for (const char* pattern : {"%.*f", "%.*e", "%.*g"}) {
        for (int precision : {0, 1, 3, 6, 7, 15, 18}) {
            // The count restarts for each pattern and precision, and only the first three
            // mismatches are reported, so one broken path does not flood the log with thousands of
            // lines.
            int wrong = 0;
            for (double v : values) {
                if (std::string(pattern) == "%.*f" && std::fabs(v) > 1e30)
                    continue;  // hundreds of digits: printf's road, nothing to compare
                const std::string expected = printfText(pattern, precision, v);
                const std::string got = fw::Format(pattern, precision, v).str();
                if (got != expected && ++wrong <= 3)
                    ADD_FAILURE() << pattern << " " << precision << " of " << v << ": " << got << " != " << expected;
            }
        }
    }
    // An exponent of -4 is the smallest that %g still writes in plain notation; 1e-5 in the table
    // above already switches.
    EXPECT_EQ(fw::Format("%g", 0.0001).str(), "0.0001");
    EXPECT_EQ(fw::Format("%.2f", 2.675).str(), "2.67") << "2.675 is stored just below the tie";
}

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    struct Row { const char* name; int a, b, c, expected; };
    // 5 * 1 / 2 is 2.5 and gives 3, and -2.5 gives -3, whichever operand carries the sign. 100000
    // * 100000 exceeds 32 bits, so the product has to be held in a wider type before dividing. A
    // zero divisor and a result that does not fit an int, here 4000000000, both return -1.
    const Row rows[] = {
        {"exact", 10, 6, 3, 20},
        {"half_up", 5, 1, 2, 3},
        {"below_half", 4, 1, 3, 1},
        {"negative_half_away", -5, 1, 2, -3},
        {"negative_divisor", 5, 1, -2, -3},
        {"no_32bit_overflow_inside", 100000, 100000, 100000, 100000},
        {"zero_divisor", 1, 2, 0, -1},
        {"result_overflow", 2000000000, 2, 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fw::MulDiv(r.a, r.b, r.c), r.expected);
    }
}

} // namespace
