#pragma once

// The documents' time list graphs of the charting engine
// (data/model/ChartGraphLists.h), with the voice marks of the list graphs
// playing through the program's sound output.

#include "data/model/ChartGraphLists.h"

// Registers the list graph classes and installs the joining pieces.
void InstallGraphListHooks();
