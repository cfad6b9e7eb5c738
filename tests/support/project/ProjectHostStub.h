#pragma once

// A project host for tests that use project documents without the program:
// every hook answers as a program without a panel would (no measurement,
// no sound, no other window, every measurement saved). A test derives from
// it and overrides the hooks it watches or steers.

#include "docbase/doc/DataDocHost.h"
#include "project/model/ProjectHost.h"

namespace kivtest {

class ProjectHostStub : public IProjectHost {
public:
    CMeterInterfacePrf& MeterProfile() override { return profile; }
    CADSetPrf& AdDefaults() override { return adSet; }
    bool AlarmAutoReset() override { return true; }
    void RaiseAlarmSound(int16_t) override {}
    bool OpenStartupFiles() override { return false; }
    void OpenDocumentFile(const fw::CString&) override {}
    void CheckFreeDiskSpace(const fw::CString&, uint64_t) override {}
    void UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject) override
    {
        DataDocHost().UpdateAllGraphDocs(hint, hintObject);
    }
    bool DontSaveDataAutomatically() override { return false; }
    bool ShowHighPassColumns() override { return true; }
    bool RecordHistoryWithoutSave() override { return false; }
    bool DeleteCardFilesAfterFetch() override { return false; }
    fw::CString RescueFolder() override { return rescueFolder; }
    fw::CString rescueFolder;
    bool ReadHistRecord(CBoxArray&, const std::vector<std::vector<CKiv406FileInfo>*>&, CHistCountArray&, int,
                        bool) override
    {
        return false;
    }

    CMeterInterfacePrf profile;
    CADSetPrf adSet;
};

} // namespace kivtest
