#pragma once

// The readers of the files in a project's data folder that the project
// lists in its histories: the measurement-data files' headers and the
// frequency-data files. The data and frequency documents lie above the
// project and fill these slots (IDataHeaderReader, IHistFileAccess).

class IDataHeaderReader;
struct IHistFileAccess;

IDataHeaderReader& DataHeaderReader();
IHistFileAccess& HistFileAccess();
