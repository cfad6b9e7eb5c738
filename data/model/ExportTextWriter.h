#pragma once

// A text export's output: lines are collected as UTF-8, written as CP932
// with CR LF, through a buffer of bounded size so that exports of any
// length stream.

#include "framework/core/CString.h"

#include <string>

namespace fw {
class CFile;
}

class CExportTextWriter {
public:
    explicit CExportTextWriter(fw::CFile& file);
    ~CExportTextWriter();
    CExportTextWriter(const CExportTextWriter&) = delete;
    CExportTextWriter& operator=(const CExportTextWriter&) = delete;

    // The text of one line (no line end inside).
    void WriteLine(std::string_view utf8);
    // A line built in place, without a copy: its text is written from the
    // pointer given, into at most `room` bytes, and closed by EndLine.
    char* BeginLine(size_t room)
    {
        if (m_buffer.size() - m_used < room + kLineEnd)
            Grow(room + kLineEnd);
        return m_buffer.data() + m_used;
    }
    // The line's text ends at `end`; `ascii`: the caller knows it to be
    // ASCII, which then needs no look.
    void EndLine(char* end, bool ascii);
    // Writes what is buffered; errors throw.
    void Flush();

    // A cell as it must stand between `separator`s: for ',' quoted when it
    // holds a comma, a quote or a line break (quotes doubled); for TAB its
    // line breaks (a CR LF as one) and TABs become blanks.
    static std::string Field(std::string_view text, char separator);
    // The same, appended to `line` without a string of its own.
    static void AppendField(std::string& line, std::string_view text, char separator);
    // Whether AppendField would append `text` unchanged: a check once over
    // many cells' texts.
    static bool IsPlainField(std::string_view text, char separator);
    // Whether `text` is plain and ASCII; false for some plain texts too.
    static bool IsPlainAsciiField(std::string_view text, char separator);


private:
    static constexpr size_t kLineEnd = 2;
    void Grow(size_t room);

    fw::CFile& m_file;
    // Sized ahead of the lines written into it: its first m_used bytes
    // are the text.
    std::string m_buffer;
    size_t m_used = 0;
};
