// The road tests make their own application through the program's start-up,
// so their main is gtest's alone, but for what the files a road starts
// from are written with before the program is composed.
#include "common/calc/DataFormat.h"
#include "framework/core/StaticInstall.h"
#include "tests/support/chart/GraphDocumentLookupStub.h"
#include "tests/support/doc/DocumentStandIns.h"
#include "tests/support/link/Unit463ServicesStub.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Documents written without windows, of measuring systems without a
    // CAN/voice/GPS unit; the program's start-up installs its own over them.
    fw::InstallStatic<CDataFormat>();
    fw::InstallStatic<IGraphDocumentLookup, kivtest::GraphDocumentLookupStub>();
    fw::InstallStatic<IUnit463Services, kivtest::Unit463ServicesStub>();
    kivtest::InstallDocumentStandIns();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
