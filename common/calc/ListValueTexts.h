#pragma once

// The texts a list shows for a run of a tank's values, gathered a run at a
// time for writers of many rows: a tank whose texts are its values in its
// display format (the number tanks, in memory or cached, a calculated
// channel's result, the time axis) is read through a cursor; any other
// tank, whose texts may be its own, value by value.

class CDataTankObject;
class CTextColumn;
struct CNumberRun;

// The list texts (GetListValueText) of `count` values from `first` on, a
// cell each, appended to `out`.
void AppendListValueTexts(CDataTankObject& tank, int first, int count, CTextColumn& out);
// The values behind the same texts, where the tank shows every one of
// them in one number form: each cell's text is PutNumber's of a finite
// value and empty for any other. False where any of the run's cells has a
// text of its own (a date, a tank's own text, a cell past its values):
// AppendListValueTexts gives those.
bool ReadListNumbers(CDataTankObject& tank, int first, int count, CNumberRun& out);
