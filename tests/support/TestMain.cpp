#include "common/calc/DataFormat.h"
#include "common/resources/ProgramStrings.h"
#include "framework/core/StaticInstall.h"
#include "tests/support/TestSupport.h"
#ifdef KIV_TEST_DOCUMENTS
#include "tests/support/doc/DocumentStandIns.h"
#endif
#include "tests/support/link/Unit463ServicesStub.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    std::setlocale(LC_NUMERIC, "C");
    // Dates in tests are pinned to Japan time; the form needs no tzdata.
    setenv("TZ", "JST-9", 1);
    tzset();
    InstallProgramStrings();
    fw::InstallStatic<CDataFormat>();
    // A measuring system without a CAN/voice/GPS unit; a test that
    // registers the unit's classes installs its real services.
    fw::InstallStatic<IUnit463Services, kivtest::Unit463ServicesStub>();
#ifdef KIV_TEST_DOCUMENTS
    kivtest::InstallDocumentStandIns();
#endif
    kivtest::RegisterAllClasses();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
