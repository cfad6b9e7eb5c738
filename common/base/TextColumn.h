#pragma once

// The texts of consecutive cells of a column, end to end in one buffer, so
// that a run of values is formatted without a string per cell: a writer
// appends a cell's text to Text() and closes it with EndCell().

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CTextColumn {
public:
    void Clear();
    std::string& Text() { return m_text; }
    void EndCell() { m_ends.push_back(static_cast<uint32_t>(m_text.size())); }
    void Append(std::string_view cell)
    {
        m_text.append(cell);
        EndCell();
    }
    // Texts of numbers (ASCII digits, sign, point and exponent) written end
    // to end elsewhere, copied in one piece: `ends[i]` is where cell i ends
    // in `texts`.
    void AppendNumbers(std::string_view texts, const uint32_t* ends, size_t count);
    size_t Count() const { return m_ends.size(); }
    std::string_view Cell(size_t i) const
    {
        const uint32_t from = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_text.data() + from, m_ends[i] - from);
    }
    // Every cell's text, for a check that covers the whole column at once.
    std::string_view AllText() const { return m_text; }
    // Whether every byte came through AppendNumbers: a column of numbers
    // needs no look for marks or bytes outside ASCII.
    bool OnlyNumbers() const { return m_numberBytes == m_text.size(); }

private:
    std::string m_text;
    std::vector<uint32_t> m_ends;
    size_t m_numberBytes = 0;
};
