// The CAN value list of a saved record, opened again and saved as text:
// every time, value and statistic in the form the window shows it, the
// header captions in the corner, read back byte for byte.

#include "canvoicegps/views/data/CanGpsListViews.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/calc/KivSPTankData.h"
#include "common/tank/ZELDataPoter.h"
#include "data/model/KivDataBoxArray.h"
#include "data/model/KivDataBoxPropaty.h"
#include "framework/core/Cp932.h"
#include "grid/model/GridStyle.h"
#include "tests/canvoicegps/views/data/CanGpsGraphFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 4;
// Kinds and formats of a recorded CAN message: its time stamps in
// milliseconds, read in seconds with three decimals, and its signals with
// their own decimals.
constexpr int32_t kTimeKind = 24;
constexpr int32_t kSignalKind = -1;
constexpr int16_t kMilliseconds = 3;
constexpr int16_t kHundredths = 2;
constexpr int16_t kWhole = 0;

class CanDataListText : public cangpstest::CanGpsDocFixture {
protected:
    CanDataListText()
    {
        fs::create_directories(dir / "cache");
        CCacheDataTank<float>::SetTempFolder((dir / "cache").c_str());
        CCacheDataTank<double>::SetTempFolder((dir / "cache").c_str());
    }

    // One channel, and one CAN message of two signals (RPM in hundredths,
    // LOAD in whole percent) over its shared time stamps, closed as a
    // retrieval closes them; saved into its folder.
    fs::path SaveRecord()
    {
        CKivDataBoxArray& boxes = doc->GetBoxArray();
        auto* box = new CKivDataBoxPropaty;
        box->SetName("BOX1");
        box->SetRowCount(1);
        box->CreateColumns();
        boxes.AddBox(box);
        boxes.SetTotalRows(1);
        boxes.RebuildChannelMap();
        CKivSPTankData& list = boxes.GetTankList();
        list.SetDataCount(kRows, true);
        list.SetChannelCount(1);
        boxes.SetChannelText(0, 0, "SET");
        boxes.SetChannelText(0, 1, "CH-A");
        CCanDataTankList& can = boxes.GetCanTanks();
        CDataTankObject* times = can.CreateSignalTank(0, kTimeKind, kRows);
        CDataTankObject* rpm = can.CreateSignalTank(1, kSignalKind, kRows);
        can.AddTank(times, true);
        CDataTankObject* load = can.CreateSignalTank(3, kSignalKind, kRows);
        const struct {
            CDataTankObject* tank;
            const char* name;
            const char* unit;
            int16_t format;
            double values[kRows];
        } columns[] = {
            {times, "計測時間", "sec", kMilliseconds, {0, 512, 1047, 2093}},
            {rpm, "RPM", "rpm", kHundredths, {800, 812.5, 1250.25, 990}},
            {load, "LOAD", "%", kWhole, {12, 49.5, 88.04, 48.5}},
        };
        for (const auto& s : columns) {
            s.tank->SetName(s.name);
            s.tank->SetUnit(s.unit);
            s.tank->SetFormat(s.format);
            for (int i = 0; i < kRows; ++i)
                s.tank->SetValue(i, s.values[i]);
            double max = HUGE_VAL;
            double min = HUGE_VAL;
            GetTankMaxMin(s.tank, max, min, 0, -1);
            s.tank->SetMax(max);
            s.tank->SetMin(min);
            if (s.tank != times)
                s.tank->SetAverage(GetTankAverage(s.tank, 0, -1));
        }
        // The value list is as large as the retrieval makes it.
        doc->GetStyle(CKivDataDoc::kStyleCanValues)->SetRowCount(kRows);
        doc->GetStyle(CKivDataDoc::kStyleCanValues)->SetColumnCount(can.GetSize());
        doc->SetTitleText("走行試験");
        doc->GetAdSet().m_nNum = kRows;
        doc->RebuildChannels();
        const fs::path path = dir / "D1" / "D1.kivd";
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(doc->OnSaveDocument(fw::CString(path.string())));
        return path;
    }

    static std::string ReadAll(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    kivtest::TempDir dir;
};

TEST_F(CanDataListText, SavedListHoldsEveryValueAsTheWindowShowsIt)
{
    const fs::path record = SaveRecord();
    CKivDataDoc back;
    ASSERT_TRUE(back.OnOpenDocument(fw::CString(record.string())));
    CCanDataListView view;
    view.Create(nullptr, &back);
    view.OnInitialUpdate();
    const fs::path csv = dir / "can.csv";
    const bool saved = view.SaveTextFile(fw::CString(csv.string()));
    back.RemoveView(&view);
    ASSERT_TRUE(saved);
    // Title, then the window's timing and record lines (no window here),
    // the header rows under their captions, one row per sample: times in
    // seconds to the millisecond, RPM in hundredths, LOAD in whole percent,
    // its mean 49.51 as the window's 50.
    const std::string expected = "走行試験\r\n"
                                 "\r\n"
                                 "\r\n"
                                 "名前,計測時間,RPM,計測時間,LOAD\r\n"
                                 "単位,sec,rpm,sec,%\r\n"
                                 "最大値,2.093,1250.25,2.093,88\r\n"
                                 "最小値,0.000,800.00,0.000,12\r\n"
                                 "平均値,,963.19,,50\r\n"
                                 "1,0.000,800.00,0.000,12\r\n"
                                 "2,0.512,812.50,0.512,50\r\n"
                                 "3,1.047,1250.25,1.047,88\r\n"
                                 "4,2.093,990.00,2.093,48\r\n";
    EXPECT_EQ(ReadAll(csv), fw::cp932::ToCp932(expected)) << fw::cp932::FromCp932(ReadAll(csv));
}

} // namespace
