// Rows stored into the channel tanks many at once are stored a slice of rows
// at a time: the tanks must end with exactly the values a store in small
// pieces gives, whether the tanks hold their values in memory or in their
// files, and each value is its sample converted as one sample alone would
// be, on either vector width.

#include "canvoicegps/Kiv463Unit.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheFile.h"
#include "common/cache/CacheTanks.h"
#include "common/calc/CalcClasses.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/DataTankObject.h"
#include "common/tank/TankClasses.h"
#include "framework/core/Object.h"
#include "framework/core/VectorWidth.h"
#include "framework/core/testing/ServiceScope.h"
#include "instrument/AttrCodes.h"
#include "instrument/MeterInterfacePrf.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/meter/MeterClasses.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "instrument/system/DataPropaty.h"
#include "instrument/system/SystemClasses.h"
#include "instrument/unit/UnitClasses.h"
#include "tests/emulator/RecordedData.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Both tests build a one-box system, pass rows of 16-bit samples to StoreSamples and compare what
// the channel tanks return bit for bit. One compares two systems filled from the same rows, whole
// and in pieces; the other compares a system with a conversion worked out in the test.
// RegisterOnce and the cache folder come before Build. The folder, the held limit and the vector
// width are set outside the systems, so a local Restore object sets them back.
constexpr int kChannels = 80;
constexpr int kRowBytes = kChannels * 2;
// Several slices of rows, the last one partial.
constexpr int kRows = 40000;

void RegisterOnce()
{
    // The static is initialised on the first call only, so the second test in the same process
    // does not register the classes again.
    static const bool registered = [] {
        fw::RegisterClasses();
        InstallProgramStrings();
        RegisterTankClasses();
        RegisterCacheClasses();
        RegisterCalcClasses();
        RegisterUnitClasses();
        RegisterMeterClasses();
        RegisterSystemClasses();
        RegisterCanVoiceGpsClasses();
        return true;
    }();
    (void)registered;
}

// Returns void because ASSERT_TRUE leaves its function with a plain return. The tanks are set up
// for kRows values even where a test stores fewer.
void Build(CBoxArray& system)
{
    CMeterInterfacePrf profile;
    profile.SetCount(1);
    for (int p = 0; p < CKivUnitTypes::kPorts; ++p)
        profile.m_unitTypes[0].SetAt(p, 2);
    profile.m_ipAddress[0] = 0x7F000001;
    profile.m_port[0] = 50000;
    profile.m_serialNo[0] = 100;
    ASSERT_TRUE(system.BuildFromProfile(profile));
    system.GetBox(0)->GetMeter()->InitArrays();
    for (int ch = 0; ch < kChannels; ++ch)
        system.SetChannelValue(ch, 0, 1);
    system.SetTankDisplayModes();
    system.SetDataCount(kRows, true);
}

TEST(StoreSlices, ManyRowsAtOnceStoreWhatSmallPiecesStore)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    kivtest::TempDir folder;
    SetCacheTankFolder(folder.Path().string());
    // The destructor also runs when an ASSERT leaves the test early. Locals go in reverse order:
    // the systems first, then this object, and the temporary folder last, so the cache folder no
    // longer points there when it goes.
    struct Restore {
        ~Restore()
        {
            SetCacheTankFolder(std::filesystem::temp_directory_path().string());
            CCacheFile::SetHeldLimit(0);
        }
    } restore;
    std::vector<uint8_t> rows = kivemu::RecordedRows(std::vector<int>(kChannels, 2), 0, kRows);
    // No-value samples among them.
    for (int r = 0; r < kRows; r += 997)
        rows[static_cast<size_t>(r) * kRowBytes + static_cast<size_t>(r % kChannels) * 2 + 1] = 0x7F;
    CBoxArray whole;
    CBoxArray pieces;
    Build(whole);
    ASSERT_EQ(whole.StoreSamples(0, 0, kRows, kRowBytes, rows), kRows);
    // The pieces go through the tanks' files: no room in memory.
    CCacheFile::SetHeldLimit(1);
    // Built after the limit is lowered, whereas the other system was built and filled before, so
    // only this one takes its rows under the limit of 1.
    Build(pieces);
    constexpr int kPiece = 1000;
    for (int r = 0; r < kRows; r += kPiece) {
        // The span runs on to the end of the rows, and kPiece alone limits what is stored. The
        // last piece starts at row 39000, byte 6240000, and has exactly its 160000 bytes left.
        const auto piece = std::span<const uint8_t>(rows).subspan(static_cast<size_t>(r) * kRowBytes);
        ASSERT_EQ(pieces.StoreSamples(0, r, kPiece, kRowBytes, piece), kPiece);
    }
    for (int ch = 0; ch < kChannels; ++ch) {
        CDataTankObject* a = whole.GetBox(0)->GetChannelTank(ch);
        CDataTankObject* b = pieces.GetBox(0)->GetChannelTank(ch);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Bit patterns make the comparison exact: 0.0 and -0.0 would differ, and a NaN would equal
        // itself.
        for (int r = 0; r < kRows; ++r)
            ASSERT_EQ(std::bit_cast<uint64_t>(a->GetValue(r)), std::bit_cast<uint64_t>(b->GetValue(r)))
                << "channel " << ch << " row " << r;
        // The statistics taken as the values went in are those read back.
        double maxA = 0, minA = 0, averageA = 0, maxB = 0, minB = 0, averageB = 0;
        ASSERT_TRUE(a->ReadStatistics(maxA, minA, averageA));
        ASSERT_TRUE(b->ReadStatistics(maxB, minB, averageB));
        EXPECT_EQ(maxA, maxB) << "channel " << ch;
        EXPECT_EQ(minA, minB) << "channel " << ch;
        // Adding the same values in other groupings can round differently, so the average may
        // differ by a few last places while maximum and minimum must be equal.
        EXPECT_DOUBLE_EQ(averageA, averageB) << "channel " << ch;
    }
}

