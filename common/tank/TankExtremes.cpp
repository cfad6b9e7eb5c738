#include "common/tank/TankExtremes.h"

#include "common/tank/DataTankObject.h"
#include "common/tank/ZELDataPoter.h"

#include <cmath>

void RefreshTankExtremes(CDataTankObject* tank)
{
    double max = HUGE_VAL;
    double min = HUGE_VAL;
    // A record just stored kept its statistics as it went in: its values
    // are not read again to be saved.
    double average = HUGE_VAL;
    if (bool found = false; tank->KeptStatistics(max, min, average, found)) {
        tank->SetMax(found ? max : HUGE_VAL);
        tank->SetMin(found ? min : HUGE_VAL);
        return;
    }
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
