/*
 * Keeps the character buffer, the cell ends and the count of number bytes in step when cells are
 * cleared or added in bulk.
 */
#include "common/base/TextColumn.h"

void CTextColumn::Clear()
{
    m_text.clear();
    m_ends.clear();
    m_numberBytes = 0;
}

void CTextColumn::AppendNumbers(std::string_view texts, const uint32_t* ends, size_t count)
{
    // Read before appending: with 5 bytes held, an incoming end of 3 becomes 8.
    const auto base = static_cast<uint32_t>(m_text.size());
    m_text.append(texts);
    m_numberBytes += texts.size();
    const size_t at = m_ends.size();
    m_ends.resize(at + count);
    for (size_t i = 0; i < count; ++i)
        m_ends[at + i] = base + ends[i];
}