// Samples at and around the no-value limits, and ordinary ones.
int16_t AwkwardSample(int r, int ch)
{
    // The first three count as no value in the expected result below; 32766 and -32766 are the
    // outermost samples that still convert.
    static constexpr int16_t kEdges[] = {32767, -32767, -32768, 32766, -32766, 0, 1, -1};
    // Within a channel every fifth row takes an edge, and r / 5 moves on by one each time, so all
    // eight come up in 40 rows. Row 7 of channel 3 gives (1 + 3) % 8 = 4, which is -32766.
    if ((r + ch) % 5 == 0)
        return kEdges[(r / 5 + ch) % 8];
    // The remainder spreads over the whole 16-bit range: row 1 of channel 0 gives 7919 - 32768 =
    // -24849.
    return static_cast<int16_t>((r * 7919 + ch * 104729) % 65536 - 32768);
}

TEST(StoreSlices, EachValueIsItsSampleConvertedAlone)
{
    RegisterOnce();
    fw::test::ServiceScope services;
    kivtest::TempDir folder;
    SetCacheTankFolder(folder.Path().string());
    // The last pass of the loop below leaves wide vectors off, so they are allowed again here for
    // later tests.
    struct Restore {
        ~Restore()
        {
            SetCacheTankFolder(std::filesystem::temp_directory_path().string());
            fw::AllowWideVectors(true);
        }
    } restore;
    // Not a multiple of four or eight, so a loop taking rows in such groups has three left over.
    constexpr int kSome = 1000 + 3;
    std::vector<uint8_t> rows(static_cast<size_t>(kSome) * kRowBytes);
    for (int r = 0; r < kSome; ++r)
        for (int ch = 0; ch < kChannels; ++ch) {
            const int16_t s = AwkwardSample(r, ch);
            std::memcpy(rows.data() + static_cast<size_t>(r) * kRowBytes + static_cast<size_t>(ch) * 2, &s, 2);
        }
    // A channel's coefficient and offset; the ones without an offset and
    // with a coefficient that is a power of two are converted in floats.
    struct Setting {
        const char* name;
        double (*coefficient)(int ch);
        double (*offset)(int ch);
    };
    const Setting settings[] = {
        {"offsets and coefficients whose products round", [](int ch) { return 0.1 * (ch + 1) + 1e-7; },
         [](int ch) { return 1.7 * ch - 33.3; }},
        {"no offset, a coefficient of one", [](int) { return 1.0; }, [](int) { return 0.0; }},
        {"no offset, powers of two", [](int ch) { return std::ldexp(1.0, ch % 13 - 6); }, [](int) { return 0.0; }},
        {"no offset, coefficients that round", [](int ch) { return 0.1 * (ch + 1) + 1e-7; }, [](int) { return 0.0; }},
        {"no offset, negative coefficients", [](int ch) { return -std::ldexp(1.0, ch % 3); }, [](int) { return 0.0; }},
        {"an offset, a coefficient of one", [](int) { return 1.0; }, [](int ch) { return 0.25 * ch - 3.0; }},
    };
    for (const bool wide : {true, false}) {
        for (const Setting& setting : settings) {
            SCOPED_TRACE(wide ? "wide vectors" : "narrow vectors");
            SCOPED_TRACE(setting.name);
            // Set before the system is built, and each of the twelve combinations gets a fresh
            // system, so no values carry over from the other width.
            fw::AllowWideVectors(wide);
            CBoxArray system;
            Build(system);
            for (int ch = 0; ch < kChannels; ++ch) {
                ASSERT_TRUE(system.SetChannelValue(ch, kAttrCoefficient, setting.coefficient(ch)));
                ASSERT_TRUE(system.SetChannelValue(ch, kAttrDataOffset, setting.offset(ch)));
            }
            ASSERT_EQ(system.StoreSamples(0, 0, kSome, kRowBytes, rows), kSome);
            CBoxPropaty& box = *system.GetBox(0);
            const CKivMeter& meter = *box.GetMeter();
            for (int ch = 0; ch < kChannels; ++ch) {
                // The meter is asked by unit channel, while the data property and the tank go by
                // box channel.
                const int unit = box.GetUnitChannel(ch);
                const double scale = meter.GetScaleFactor(unit);
                // Scale, shift and coefficient are read back from the system, so the expected
                // value uses the numbers it really holds, not those passed in.
                const double shift = box.GetDataPropaty(ch)->GetValue(CDataPropaty::kOffset);
                const double coefficient = meter.GetValue(unit, kAttrCoefficient);
                CDataTankObject* tank = box.GetChannelTank(ch);
                ASSERT_NE(tank, nullptr);
                for (int r = 0; r < kSome; ++r) {
                    const int16_t s = AwkwardSample(r, ch);
                    // Markers of either sign become positive infinity. Other samples are worked
                    // out in double and rounded to float once at the end; rounding the steps in
                    // between could change the last bit.
                    const double want = s >= 32767 || s <= -32767
                                            ? static_cast<double>(HUGE_VALF)
                                            : static_cast<double>(static_cast<float>((s * scale + shift) * coefficient));
                    ASSERT_EQ(std::bit_cast<uint64_t>(tank->GetValue(r)), std::bit_cast<uint64_t>(want))
                        << "channel " << ch << " row " << r << " sample " << s;
                }
            }
        }
    }
}

} // namespace
