#include "project/model/ProjectHost.h"

#include "docbase/doc/DataDocHost.h"
#include "framework/core/ServiceSlot.h"

namespace {

// A project used without the application: no panel measures, no sound is
// raised, no other window opens, and saving keeps every measurement.
class CHeadlessProjectHost final : public IProjectHost {
public:
    CMeterInterfacePrf& MeterProfile() override { return m_profile; }
    CADSetPrf& AdDefaults() override { return m_adSet; }
    bool AlarmAutoReset() override { return true; }
    void RaiseAlarmSound(int16_t) override {}
    bool OpenStartupFiles() override { return false; }
    void OpenDocumentFile(const fw::CString&) override {}
    void CheckFreeDiskSpace(const fw::CString&, uint64_t) override {}
    void StopPanelPolling() override {}
    void RestartPanelPolling() override {}
    bool IsMeasuring(const CKIV5980Doc&) override { return false; }
    bool IsTriggerMeasuring(const CKIV5980Doc&) override { return false; }
    void EndPanelModes(CKIV5980Doc&) override {}
    void ClosePanelOf(CKIV5980Doc&) override {}
    void UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject) override
    {
        DataDocHost().UpdateAllGraphDocs(hint, hintObject);
    }
    bool DontSaveDataAutomatically() override { return false; }
    bool ShowHighPassColumns() override { return true; }
    bool RecordHistoryWithoutSave() override { return false; }
    bool ReadHistRecord(CBoxArray&, const std::vector<std::vector<CKiv406FileInfo>*>&, CHistCountArray&, int,
                        bool) override
    {
        return false;
    }

private:
    CMeterInterfacePrf m_profile;
    CADSetPrf m_adSet;
};

} // namespace

IProjectHost& ProjectHost()
{
    if (IProjectHost* host = fw::Installed<IProjectHost>())
        return *host;
    static CHeadlessProjectHost headless;
    return headless;
}
