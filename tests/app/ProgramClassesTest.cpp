// Every class that files of the program may name is registered with its
// schema and comes back from an archive by its name alone.

#include "app/shell/ProgramClasses.h"
#include "app/shell/ProgramComposition.h"
#include "common/cache/CacheDataTank.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/Object.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string_view>

#include <memory>
#include <set>
#include <string>

namespace {

TEST(ProgramClasses, ListNamesEachClassOnce)
{
    std::set<std::string> names;
    for (const ProgramClassInfo& info : ProgramClassList())
        EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(SchemaWord(ClassSchema::versionable1), 0x80000001u);
}

// As the running program has them: its composition registers the
// classes of every subsystem.
TEST(ProgramClasses, RegisteredClassesCarryTheirSchemaAndRoundTripByName)
{
    ComposeProgram();
    // The cache tanks keep their values in a folder that an earlier test
    // may have set and removed.
    kivtest::TempDir cache;
    CCacheDataTank<float>::SetTempFolder(cache.Path().c_str());
    CCacheDataTank<double>::SetTempFolder(cache.Path().c_str());
    CCacheDataTank<int32_t>::SetTempFolder(cache.Path().c_str());
    CCacheDataTank<uint32_t>::SetTempFolder(cache.Path().c_str());
    std::string missing;
    for (const ProgramClassInfo& info : ProgramClassList()) {
        SCOPED_TRACE(info.name);
        const fw::CRuntimeClass* cls = fw::CRuntimeClass::FromName(info.name);
        if (!cls) {
            missing += std::string(" ") + info.name;
            continue;
        }
        // Files hold the low word; whether a class also takes other stored
        // schemas (the versionable flag) is its own subsystem's call.
        EXPECT_EQ(cls->schema & 0xFFFFu, SchemaWord(info.schema) & 0xFFFFu);
        ASSERT_NE(cls->create, nullptr);
        // A box is a file object only with its control unit; its round trip
        // is shown inside the measuring system's own archive tests.
        if (std::string_view(info.name) == "CBoxPropaty")
            continue;
        std::unique_ptr<fw::CObject> object(cls->CreateObject());
        try {
            fw::CMemFile file;
            {
                fw::CArchive ar(&file, fw::CArchive::store);
                ar.WriteObject(object.get());
                ar.Close();
            }
            file.SeekToBegin();
            fw::CArchive ar(&file, fw::CArchive::load);
            std::unique_ptr<fw::CObject> back(ar.ReadObject(nullptr));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->GetRuntimeClass(), cls);
        } catch (const std::exception& e) {
            ADD_FAILURE() << info.name << " does not load what it stored: " << e.what();
        }
    }
    EXPECT_EQ(missing, "") << "classes the program does not register";
}

} // namespace
