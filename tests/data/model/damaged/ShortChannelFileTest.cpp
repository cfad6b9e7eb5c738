#include "tests/data/model/DataFixture.h"

#include "common/calc/CashCalcuDataTank.h"
#include "tests/support/ArchiveBytes.h"

#include <cmath>
#include <filesystem>

namespace datatest {
namespace {

namespace fs = std::filesystem;
using kivtest::ByteBuilder;

// A channel file in its own form: int32 storage mode 0 (raw), int32 count,
// then the float values.
std::string RawChannelFile(const std::vector<float>& values)
{
    ByteBuilder b;
    b.I32(0).I32(static_cast<int32_t>(values.size()));
    for (float v : values)
        b.F32(v);
    const auto& bytes = b.Get();
    return std::string(bytes.begin(), bytes.end());
}

class ShortChannelFileTest : public DataFixture {
protected:
    // More rows than one calculation block holds; NO1 "TWICE" = CH(1) * 2.
    static constexpr int kRows = 0x10000 + 10;
    fs::path SaveWithFormulas()
    {
        auto doc = MakeDocument(kRows);
        EXPECT_TRUE(doc->SetDefinitionText(0, 0, "TWICE", nullptr));
        EXPECT_TRUE(doc->SetDefinitionText(1, 0, "=CH(1)*2", nullptr));
        const fs::path path = FolderPath("SHORT") / "SHORT.kivd";
        EXPECT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
        return path;
    }
    static double ValueOf(CKivDataDoc& doc, int channel, int row)
    {
        return doc.GetBoxArray().GetTankList().GetObjectAt(channel)->GetValue(row);
    }
};

// The document holds many rows, CH1 only two: the formula channel reads the
// missing rows as empty, and the user is told once which file is short.
TEST_F(ShortChannelFileTest, ChannelFileWithFewerRowsThanItsDocumentOpensWithEmptyRows)
{
    const fs::path path = SaveWithFormulas();
    WriteAll(path.parent_path() / "CH1", RawChannelFile({7.0f, 8.0f}));
    services.prompt.ExpectText("CH1", fw::IDOK);
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ValueOf(*doc, 0, 1), 8.0);
    EXPECT_EQ(ValueOf(*doc, 0, 4), HUGE_VAL);
    EXPECT_EQ(ValueOf(*doc, 500, 1), 16.0);
    EXPECT_EQ(ValueOf(*doc, 500, 4), HUGE_VAL);
    EXPECT_EQ(ValueOf(*doc, 500, kRows - 1), HUGE_VAL);
    EXPECT_EQ(ValueOf(*doc, 1, 4), 14.0);
    EXPECT_EQ(ValueOf(*doc, 1, kRows - 1), 10.0 + kRows - 1);
}

// One changed byte: the count of CH1 says fewer values than the file holds.
TEST_F(ShortChannelFileTest, ChannelFileWhoseCountWasCutOpensWithEmptyRows)
{
    const fs::path path = SaveWithFormulas();
    std::string ch1 = ReadAll(path.parent_path() / "CH1");
    ASSERT_GE(ch1.size(), 8u);
    ch1[6] = 0;  // 0x1000A values become 10
    WriteAll(path.parent_path() / "CH1", ch1);
    services.prompt.ExpectText("CH1", fw::IDOK);
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ValueOf(*doc, 500, 9), 18.0);
    EXPECT_EQ(ValueOf(*doc, 500, 10), HUGE_VAL);
    EXPECT_EQ(ValueOf(*doc, 500, kRows - 1), HUGE_VAL);
}

// A count of the document's own file claims more rows than any channel file
// holds, every count or one at a time: the document opens at once with the
// rows its files hold (the rows it has), or is refused as damaged; never
// with a channel of the claimed length to read, calculate and cache.
TEST_F(ShortChannelFileTest, DocumentClaimingRowsNoFileHoldsOpensWithTheRowsOfItsFiles)
{
    const fs::path path = SaveWithFormulas();
    const std::string saved = ReadAll(path);
    auto int32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string rows = int32(kRows);
    std::vector<size_t> counts;
    for (size_t at = saved.find(rows); at != std::string::npos; at = saved.find(rows, at + 1))
        counts.push_back(at);
    ASSERT_GT(counts.size(), 1u);
    auto claim = [&](std::string& kivd, size_t at) { kivd.replace(at, 4, int32(0x7FFFFF00)); };

    std::string all = saved;
    for (size_t at : counts)
        claim(all, at);
    WriteAll(path, all);
    // The files are short of what the document claims, and the user is told.
    services.prompt.ExpectText("CH1", fw::IDOK);
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CKivSPTankData& tanks = doc->GetBoxArray().GetTankList();
    EXPECT_EQ(tanks.GetDataCount(), kRows);
    EXPECT_EQ(ValueOf(*doc, 500, kRows - 1), 2.0 * ValueOf(*doc, 0, kRows - 1));
    EXPECT_TRUE(std::isfinite(tanks.GetObjectAt(500)->GetMax()));
    doc.reset();
    EXPECT_EQ(services.prompt.Problems(), "");

    // One claim at a time the files may be named short, or the document
    // refused as damaged: what the user is told is not the point here.
    services.prompt.SetUnexpectedHandler([](const fw::test::ScriptedPrompt::Record&) {});
    for (size_t at : counts) {
        SCOPED_TRACE(at);
        std::string one = saved;
        claim(one, at);
        WriteAll(path, one);
        services.prompt.Reset();
        doc = Open(path);
        if (!doc)
            continue;
        CKivSPTankData& list = doc->GetBoxArray().GetTankList();
        EXPECT_LE(list.GetDataCount(), kRows);
        for (int i = 0; i < list.GetSize(); ++i) {
            if (CDataTankObject* tank = list.GetObjectAt(i)) {
                EXPECT_LE(tank->GetDataCount(), kRows) << i;
            }
        }
        doc.reset();
    }
    services.prompt.Reset();
}

