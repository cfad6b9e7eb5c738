#pragma once

// What the project document asks of the application above it: the current
// connection profile and A/D defaults, the options that steer saving and
// alarms, the free-space check and the start-up graph pages. The application installs its implementation
// (fw::Install<IProjectHost>); every hook is the application's to serve.
// A project document used before a host is installed is a fault:
// ProjectHost() throws std::logic_error.

#include "framework/core/CString.h"
#include "instrument/ADSetPrf.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/meter/Kiv406FileInfo.h"

#include <cstdint>
#include <vector>

class CBoxArray;
class CHistCountArray;
class CKIV5980Doc;

class IProjectHost {
public:
    virtual ~IProjectHost() = default;
    virtual CMeterInterfacePrf& MeterProfile() = 0;
    virtual CADSetPrf& AdDefaults() = 0;
    // The alarm window resets its latches itself.
    virtual bool AlarmAutoReset() = 0;
    virtual void RaiseAlarmSound(int16_t level) = 0;
    // The application's option to open a project's start-up graph pages.
    virtual bool OpenStartupFiles() = 0;
    // Opens the file in its own window, as File > Open does.
    virtual void OpenDocumentFile(const fw::CString& path) = 0;
    // Warns (message 523) when the folder has less room than `bytes`.
    virtual void CheckFreeDiskSpace(const fw::CString& folder, uint64_t bytes) = 0;
    virtual void UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject) = 0;
    // The automatic-saving options of a finished transfer.
    virtual bool DontSaveDataAutomatically() = 0;
    // The channel page shows the high-pass filter columns.
    virtual bool ShowHighPassColumns() = 0;
    virtual bool RecordHistoryWithoutSave() = 0;
    // Fetched card files are deleted from the card.
    virtual bool DeleteCardFilesAfterFetch() = 0;
    // Where a finished record goes when the project's data folder cannot
    // take it (read-only, full, gone): a folder of the user's own, outside
    // every project. Empty when there is none.
    virtual fw::CString RescueFolder() = 0;
    // Reads frequency record `record` of the per-unit lists into `analyses`
    // through the measuring system: from the units' cards, or from the
    // record's header and count files in a PC folder. False on failure.
    virtual bool ReadHistRecord(CBoxArray& system, const std::vector<std::vector<CKiv406FileInfo>*>& lists,
                                CHistCountArray& analyses, int record, bool card) = 0;
};

IProjectHost& ProjectHost();
