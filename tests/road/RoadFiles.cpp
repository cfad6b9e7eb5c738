/*
 * Makes the files a road test opens at program start and turns them into command-line arguments.
 * StartArgsFor picks the file by frame class. The frequency file is built through a real document
 * in a forked child, which hands the resulting path back in a small text file; the measurement
 * file is written directly in this process.
 */
#include "tests/road/RoadFiles.h"
#include "tests/road/RoadDriver.h"

#include "docbase/doc/DataDocHost.h"
#include "framework/core/ServiceSlot.h"
#include "frequency/document/FrequencyDocClasses.h"
#include "frequency/document/HistDoc.h"
#include "frequency/model/FrequencyModelClasses.h"
#include "grid/model/GridClasses.h"
#include "tests/frequency/document/HistDocFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace road {

namespace {

// Runs in the child, so the registrations and the installed host vanish with it. The host is
// declared before the document and therefore outlives it.
bool WriteFrequencyFile(const std::string& folder, const std::string& answer)
{
    kivtest::RegisterAllClasses();
    RegisterFrequencyModelClasses();
    RegisterGridClasses();
    RegisterFrequencyDocClasses();
    CDataDocHost host;
    fw::ScopedInstall<IDataDocHost> installHost{host};
    CHistDoc doc;
    if (!doc.CreateNewContents() || !doc.CreateFile(fw::CString(folder), fw::CString(), fw::CString("頻度試験"),
                                                    histtest::FixtureRecord().release(), "HIST0001.DAT"))
        return false;
    // The document settles its own path, so the parent has to be told. The stream closes within
    // this statement, before the child leaves through _exit.
    std::ofstream(answer) << doc.GetPathName().str();
    return true;
}

// Runs `write` in a child process; true when it succeeded.
template <class F> bool InChild(F write)
{
    // Only the calling thread is copied, so call this before other threads run: a lock one of them
    // held would stay locked in the child.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(write() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal, as in a crash, counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string MakeFrequencyFile(const std::string& folder)
{
    const std::string answer = folder + "/.frequency-file-name";
    if (!InChild([&] { return WriteFrequencyFile(folder, answer); }))
        return {};
    std::string path;
    std::getline(std::ifstream(answer), path);
    std::filesystem::remove(answer);
    // An empty answer names no existing file and also ends as an empty string.
    return std::filesystem::exists(path) ? path : std::string();
}

std::string MakeDataFile(const std::string& folder)
{
    // A data file lives in a folder of its own, beside its channel files.
    const std::filesystem::path own = std::filesystem::path(folder) / "road-data";
    std::filesystem::create_directories(own);
    const std::string path = (own / "road-data.kivd").string();
    std::error_code ec;
    // On an error file_size returns the largest value, which passes the > 0 test, so `ec` must be
    // checked after it.
    const bool written = kivtest::WriteMeasurementDataFileApart(path, 200) && std::filesystem::file_size(path, ec) > 0 && !ec;
    return written ? path : std::string();
}

std::vector<std::string> StartArgsFor(const std::string& frameClass)
{
    std::string file;
    if (frameClass == "CKivDataFrame")
        file = MakeDataFile(HomeFolder());
    else if (frameClass == "CHistFrame")
        file = MakeFrequencyFile(HomeFolder());
    else
        return {"--no-start-page"};
    // The expectation marks the test as failed but does not stop it.
    EXPECT_FALSE(file.empty()) << "the " << frameClass << " file for the road could not be written";
    return {file};
}

} // namespace road
