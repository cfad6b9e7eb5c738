/*
 * Builds a new measurement document on which GPS and CAN view tests can run. The services, graph
 * factory and lookups are installed as members before the constructor body runs; the body then
 * registers the classes, creates the document's contents and enters the document in the lookup
 * under its identifier. Tests work on the shared document and can ask any command target whether a
 * command is enabled.
 */
#pragma once

// A measurement-data document whose GPS and CAN graphs are the charting
// engine's, made through the program's own factory, with a helper for the
// commands' update state.

#include "canvoicegps/model/CanGraphTimeListObj.h"
#include "canvoicegps/model/GpsGraphTimeListObj.h"
#include "chart/model/ChartClasses.h"
#include "chart/model/GraphTimeListObj.h"
#include "data/model/ChartGraphLists.h"
#include "data/model/DataClasses.h"
#include "data/model/DataGraphAccess.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/GraphTimeList.h"
#include "framework/core/CmdTarget.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/testing/ServiceScope.h"
#include "grid/model/GridClasses.h"
#include "instrument/system/SystemClasses.h"
#include "tests/support/TestSupport.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/data/DataDocHostScope.h"

#include <gtest/gtest.h>

#include <memory>

namespace cangpstest {

class CanGpsDocFixture : public ::testing::Test {
protected:
    CanGpsDocFixture()
    {
        kivtest::RegisterAllClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        RegisterChartClasses();
        RegisterSystemClasses();
        // The classes must be registered first, since creating the contents makes objects of them.
        doc = std::make_unique<CKivDataDoc>();
        EXPECT_TRUE(doc->CreateNewContents());
        lookup.Add(doc->GetDocIdent(), doc.get());
    }

    // Asks through the normal command routing, so a handler anywhere on the target's route can set
    // the state.
    static bool IsEnabled(fw::CCmdTarget& target, unsigned id)
    {
        fw::CCmdUI ui;
        ui.m_nID = id;
        target.OnCmdMsg(id, fw::CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled;
    }

    fw::test::ServiceScope services;
    kivtest::DataDocHostScope documents;
    CChartGraphTimeListFactory factory;
    fw::ScopedInstall<IGraphTimeListFactory> installFactory{factory};
    CDocumentGraphTanks tanks;
    fw::ScopedInstall<IGraphDocumentTanks> installTanks{tanks};
    kivtest::GraphDocumentLookupStub lookup;
    fw::ScopedInstall<IGraphDocumentLookup> installLookup{lookup};
    // Declared last so that it is destroyed first, while the factory, tanks and lookup are still
    // installed.
    std::unique_ptr<CKivDataDoc> doc;
};

} // namespace cangpstest
