#pragma once

// Graph pages without windows: a page document, stub objects and a stub
// view that record the hints they get, and the page's archive form in
// memory.

#include "framework/core/Document.h"
#include "framework/core/testing/ServiceScope.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "framework/core/ServiceSlot.h"
#include "tests/support/project/ProjectHostStub.h"
#include "tests/support/data/DataDocHostScope.h"
#include "tests/support/DocumentViewStub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gdtest {

using Log = std::vector<std::string>;

// A plain object that writes "<name>:<hint>" into the log.
class CHintStub : public CDrawObj {
public:
    CHintStub(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    intptr_t OnUpdate(intptr_t hint, fw::CObject*) override
    {
        m_log->push_back(m_name + ":" + std::to_string(hint));
        return 0;
    }
    void ResetSize() override { m_log->push_back(m_name + ":size"); }

private:
    Log* m_log;
    std::string m_name;
};

// A data graph that logs its hints and its legend refresh answer.
class CGraphStub : public CDrawGraphObj {
public:
    explicit CGraphStub(Log* log) : m_log(log) {}
    intptr_t OnUpdate(intptr_t hint, fw::CObject*) override
    {
        m_log->push_back("graph:" + std::to_string(hint));
        return 0;
    }
    bool UpdateLegendTexts() override { return m_legendChanged; }
    bool m_legendChanged = false;

private:
    Log* m_log;
};

// A view that writes "view:<hint>".
class CViewStub final : public kivtest::DocumentViewStub {
public:
    explicit CViewStub(Log* log)
    {
        onUpdate = [log](intptr_t hint, fw::CObject*) { log->push_back("view:" + std::to_string(hint)); };
    }
};

class GraphDocTest : public ::testing::Test {
protected:
    kivtest::DataDocHostScope documents;
    GraphDocTest();
    ~GraphDocTest() override;

    std::vector<uint8_t> Store(CGraphViewDoc& page);
    void Load(CGraphViewDoc& page, const std::vector<uint8_t>& bytes);

    fw::test::ServiceScope services;
    // Opening and saving a page pause the measurement panel's polling.
    kivtest::ProjectHostStub projectHost;
    fw::ScopedInstall<IProjectHost> installProjectHost{projectHost};
    CGraphViewDoc doc;
};

} // namespace gdtest
