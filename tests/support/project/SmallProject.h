#pragma once

// A new project document made without the program over a profile of
// control units, named "proj.kivp" in a folder of its own: its document
// manager and template, the data documents' host and a project host whose
// options the test steers. Declare it before what uses the project.

#include "common/cache/CacheDataTank.h"
#include "data/model/DataClasses.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridClasses.h"
#include "instrument/check/CheckClasses.h"
#include "project/model/KIV5980Doc.h"
#include "tests/support/TestSupport.h"
#include "tests/support/data/DataDocHostScope.h"
#include "tests/support/link/SystemTestSupport.h"
#include "tests/support/project/ProjectHostStub.h"

#include <filesystem>
#include <vector>

namespace kivtest {

// Keeps the hints to the graph documents it passes on.
class SmallProjectHost : public ProjectHostStub {
public:
    bool DontSaveDataAutomatically() override { return noAutoSave; }
    bool RecordHistoryWithoutSave() override { return recordHistory; }
    bool DeleteCardFilesAfterFetch() override { return deleteAfterFetch; }
    void UpdateAllGraphDocs(intptr_t hint, fw::CObject* hintObject) override
    {
        graphHints.push_back(static_cast<int>(hint));
        ProjectHostStub::UpdateAllGraphDocs(hint, hintObject);
    }

    bool noAutoSave = false;
    bool recordHistory = false;
    bool deleteAfterFetch = false;
    std::vector<int> graphHints;
};

class SmallProject {
public:
    explicit SmallProject(const CMeterInterfacePrf& profile)
    {
        RegisterClassesOnce();
        std::filesystem::create_directories(dir.Path() / "cache");
        CCacheDataTank<float>::SetTempFolder((dir.Path() / "cache").c_str());
        CCacheDataTank<double>::SetTempFolder((dir.Path() / "cache").c_str());
        host.profile = profile;
        auto* tmpl = new fw::CDocTemplate(kProjectType, FW_RUNTIME_CLASS(CKIV5980Doc), nullptr, nullptr);
        tmpl->SetDocStrings(fw::LoadStringText(kProjectType).c_str());
        manager.AddDocTemplate(tmpl);
        m_doc = dynamic_cast<CKIV5980Doc*>(tmpl->OpenDocumentFile(fw::CString(), false));
        if (m_doc)
            m_doc->SetPathName(fw::CString((dir.Path() / "proj.kivp").string()), false);
    }
    ~SmallProject() { manager.CloseAllDocuments(false); }
    SmallProject(const SmallProject&) = delete;
    SmallProject& operator=(const SmallProject&) = delete;

    // Null only when the project could not be made.
    CKIV5980Doc* Get() { return m_doc; }
    CKIV5980Doc& Doc() { return *m_doc; }
    std::filesystem::path DataFolder() const { return std::filesystem::path(m_doc->GetDataFolder().str()); }

    TempDir dir;
    CKivDocManager manager;
    DataDocHostScope dataHost{&manager};
    SmallProjectHost host;

private:
    static constexpr unsigned kProjectType = 129;

    static void RegisterClassesOnce()
    {
        [[maybe_unused]] static const bool once = [] {
            RegisterAllClasses();
            systest::RegisterClassesOnce();
            RegisterCheckClasses();
            RegisterGridClasses();
            RegisterDataClasses();
            return true;
        }();
    }

    fw::ScopedInstall<IProjectHost> m_installHost{host};
    CKIV5980Doc* m_doc = nullptr;
};

} // namespace kivtest
