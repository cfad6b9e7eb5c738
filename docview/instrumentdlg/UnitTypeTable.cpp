/*
 * Builds lookup tables from the unit-type menu and answers a unit's model name or description by
 * type code. Load numbers the accepted menu items as rows of parallel vectors and notes in
 * m_rowByCode which row each code leads to. Both name getters go through RowOf, which throws while
 * the table is empty, so Load has to run before them.
 */
#include "docview/instrumentdlg/UnitTypeTable.h"

#include "docbase/resources/ProgramMenus.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MenuResource.h"
#include "framework/core/StartUpCode.h"
#include "framework/core/StringTable.h"
#include "instrument/unit/UnitFactory.h"
#include "instrument/unit/UnitTexts.h"

namespace {

struct MenuType {
    unsigned menuId;
    int typeCode;
};

constexpr MenuType kMenuTypes[] = {
    {ID_UNIT_EMPTY, unitcode::kEmpty},
    {ID_UNIT_STRAIN_4G, unitcode::kStrain4G},
    {ID_UNIT_VOLTAGE_IN, unitcode::kVoltageIn},
    {ID_UNIT_VOLTAGE_OUT, unitcode::kVoltageOut},
    {ID_UNIT_STRAIN_123G, unitcode::kStrain123G},
    {ID_UNIT_TELEMETER, unitcode::kTelemeter},
    {ID_UNIT_CAN_VOICE_GPS, unitcode::kCanVoiceGps},
    {ID_UNIT_DIGITAL_IO, unitcode::kDigitalIo},
    {ID_UNIT_CHARGE, unitcode::kCharge},
    {ID_UNIT_CARRIER_WAVE, unitcode::kCarrierWave},
};

} // namespace

// Searches the table from the top; an id that is not listed falls through to 0.
int UnitTypeFromMenuId(unsigned menuId)
{
    for (const MenuType& m : kMenuTypes) {
        if (m.menuId == menuId)
            return m.typeCode;
    }
    return 0;
}

FW_START_UP_CODE void CUnitTypeTable::Load()
{
    m_modelNames.clear();
    m_descriptions.clear();
    m_rowByCode.clear();
    m_menuIds.clear();
    const fw::MenuResource* root = fw::FindMenuResource(kIdrUnitTypeMenu);
    if (!root || root->children.empty())
        return;
    for (const fw::MenuResource& item : root->children.front().children) {
        // Skipped items take no row, so a row is not a menu position: with a separator at position
        // 3, the item at position 4 gets row 3.
        if (item.IsSeparator() || item.IsPopup() || item.command == ID_UNIT_KIV489)
            continue;
        const auto row = static_cast<int16_t>(m_menuIds.size());
        m_menuIds.push_back(item.command);
        const auto code = static_cast<size_t>(UnitTypeFromMenuId(item.command));
        // Grows to the highest code met so far and fills the gap with 0. When code 5 arrives at
        // size 2, the size becomes 6 and codes 2 to 4 lead to row 0 until an item claims them.
        if (m_rowByCode.size() <= code)
            m_rowByCode.resize(code + 1, 0);
        m_rowByCode[code] = row;
        const fw::CString text = fw::LoadStringText(item.command);
        const int cut = text.Find('\n');
        // A text without a line break is all description. The empty model name is still pushed,
        // because a row indexes both vectors and m_menuIds alike.
        if (cut < 0) {
            m_modelNames.emplace_back();
            m_descriptions.push_back(text);
        } else {
            m_modelNames.push_back(text.Left(cut));
            m_descriptions.push_back(text.Mid(cut + 1));
        }
    }
}

size_t CUnitTypeTable::RowOf(int typeCode) const
{
    if (typeCode < 0 || static_cast<size_t>(typeCode) >= m_rowByCode.size())
        fw::ThrowInvalidArgException();
    const auto row = static_cast<size_t>(m_rowByCode[static_cast<size_t>(typeCode)]);
    if (row >= m_modelNames.size())
        fw::ThrowInvalidArgException();
    return row;
}

fw::CString CUnitTypeTable::GetModelName(int typeCode) const
{
    return m_modelNames[RowOf(typeCode)];
}

fw::CString CUnitTypeTable::GetTypeName(int typeCode) const
{
    return m_descriptions[RowOf(typeCode)];
}

int CUnitTypeTable::GetTypeCode(const fw::CString& modelName)
{
    return GetUnitTypeCode(modelName.c_str());
}
