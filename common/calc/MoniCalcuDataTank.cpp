/*
 * Answers name, unit, format and watch-count calls from a linked tank while there is one, and from
 * the base class otherwise. SetSourceTank alone changes the link.
 */
#include "common/calc/MoniCalcuDataTank.h"

FW_IMPLEMENT_SERIAL(CMoniCalcuDataTank, CCashCalcuDataTank, 1)

CMoniCalcuDataTank::~CMoniCalcuDataTank()
{
    SetSourceTank(nullptr);
}

// Null also for a source that is not a calculated tank: name, unit and format then still come from
// it, while watchers are counted here.
CCalcuDataTank* CMoniCalcuDataTank::SourceCalc() const
{
    return dynamic_cast<CCalcuDataTank*>(m_source);
}

void CMoniCalcuDataTank::SetSourceTank(CDataTankObject* source)
{
    if (source == m_source)
        return;
    // Must be read before m_source changes, because GetUseCount answers from the tank linked at
    // that moment.
    const int watchers = GetUseCount();
    if (auto* calc = dynamic_cast<CCalcuDataTank*>(source)) {
        for (int i = 0; i < watchers; ++i)
            calc->AddUse();
    }
    // The new reference is taken and stored before the old one is released, so m_source never
    // points to a deleted tank.
    if (source)
        source->AddRef();
    CDataTankObject* old = m_source;
    m_source = source;
    ReleaseTank(old);
}

int16_t CMoniCalcuDataTank::GetFormat() const
{
    return m_source ? m_source->GetFormat() : CCashCalcuDataTank::GetFormat();
}

fw::CString CMoniCalcuDataTank::GetName() const
{
    return m_source ? m_source->GetName() : CCashCalcuDataTank::GetName();
}

fw::CString CMoniCalcuDataTank::GetUnit() const
{
    return m_source ? m_source->GetUnit() : CCashCalcuDataTank::GetUnit();
}

int CMoniCalcuDataTank::AddUse()
{
    CCalcuDataTank* calc = SourceCalc();
    return calc ? calc->AddUse() : CCashCalcuDataTank::AddUse();
}

int CMoniCalcuDataTank::RemoveUse()
{
    CCalcuDataTank* calc = SourceCalc();
    return calc ? calc->RemoveUse() : CCashCalcuDataTank::RemoveUse();
}

int CMoniCalcuDataTank::GetUseCount() const
{
    CCalcuDataTank* calc = SourceCalc();
    return calc ? calc->GetUseCount() : CCashCalcuDataTank::GetUseCount();
}
