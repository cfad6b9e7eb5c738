#include "common/base/TextColumn.h"

void CTextColumn::Clear()
{
    m_text.clear();
    m_ends.clear();
}

void CTextColumn::AppendCells(std::string_view texts, const uint32_t* ends, size_t count)
{
    const auto base = static_cast<uint32_t>(m_text.size());
    m_text.append(texts);
    for (size_t i = 0; i < count; ++i)
        m_ends.push_back(base + ends[i]);
}