// A channel's count beyond the record the document's header names is
// damage: the document is refused, naming its file and the channel, before
// that channel makes a cache file of the claimed length (a count alone made
// a file of gigabytes, a hole written out whole once its path was asked for).
TEST_F(ShortChannelFileTest, ChannelCountingMoreThanTheRecordIsRefusedNamingTheDocument)
{
    const fs::path path = SaveWithFormulas();
    const std::string saved = ReadAll(path);
    auto int32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string rows = int32(kRows);
    // The header's record length comes first; every later count is a tank's.
    const size_t record = saved.find(rows);
    ASSERT_NE(record, std::string::npos);
    std::string claimed = saved;
    for (size_t at = saved.find(rows, record + 1); at != std::string::npos; at = saved.find(rows, at + 1))
        claimed.replace(at, 4, int32(0x7FFFFF00));
    WriteAll(path, claimed);
    services.prompt.ExpectText(fw::CString(path.string() + "\nファイルの形式が正しくありません。\nチャンネル「"), fw::IDOK);
    EXPECT_EQ(Open(path), nullptr);
    EXPECT_EQ(services.prompt.Problems(), "");
    uintmax_t cached = 0;
    for (const auto& file : fs::directory_iterator(dir.Path() / "cache"))
        cached += file.file_size();
    EXPECT_LT(cached, uintmax_t(kRows) * 16);
}

// CH1 cut by another program while the document is open (its values read
// where they lie): the rows it lost read as empty and the cut is told once;
// a save names the channel and from which row it is short, writes those
// rows empty, never other values, and keeps every other channel whole.
TEST_F(ShortChannelFileTest, ChannelFileCutWhileOpenIsToldOnceAndSavedWithItsLostRowsEmpty)
{
    const fs::path path = SaveWithFormulas();
    auto doc = Open(path);
    ASSERT_NE(doc, nullptr);
    const double kept = ValueOf(*doc, 0, 99);
    fs::resize_file(path.parent_path() / "CH1", 8 + 100 * sizeof(float) + 1);
    services.prompt.ExpectText("このファイルは途中で切れているため、101 番目から後の値を読めません。", fw::IDOK);
    // Rows read before the cut are still known where they were read.
    EXPECT_EQ(ValueOf(*doc, 0, 99), kept);
    EXPECT_EQ(ValueOf(*doc, 0, kRows - 1), HUGE_VAL);
    EXPECT_EQ(ValueOf(*doc, 0, 5000), HUGE_VAL) << "read again, told no more";
    EXPECT_EQ(services.prompt.Problems(), "");

    const fs::path copy = FolderPath("COPY") / "COPY.kivd";
    services.prompt.ExpectText("CH1「CH-A」: 101 番目から後", fw::IDOK);
    ASSERT_TRUE(doc->OnSaveDocument(fw::CString(copy.string())));
    EXPECT_EQ(services.prompt.Problems(), "");
    const double ch2Last = ValueOf(*doc, 1, kRows - 1);
    doc.reset();

    auto reopened = Open(copy);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetBoxArray().GetTankList().GetDataCount(), kRows);
    EXPECT_EQ(ValueOf(*reopened, 0, 99), kept);
    EXPECT_EQ(ValueOf(*reopened, 0, 100), HUGE_VAL);
    EXPECT_EQ(ValueOf(*reopened, 0, kRows - 1), HUGE_VAL);
    EXPECT_EQ(ValueOf(*reopened, 1, kRows - 1), ch2Last);
    EXPECT_EQ(services.prompt.Problems(), "");
}

} // namespace
} // namespace datatest
