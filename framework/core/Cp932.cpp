/*
 * Converts text between UTF-8 and CP932 through iconv, with a shortcut for pure ASCII. The
 * converter runs until it meets something it cannot convert and reports the stop; the calling loop
 * then puts in a substitute or records the character, skips it and runs again on the rest. The
 * length and truncation functions count by the same conversion, so they agree with what ToCp932
 * puts out.
 */
#include "framework/core/Cp932.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <stdexcept>

namespace fw::cp932 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One conversion descriptor per thread and direction: iconv_t keeps shift
// state and must not be shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as far as possible; returns errno of the stop (0 when done).
    // `in` and `out` advance.
    int Run(std::string_view& in, std::string& out)
    {
        // Back to the initial shift state, because an earlier run may have stopped in the middle
        // of a text.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char buf[1024];
        while (!in.empty()) {
            char* src = const_cast<char*>(in.data());
            size_t srcLeft = in.size();
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            const int err = r == static_cast<size_t>(-1) ? errno : 0;
            // Output made before a stop is good and is kept, whatever the error; `in` then starts
            // at the first unconverted byte.
            out.append(buf, static_cast<size_t>(dst - buf));
            in.remove_prefix(in.size() - srcLeft);
            // E2BIG only means that buf is full: the next turn empties it and carries on. Any
            // other error is the caller's to step over.
            if (err == E2BIG)
                continue;
            if (err != 0)
                return err;
        }
        return 0;
    }

private:
    iconv_t m_cd;
};

Converter& Encoder()
{
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& Decoder()
{
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

void NoteUndecodable()
{
    // One flag for all threads; exchange lets exactly one caller see false, so the message appears
    // once per process.
    static std::atomic<bool> logged{false};
    if (!logged.exchange(true))
        std::fprintf(stderr, "cp932: undecodable bytes replaced by U+FFFD\n");
}

// Plain ASCII is the same bytes in both encodings; the instrument's
// replies are nearly all of it, and they skip the converter.
bool IsAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

size_t Utf8CharLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const unsigned char c = static_cast<unsigned char>(text[0]);
    size_t n = 1;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    // A character cut off by the end of the text counts as a stray byte, as does one with a wrong
    // continuation byte below.
    if (n > text.size())
        return 1;
    for (size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 1;
    }
    return n;
}

bool IsUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8CharLength(text.substr(i));
        // A single byte is a character only below 0x80; above, a stray one.
        if (n == 1 && static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
        i += n;
    }
    return true;
}

std::string ToCp932(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    Converter& enc = Encoder();
    while (enc.Run(utf8, out) != 0) {
        // Unencodable character or broken UTF-8: one '?' per character.
        out += '?';
        // Run returns an error only with input left, and at least one byte goes each time, so the
        // loop ends. A four-byte emoji gives a single '?'.
        utf8.remove_prefix(std::max<size_t>(1, Utf8CharLength(utf8)));
    }
    return out;
}

std::vector<std::string> Unencodable(std::string_view utf8)
{
    std::vector<std::string> found;
    if (IsAscii(utf8))
        return found;
    std::string out;
    Converter& enc = Encoder();
    while (enc.Run(utf8, out) != 0) {
        const size_t length = std::max<size_t>(1, Utf8CharLength(utf8));
        found.emplace_back(utf8.substr(0, length));
        utf8.remove_prefix(length);
    }
    return found;
}

std::string FromCp932(std::string_view bytes)
{
    std::string out;
    FromCp932Into(bytes, out);
    return out;
}

void FromCp932Into(std::string_view bytes, std::string& out)
{
    if (IsAscii(bytes)) {
        out.assign(bytes);
        return;
    }
    out.clear();
    // A guess that suits double-byte characters, two bytes becoming three; half-width katakana
    // grow from one byte to three and may make the string grow further.
    out.reserve(bytes.size() * 3 / 2);
    Converter& dec = Decoder();
    while (dec.Run(bytes, out) != 0) {
        NoteUndecodable();
        out += kReplacement;
        // Only one byte is dropped, so that a bad lead byte does not take a good character after
        // it along.
        bytes.remove_prefix(1);
    }
}

size_t ByteLength(std::string_view utf8)
{
    size_t n = 0;
    for (const char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return ToCp932(utf8).size();
        ++n;
    }
    return n;
}

std::string Truncate(std::string_view utf8, size_t maxBytes)
{
    if (ByteLength(utf8) <= maxBytes)
        return std::string(utf8);
    size_t used = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t len = Utf8CharLength(utf8.substr(pos));
        // A length of 1 is ASCII or a stray byte, and either takes one byte. With maxBytes 4, one
        // ASCII letter and two kanji cost 1, 2 and 2: the second kanji would make 5, so the cut
        // comes before it.
        const size_t cost = len == 1 ? 1 : ToCp932(utf8.substr(pos, len)).size();
        if (used + cost > maxBytes)
            break;
        used += cost;
        pos += len;
    }
    return std::string(utf8.substr(0, pos));
}

bool Fits(std::string_view utf8, size_t maxBytes)
{
    return ByteLength(utf8) <= maxBytes;
}

} // namespace fw::cp932
