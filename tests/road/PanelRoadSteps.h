#pragma once

// Steps of the roads that run the measurement panel against the emulator:
// the panel, the project, a short record and what its data file holds.

#include <utility>

class CKeisokuPanelWnd;
class CKIV5980Doc;

namespace fw {
class CMDIChildWnd;
} // namespace fw

namespace road {

// On the program's thread only.
CKeisokuPanelWnd* Panel();
CKIV5980Doc* ActiveProject();

bool PanelOpen();
// The active project records `samples` samples at 10 ms.
bool ShortRecord(int samples);
// The project window the program opened on, set to a short record of
// `samples` samples, with the panel opened on it by F9: the window active
// then (nullptr, with a failure added, where a step fails).
fw::CMDIChildWnd* PanelOnFirstProject(int samples);
// The last history step's data file: its sample count (-1 when it does not
// open) and how many channels hold `samples` samples (negative when one
// holds another count).
std::pair<int, int> LastRecordCounts(int samples);

} // namespace road
