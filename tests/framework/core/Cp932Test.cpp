/*
 * Converts text between UTF-8 and CP932 and compares it with known byte sequences, including codes
 * that share a character and input that cannot be converted. Length, fit and truncation are
 * measured in CP932 bytes, so a limit can fall in the middle of a two-byte character. A last test
 * runs both directions from several threads at once.
 */
#include "framework/core/Cp932.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace fw::cp932;

TEST(Cp932, MicrosoftTableBytes)
{
    struct Row { const char* name; const char* utf8; std::string cp932; };
    // Each row is checked both ways, so it must hold a character whose code survives the round
    // trip.
    const Row rows[] = {
        {"ascii_and_backslash", "A\\z", "A\\z"},
        {"degree_celsius", "℃", "\x81\x8E"},
        {"ohm", "Ω", "\x83\xB6"},
        {"plus_minus", "±", "\x81\x7D"},
        {"full_width_space", "　", "\x81\x40"},
        {"full_width_tilde", "～", "\x81\x60"},
        {"full_width_minus", "－", "\x81\x7C"},
        {"katakana", "ア", "\x83\x41"},
        {"half_width_katakana", "ｱｶﾞ", "\xB1\xB6\xDE"},
        {"kanji", "測定", "\x91\xAA\x92\xE8"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ToCp932(r.utf8), r.cp932);
        EXPECT_EQ(FromCp932(r.cp932), r.utf8);
    }
}

TEST(Cp932, AsciiAloneConvertsAsItDoesBesideJapanese)
{
    std::string ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii += static_cast<char>(c);
    // Beside a kana the whole text goes through the converter.
    const std::string kana = "\x83\x41";
    const std::string mixed = FromCp932(ascii + kana);
    // ASCII takes one byte per character in both encodings, so the first 127 bytes of the mixed
    // result are exactly the ASCII part.
    EXPECT_EQ(FromCp932(ascii), mixed.substr(0, ascii.size()));
    EXPECT_EQ(ToCp932(FromCp932(ascii)), ToCp932(mixed).substr(0, ascii.size()));
    EXPECT_EQ(FromCp932(ascii), ascii);
}

TEST(Cp932, JapaneseTextRoundTrip)
{
    const std::string text = "熱電対　K 測定器からERRが返されました。\n温度 25.0℃ ±0.5 抵抗 10Ω ｶﾀｶﾅ";
    const std::string bytes = ToCp932(text);
    // Three kanji and a full-width space, two bytes each.
    EXPECT_EQ(bytes.substr(0, 8), "\x94\x4D\x93\x64\x91\xCE\x81\x40");
    EXPECT_EQ(FromCp932(bytes), text);
}

TEST(Cp932, DuplicateRowsComeBackAsTheIbmCodes)
{
    // NEC-selected IBM extension 0xEEEF and IBM extension 0xFA40 are both U+2170.
    EXPECT_EQ(FromCp932("\xEE\xEF"), "ⅰ");
    // Decoding merges the two codes, so text that came in as EE EF goes out as FA 40.
    EXPECT_EQ(ToCp932("ⅰ"), "\xFA\x40");
    // NEC row 13 0x8790 and JIS 0x81E0 are both U+2252; the JIS code wins.
    EXPECT_EQ(ToCp932(FromCp932("\x87\x90")), "\x81\xE0");
}

TEST(Cp932, UnencodableBecomesQuestionMark)
{
    EXPECT_EQ(ToCp932("a€b"), "a?b");
    // One question mark per character, not one for each of the four UTF-8 bytes.
    EXPECT_EQ(ToCp932("x😀y"), "x?y");
    EXPECT_EQ(ToCp932("bad\xFFutf8"), "bad?utf8");
}

TEST(Cp932, UndecodableBecomesReplacementCharacter)
{
    // A lead byte followed by a byte that cannot trail it, and a lead byte at the end.
    EXPECT_EQ(FromCp932("\x81 A"), "\xEF\xBF\xBD A");
    // The lead byte has nothing to pair with, so it is replaced instead of being dropped.
    EXPECT_EQ(FromCp932("ok\x88"), "ok\xEF\xBF\xBD");
}

TEST(Cp932, DecodingIntoATextReplacesWhatItHeld)
{
    // A reader decodes line after line into the same text.
    std::string out = "an earlier, longer line";
    for (const auto& [bytes, text] : {std::pair<std::string, std::string>{"\x93\xfa", "日"}, {"OK", "OK"},
                                      {"ok\x88", "ok\xEF\xBF\xBD"}, {"", ""}}) {
        FromCp932Into(bytes, out);
        EXPECT_EQ(out, text);
        // Leaves a tail behind for the next call to clear. The last pair is empty and checks that
        // even no input empties the text.
        out += " and more";
    }
}

TEST(Cp932, ByteLengthCountsCp932Bytes)
{
    EXPECT_EQ(ByteLength("abc"), 3u);
    EXPECT_EQ(ByteLength("ｱｲｳ"), 3u);
    EXPECT_EQ(ByteLength("アイウ"), 6u);
    // The euro sign has no code here and counts as the single question mark that replaces it.
    EXPECT_EQ(ByteLength("a€"), 2u);
    EXPECT_EQ(ByteLength(""), 0u);
}

TEST(Cp932, TruncateNeverSplitsACharacter)
{
    struct Row { const char* name; const char* text; size_t max; const char* expected; };
    // "ab測定" takes 1+1+2+2 = 6 bytes. A limit of 3 would keep just the lead byte of "測", so the
    // cut moves back to 2, while a limit of 4 takes the whole character.
    const Row rows[] = {
        {"fits_whole", "ab測定", 6, "ab測定"},
        {"lead_byte_at_limit_dropped", "ab測定", 3, "ab"},
        {"whole_double_byte_kept", "ab測定", 4, "ab測"},
        {"half_width_counts_one", "ｱｲｳ", 2, "ｱｲ"},
        {"zero", "abc", 0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Truncate(r.text, r.max), r.expected);
        EXPECT_TRUE(Fits(Truncate(r.text, r.max), r.max));
    }
    EXPECT_TRUE(Fits("測定", 4));
    EXPECT_FALSE(Fits("測定", 3));
}

TEST(Cp932, ConcurrentConversions)
{
    const std::string text = "測定器が確認できません。℃Ω±ｱ";
    const std::string bytes = ToCp932(text);
    std::vector<std::thread> threads;
    // One counter per thread, so no two threads write the same element. The counts are read after
    // the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                if (ToCp932(text) != bytes || FromCp932(bytes) != text)
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

} // namespace
