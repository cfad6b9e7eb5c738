#include "common/tank/TankExtremes.h"

#include "common/tank/DataTankObject.h"
#include "common/tank/ZELDataPoter.h"

#include <cmath>

void RefreshTankExtremes(CDataTankObject* tank)
{
    double max = HUGE_VAL;
    double min = HUGE_VAL;
    if (!GetTankMaxMin(tank, max, min, 0, -1))
        max = min = HUGE_VAL;
    tank->SetMax(max);
    tank->SetMin(min);
}

void RefreshTankStatistics(CDataTankObject* tank)
{
    double max = HUGE_VAL;
    double min = HUGE_VAL;
    double average = HUGE_VAL;
    if (!GetTankMaxMinAverage(tank, max, min, average, 0, -1))
        max = min = HUGE_VAL;
    tank->SetMax(max);
    tank->SetMin(min);
    tank->SetAverage(average);
}
