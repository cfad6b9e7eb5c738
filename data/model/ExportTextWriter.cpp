#include "data/model/ExportTextWriter.h"

#include "framework/core/Cp932.h"
#include "framework/core/File.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Large enough that writes are few, small enough to stay bounded.
constexpr size_t kFlushBytes = 1 << 20;
// Room past the flush mark, so that a line of usual length never makes
// the buffer grow.
constexpr size_t kLineRoom = 1 << 16;

bool IsAscii(std::string_view s)
{
    // Eight bytes at a time: the rows of numbers are long and plain.
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; n; ++p, --n) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

bool IsPlainFieldByChar(std::string_view text, char separator)
{
    const char third = separator == ',' ? ',' : '\t';
    const char fourth = separator == ',' ? '"' : '\t';
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == third || c == fourth)
            return false;
    }
    return true;
}

} // namespace

CExportTextWriter::CExportTextWriter(fw::CFile& file) : m_file(file)
{
    m_buffer.resize(kFlushBytes + kLineRoom);
}

CExportTextWriter::~CExportTextWriter() = default;

void CExportTextWriter::WriteLine(std::string_view utf8)
{
    char* at = BeginLine(utf8.size());
    if (!utf8.empty())
        std::memcpy(at, utf8.data(), utf8.size());
    EndLine(at + utf8.size(), false);
}

void CExportTextWriter::EndLine(char* end, bool ascii)
{
    size_t lineEnd = static_cast<size_t>(end - m_buffer.data());
    const std::string_view line(m_buffer.data() + m_used, lineEnd - m_used);
    if (!ascii && !IsAscii(line)) {
        const std::string converted = fw::cp932::ToCp932(line);
        if (m_buffer.size() - m_used < converted.size() + kLineEnd)
            Grow(converted.size() + kLineEnd);
        std::memcpy(m_buffer.data() + m_used, converted.data(), converted.size());
        lineEnd = m_used + converted.size();
    }
    m_buffer[lineEnd] = '\r';
    m_buffer[lineEnd + 1] = '\n';
    m_used = lineEnd + kLineEnd;
    if (m_used >= kFlushBytes)
        Flush();
}

void CExportTextWriter::Grow(size_t room) { m_buffer.resize(std::max(m_buffer.size(), m_used + room)); }

void CExportTextWriter::Flush()
{
    if (m_used == 0)
        return;
    m_file.Write(m_buffer.data(), m_used);
    m_used = 0;
}

std::string CExportTextWriter::Field(std::string_view text, char separator)
{
    std::string out;
    AppendField(out, text, separator);
    return out;
}

bool CExportTextWriter::IsPlainField(std::string_view text, char separator)
{
    return IsPlainAsciiField(text, separator) || IsPlainFieldByChar(text, separator);
}

bool CExportTextWriter::IsPlainAsciiField(std::string_view text, char separator)
{
    // Eight bytes at a time, as the columns of numbers are long: a byte
    // equal to one of the four marks becomes zero after the XOR, and
    // (v - 0x01..) & ~v & 0x80.. finds a zero byte without a false one.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    const uint64_t marks[4] = {kOnes * '\r', kOnes * '\n', kOnes * uint8_t(separator == ',' ? ',' : '\t'),
                               kOnes * uint8_t(separator == ',' ? '"' : '\t')};
    auto clean = [&](uint64_t word) {
        uint64_t found = word & kHighs;
        for (const uint64_t mark : marks) {
            const uint64_t v = word ^ mark;
            found |= (v - kOnes) & ~v & kHighs;
        }
        return found == 0;
    };
    const char* p = text.data();
    size_t n = text.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (!clean(word))
            return false;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    // The bytes past the text are zeros, none of the marks.
    return clean(tail);
}

void CExportTextWriter::AppendField(std::string& line, std::string_view text, char separator)
{
    if (separator != ',') {
        // A CR LF break is one blank, as a break of either kind alone.
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            line += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
        }
        return;
    }
    // One pass over the cell: a search per character of the set would
    // cost a call for each of them on every number.
    bool plain = true;
    for (char c : text) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            plain = false;
            break;
        }
    }
    if (plain) {
        line.append(text);
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}
