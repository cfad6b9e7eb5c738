#include "common/base/TextColumn.h"

void CTextColumn::Clear()
{
    m_text.clear();
    m_ends.clear();
}
