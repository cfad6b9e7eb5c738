// The main of the interface tests: one offscreen application for all, the
// C numeric locale after it, Japan time, and the program's stand-ins for
// the faces of the platform it comes from. (The shared test main of the other
// programs has no QApplication; this one takes its place.)

#include "common/calc/DataFormat.h"
#include "common/resources/ProgramStrings.h"
#include "framework/core/StaticInstall.h"
#include "framework/ui/GuardedApplication.h"
#include "framework/ui/WindowsFaces.h"
#include "tests/support/TestSupport.h"
#ifdef KIV_TEST_DOCUMENTS
#include "tests/support/doc/DocumentStandIns.h"
#endif
#include "tests/support/link/Unit463ServicesStub.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "JST-9", 1);
    tzset();
    std::setlocale(LC_ALL, "C.UTF-8");
    // The program's own application, whose event loop reports what a
    // handler throws.
    fw::CGuardedApplication app(argc, argv);
    // QApplication adopted the environment's locale.
    std::setlocale(LC_NUMERIC, "C");
    fw::SubstituteWindowsFaces();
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
