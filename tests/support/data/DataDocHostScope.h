#pragma once

// The data documents' host for a test that makes documents without the
// program: identities of its own, and the documents of `manager` (none
// without one) to look among. Installed for the scope's lifetime; declare
// it before the documents it serves.

#include "docbase/doc/DataDocHost.h"
#include "framework/core/ServiceSlot.h"

namespace kivtest {

class DataDocHostScope {
public:
    explicit DataDocHostScope(fw::CDocManager* manager = nullptr) : m_host(manager), m_install(m_host) {}
    DataDocHostScope(const DataDocHostScope&) = delete;
    DataDocHostScope& operator=(const DataDocHostScope&) = delete;

    CDataDocHost& Host() { return m_host; }

private:
    CDataDocHost m_host;
    fw::ScopedInstall<IDataDocHost> m_install;
};

} // namespace kivtest
