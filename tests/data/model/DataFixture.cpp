/*
 * Gives each data test a temporary folder, registered classes, a scripted message prompt and a
 * document host that is swapped in for the test's lifetime. Tests make a filled document, save it
 * themselves and read it back through Open.
 */
#include "tests/data/model/DataFixture.h"

#include "common/cache/CacheDataTank.h"
#include "data/model/DataClasses.h"
#include "grid/model/GridClasses.h"
#include "instrument/system/SystemClasses.h"
#include "tests/support/data/MeasurementDataFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace datatest {

std::string DataFixture::ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void DataFixture::WriteAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void DataFixture::SetUpTestSuite()
{
    kivtest::RegisterAllClasses();
    RegisterGridClasses();
    RegisterDataClasses();
    RegisterSystemClasses();
}

// The member host is declared before m_oldHost, so it already exists when it is installed here.
DataFixture::DataFixture() : m_oldHost(InstallDataDocHost(&host))
{
    std::filesystem::create_directories(dir / "cache");
    // Each value type keeps its own cache folder, so both are set.
    CCacheDataTank<float>::SetTempFolder((dir / "cache").c_str());
    CCacheDataTank<double>::SetTempFolder((dir / "cache").c_str());
    services.prompt.SetUnexpectedHandler(
        [](const fw::test::ScriptedPrompt::Record& r) { ADD_FAILURE() << "unexpected prompt: " << r.text.str(); });
}

DataFixture::~DataFixture()
{
    // The former host returns before this one is destroyed with the fixture.
    InstallDataDocHost(m_oldHost);
    EXPECT_EQ(services.prompt.Problems(), "");
}

std::filesystem::path DataFixture::FolderPath(const std::string& name)
{
    const auto folder = dir / name;
    std::filesystem::create_directories(folder);
    return folder;
}

std::unique_ptr<CKivDataDoc> DataFixture::MakeDocument(int rows)
{
    kivtest::MeasurementData data;
    data.rows = rows;
    data.value = [](int ch, int i) { return ch * 10 + i; };
    data.sumValue = [](int i) { return 100 + i; };
    data.cardFileName = "REC0001";
    auto doc = std::make_unique<CKivDataDoc>();
    EXPECT_TRUE(kivtest::FillMeasurementData(*doc, data));
    return doc;
}

// Returns null when the document refuses the file, so callers must check before use.
std::unique_ptr<CKivDataDoc> DataFixture::Open(const std::filesystem::path& path)
{
    auto doc = std::make_unique<CKivDataDoc>();
    if (!doc->OnOpenDocument(fw::CString(path.string())))
        return nullptr;
    return doc;
}

} // namespace datatest
