#pragma once

// What the measurement project asks of the application: its connection
// profile and A/D defaults, its options (alarm reset, start-up graphs,
// automatic saving, high-pass columns), the alarm sound, other windows
// opened as File > Open opens them, the free-space warning, and the
// measurement panel's polling.

#include "project/model/ProjectHost.h"

class CAppSettings;
class CKIV5980App;

class CAppProjectHost final : public IProjectHost {
public:
    CMeterInterfacePrf& MeterProfile() override;
    CADSetPrf& AdDefaults() override;
    bool AlarmAutoReset() override;
    void RaiseAlarmSound(int16_t level) override;
    bool OpenStartupFiles() override;
    void OpenDocumentFile(const fw::CString& path) override;
    void CheckFreeDiskSpace(const fw::CString& folder, uint64_t bytes) override;
    void UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject) override;
    bool DontSaveDataAutomatically() override;
    bool ShowHighPassColumns() override;
    bool RecordHistoryWithoutSave() override;
    bool DeleteCardFilesAfterFetch() override;
    fw::CString RescueFolder() override;
    bool ReadHistRecord(CBoxArray& system, const std::vector<std::vector<CKiv406FileInfo>*>& lists,
                        CHistCountArray& analyses, int record, bool card) override;

private:
    CAppSettings& Settings();
};
