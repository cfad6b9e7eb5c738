#pragma once

// A tank's own maximum and minimum (and with its statistics its average)
// set to those of its values now, HUGE_VAL where it holds no valid value.
// The record a tank keeps only widens while values are stored into it, so
// a channel negated and set back would otherwise keep the negated maximum.

class CDataTankObject;

void RefreshTankExtremes(CDataTankObject* tank);
void RefreshTankStatistics(CDataTankObject* tank);
