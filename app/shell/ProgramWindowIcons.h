#pragma once

// The title-bar icons of the program's windows: the program icon for the
// main window, and for each document type's windows a sheet that shows
// what the document holds (a channel table for a project, a recorded trace
// for measurement data, a plotted line for a graph page, bars for
// frequency counts). Any other resource gets the program icon.

#include "framework/ui/WindowIcons.h"

class CProgramWindowIcons final : public fw::IWindowIcons {
public:
    QIcon IconOf(unsigned id) const override;
};
