// The GPS track and the voice folder scan at their sizes of use.
//
// A track of 10^6 positions is drawn by the track drawer into a
// 1000 x 1000 image (the picture the track view keeps), and a selected
// range of 10^4 positions is drawn over a copy of that picture, as every
// paint during a selection drag does. The floor beside them maps the same
// points to pixels and sets them, with no line drawing at all.
//
// The CAN graph list draws one row of 10^6 records, the signal over the
// records' time stamps (kept in milliseconds) shown in milliseconds and in
// seconds, into an 800 x 120 picture, as a paint of the row does; both
// units draw the same picture.
//
// The GPS page of a saved record of 3*10^6 and of 10^7 samples of a GPS
// unit's eight items (longitude and latitude among them) opens as the data
// window opens it, timed from the file: the document is opened, the page
// is made in a 1200 x 800 window, its views take their first update and
// the window is painted once. Its floor, in the same run: the same channel
// files read plainly into buffers made for them, each point of the track
// and of the eight graph rows mapped to its pixel and set. `x_floor_wall`
// and `x_floor_cpu` are the page's wall and processor time (the whole
// process', helper threads included) over the floor's; `page_mib` the
// memory the open page holds.
//
// The voice scan reads the information block of 50,000 recordings in a
// temporary folder (KIV_BENCH_DIR, default the system's temporary folder);
// its floor lists the same folder without opening a file.

#include "bench/support/BenchMain.h"
#include "bench/support/Clocks.h"
#include "bench/support/RecordFill.h"
#include "bench/support/Median.h"
#include "canvoicegps/model/CanGraphTimeListObj.h"
#include "canvoicegps/model/GpsGraphDraw.h"
#include "canvoicegps/views/data/GpsGraphView.h"
#include "canvoicegps/views/data/GpsListViews.h"
#include "canvoicegps/views/data/GpsPageView.h"
#include "canvoicegps/voice/VoiceFileInfo.h"
#include "chart/model/ChartClasses.h"
#include "chart/model/GraphClasses.h"
#include "chart/model/GraphParamArray.h"
#include "chart/model/ListGraphClasses.h"
#include "common/base/CommonBaseClasses.h"
#include "common/cache/CacheClasses.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/CalcClasses.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/calc/CashTimeTank.h"
#include "common/calc/GpsCanTankLists.h"
#include "common/calc/KivSPTankData.h"
#include "common/resources/ProgramStrings.h"
#include "common/tank/DblDataTank.h"
#include "common/tank/TankClasses.h"
#include "data/model/ChartGraphLists.h"
#include "data/model/DataClasses.h"
#include "data/model/KivDataBoxPropaty.h"
#include "data/model/KivDataDoc.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/HostGraphDocumentLookup.h"
#include "docbase/doc/KivDocManager.h"
#include "docview/graphpage/QtBitmap.h"
#include "framework/core/Object.h"
#include "framework/core/ServiceSlot.h"
#include "grid/model/GridClasses.h"
#include "tests/support/WaveBytes.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using benchmain::ProcessSeconds;
using benchmain::WallSeconds;

constexpr int kTrackPoints = 1'000'000;
constexpr int kHighlightPoints = 10'000;
constexpr int kPicture = 1000;
constexpr int kRecordings = 50'000;

double Longitude(int i) { return 135.5 + 0.02 * std::cos(i * 2e-5) + 1e-4 * std::sin(i * 0.01); }
double Latitude(int i) { return 34.7 + 0.02 * std::sin(i * 3e-5) + 1e-4 * std::cos(i * 0.013); }

// The drawer of the track view with its two series over one track.
struct Track {
    CGpsGraphDraw draw;
    fw::CRect plot{0, 0, kPicture - 1, kPicture - 1};
    Track()
    {
        auto* x = new CDblDataTank;
        auto* y = new CDblDataTank;
        for (int i = kTrackPoints - 1; i >= 0; --i) {
            x->SetValue(i, Longitude(i));
            y->SetValue(i, Latitude(i));
        }
        draw.SetGraphType(1);
        draw.Scale().m_x.autoMode = 1;
        draw.Scale().m_y.autoMode = 1;
        for (int s = 0; s < 2; ++s) {
            CGraphParamArray* series = draw.AddSeries(true);
            series->AppendItem(0, 0, x);
            series->AppendItem(0, 1, y);
        }
        ReleaseTank(x);
        ReleaseTank(y);
        draw.GetSeries(0)->SetDrawRange(0, kTrackPoints - 1);
        draw.GetSeries(1)->SetDrawRange(400'000, 400'000 + kHighlightPoints - 1);
        draw.AutoScale();
        draw.CreatePlot();
        draw.SetPlotRect(plot);
    }
};

Track& SharedTrack()
{
    static Track track;
    return track;
}

constexpr int kCanRecords = 1'000'000;

// One CAN signal as the retrieval leaves it: cached stamp and value
// channels, the stamps 2 ms apart with a jitter, in a one-row CAN list.
struct CanRow {
    CCanDataTankList tanks;
    CCanGraphTimeListObj list;
    fw::CRect rect{0, 0, 800, 120};
    explicit CanRow(int unit)
    {
        RegisterGraphClasses();
        RegisterListGraphClasses();
        CDataTankObject* times = tanks.CreateSignalTank(0, 24, kCanRecords);
        CDataTankObject* values = tanks.CreateSignalTank(1, 23, kCanRecords);
        for (int i = 0; i < kCanRecords; ++i) {
            times->SetValue(i, 2.0 * i + (i % 3));
            values->SetValue(i, 1000.0 + 800.0 * std::sin(i * 1e-4) + (i % 17));
        }
        auto* stamps = dynamic_cast<CCashTimeTank*>(dynamic_cast<CCalcuDataTank*>(times)->GetResultTank());
        stamps->SetTimeUnit(unit);
        CListGraphDraw* row = list.CreateRow();
        list.AppendRow(row);
        CGraphParamArray* series = row->AddSeries(true);
        series->AppendItem(0, 0, times);
        series->AppendItem(0, 1, values);
        series->SetDrawRange(0, kCanRecords - 1);
        const double span = 2.0 * kCanRecords / stamps->GetTimeUnitFactor();
        row->SetAxisRange('X', 0, span, span / 5, 5);
        row->SetAxisRange('Y', 0, 2000, 500, 5);
        row->CreatePlot();
    }
};

void BM_CanListRow(benchmark::State& state)
{
    CanRow can(static_cast<int>(state.range(0)));
    QImage image(can.rect.Width(), can.rect.Height(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        CPainterDC dc(&painter);
        can.list.DrawRowPart(dc, can.rect, 0, CGraphListObj::kFitAndDraw);
    }
    state.SetItemsProcessed(state.iterations() * kCanRecords);
}
BENCHMARK(BM_CanListRow)->Arg(CCashTimeTank::kUnitMsec)->Arg(CCashTimeTank::kUnitSec)->Unit(benchmark::kMillisecond);

void BM_TrackIntoPicture(benchmark::State& state)
{
    Track& track = SharedTrack();
    QImage image(kPicture, kPicture, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        CPainterDC dc(&painter);
        track.draw.DrawAxes(dc, track.plot);
        track.draw.DrawSeries(dc, track.plot, 0);
    }
}
BENCHMARK(BM_TrackIntoPicture)->Unit(benchmark::kMillisecond);

void BM_HighlightOverPicture(benchmark::State& state)
{
    Track& track = SharedTrack();
    QImage picture(kPicture, kPicture, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        CPainterDC dc(&painter);
        track.draw.DrawSeries(dc, track.plot, 0);
    }
    QImage screen(kPicture, kPicture, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.drawImage(0, 0, picture);
        CPainterDC dc(&painter);
        track.draw.DrawSeries(dc, track.plot, 1);
    }
}
BENCHMARK(BM_HighlightOverPicture)->Unit(benchmark::kMillisecond);

// The floor: every point mapped to its pixel and set.
void BM_BaselinePlotPoints(benchmark::State& state)
{
    std::vector<double> xs(kTrackPoints), ys(kTrackPoints);
    for (int i = 0; i < kTrackPoints; ++i) {
        xs[size_t(i)] = Longitude(i);
        ys[size_t(i)] = Latitude(i);
    }
    QImage image(kPicture, kPicture, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        auto* bits = reinterpret_cast<uint32_t*>(image.bits());
        for (int i = 0; i < kTrackPoints; ++i) {
            const int px = std::clamp(static_cast<int>((xs[size_t(i)] - 135.47) / 0.06 * kPicture), 0, kPicture - 1);
            const int py = std::clamp(static_cast<int>((34.73 - ys[size_t(i)]) / 0.06 * kPicture), 0, kPicture - 1);
            bits[py * kPicture + px] = 0;
        }
        benchmark::DoNotOptimize(bits);
    }
}
BENCHMARK(BM_BaselinePlotPoints)->Unit(benchmark::kMillisecond);

constexpr int kPageChannels = 8;
constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 800;

std::filesystem::path PageDir()
{
    static const std::filesystem::path dir = [] {
        const char* base = std::getenv("KIV_BENCH_DIR");
        std::filesystem::path d =
            std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
            ("kiv_gps_page_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(d / "cache");
        return d;
    }();
    return dir;
}

bool g_pageMade = false;

struct PageEnvironment {
    PageEnvironment()
    {
        InstallProgramStrings();
        fw::RegisterClasses();
        RegisterCommonBaseClasses();
        RegisterTankClasses();
        RegisterCacheClasses();
        RegisterCalcClasses();
        RegisterGridClasses();
        RegisterDataClasses();
        RegisterChartClasses();
        const fw::CString cache((PageDir() / "cache").string());
        CCacheDataTank<float>::SetTempFolder(cache);
        CCacheDataTank<double>::SetTempFolder(cache);
        InstallDataDocHost(&host);
        InstallChartGraphLists();
        fw::Install<IGraphDocumentLookup>(&lookup);
        fw::Install<IBitmapMaker>(&maker);
        g_pageMade = true;
    }
    CKivDocManager manager;
    CDataDocHost host{&manager};
    CHostGraphDocumentLookup lookup;
    CQtBitmapMaker maker;
};

PageEnvironment& PageEnv()
{
    static PageEnvironment env;
    return env;
}

// Item 1 to 8 of a GPS unit: laps of a circuit of about 2,500 samples,
// each a little off the last, with the receiver's jitter; longitude (3)
// and latitude (4) among them.
double GpsItemValue(int item, int i)
{
    const double lap = i * (2 * M_PI / 2500.0);
    const double drift = 1e-4 * std::sin(i * 1e-5);
    switch (item) {
    case 3:
        return 135.5 + 0.02 * std::cos(lap) + 0.004 * std::cos(3 * lap) + drift + 3e-5 * std::sin(i * 0.77);
    case 4:
        return 34.7 + 0.015 * std::sin(lap) + drift + 3e-5 * std::cos(i * 0.91);
    case 5:
        return 40.0 + 30.0 * std::sin(i * 1e-5) + (i % 7) * 0.1;
    case 6:
        return 120.0 + 80.0 * std::cos(i * 7e-6);
    default:
        return item * 10.0 + std::sin(i * 1e-4 * item);
    }
}

// The record of `samples` samples, saved once in a folder of its own.
std::filesystem::path SaveGpsRecord(int samples)
{
    PageEnv();
    const std::filesystem::path folder = PageDir() / ("GPS" + std::to_string(samples));
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "GPS.kivd";
    CKivDataDoc doc;
    bench::FillRecord(doc, kPageChannels, samples, [](int ch, int i) { return GpsItemValue(ch + 1, i); });
    CKivDataBoxArray& boxes = doc.GetBoxArray();
    boxes.GetSourceCodes().clear();
    for (int ch = 0; ch < kPageChannels; ++ch)
        boxes.GetSourceCodes().push_back(static_cast<int16_t>(ch + 1));
    doc.GetAdSet().m_nNum = samples;
    doc.GetAdSet().m_dClk = 100;
    doc.RebuildChannels();
    if (!doc.OnSaveDocument(fw::CString(file.string())))
        return std::filesystem::path();
    return file;
}

const std::filesystem::path& SavedGpsRecord(int samples)
{
    static std::map<int, std::filesystem::path> saved;
    auto it = saved.find(samples);
    if (it == saved.end())
        it = saved.emplace(samples, SaveGpsRecord(samples)).first;
    return it->second;
}

// The process' resident memory now, in MiB: all of it ("VmRSS:"), or its
// anonymous part ("RssAnon:") or its mapped files' ("RssFile:").
double ResidentMiB(const char* field = "VmRSS:")
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == field) {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
    return 0.0;
}

struct Resident {
    double all = 0, anonymous = 0, files = 0;
    static Resident Now() { return {ResidentMiB(), ResidentMiB("RssAnon:"), ResidentMiB("RssFile:")}; }
    Resident operator-(const Resident& o) const { return {all - o.all, anonymous - o.anonymous, files - o.files}; }
};

struct Times {
    double cpu = 0, wall = 0;
};

// From the file to the painted page: the record opened, the page made,
// shown and painted. `resident` is the memory the open page holds beyond
// what the process held before.
bool OpenPageOnce(const std::filesystem::path& record, Times& times, Resident& resident)
{
    const Resident residentBefore = Resident::Now();
    const double cpuBefore = ProcessSeconds();
    const double wallBefore = WallSeconds();
    auto doc = std::make_unique<CKivDataDoc>();
    if (!doc->OnOpenDocument(fw::CString(record.string())) || doc->GetGpsChannels().GetSize() != 8)
        return false;
    {
        QWidget window;
        window.resize(kPageWidth, kPageHeight);
        auto* page = new CGpsPageView;
        page->Create(&window, doc.get());
        page->Widget()->resize(kPageWidth, kPageHeight);
        for (fw::CView* view : std::initializer_list<fw::CView*>{page->Track(), page->List(), page->Graphs()})
            view->OnInitialUpdate();
        window.show();
        QApplication::processEvents();
        const QPixmap shown = window.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
        times.cpu = ProcessSeconds() - cpuBefore;
        times.wall = WallSeconds() - wallBefore;
        resident = Resident::Now() - residentBefore;
        if (const char* save = std::getenv("KIV_BENCH_GPS_PAGE_PNG"))
            shown.save(save);
        doc->RemoveView(page);
    }
    return true;
}

// The floor: the page's values read plainly from the channel files, every
// point of the track and of each graph row set at its pixel.
Times PlainPage(const std::filesystem::path& record, int samples)
{
    const double cpuBefore = ProcessSeconds();
    const double wallBefore = WallSeconds();
    std::vector<std::vector<float>> channels(kPageChannels, std::vector<float>(static_cast<size_t>(samples)));
    for (int ch = 0; ch < kPageChannels; ++ch) {
        const std::string name = (record.parent_path() / ("CH" + std::to_string(ch + 1))).string();
        FILE* f = std::fopen(name.c_str(), "rb");
        if (!f)
            return {};
        std::fseek(f, 8, SEEK_SET);
        const size_t got = std::fread(channels[size_t(ch)].data(), sizeof(float), samples, f);
        std::fclose(f);
        if (got != size_t(samples))
            return {};
    }
    QImage track(400, 400, QImage::Format_RGB32);
    track.fill(Qt::white);
    auto* bits = reinterpret_cast<uint32_t*>(track.bits());
    const std::vector<float>& lon = channels[2];
    const std::vector<float>& lat = channels[3];
    for (int i = 0; i < samples; ++i) {
        const int px = std::clamp(static_cast<int>((lon[size_t(i)] - 135.47f) / 0.06f * 400), 0, 399);
        const int py = std::clamp(static_cast<int>((34.73f - lat[size_t(i)]) / 0.06f * 400), 0, 399);
        bits[py * 400 + px] = 0;
    }
    QImage rows(kPageWidth, kPageChannels * 100, QImage::Format_RGB32);
    rows.fill(Qt::white);
    auto* rowBits = reinterpret_cast<uint32_t*>(rows.bits());
    for (int ch = 0; ch < kPageChannels; ++ch) {
        const std::vector<float>& v = channels[size_t(ch)];
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        const float scale = *high > *low ? 99.0f / (*high - *low) : 0.0f;
        for (int i = 0; i < samples; ++i) {
            const int px = int(int64_t(i) * (kPageWidth - 1) / samples);
            const int py = ch * 100 + int((v[size_t(i)] - *low) * scale);
            rowBits[py * kPageWidth + px] = 0;
        }
    }
    benchmark::DoNotOptimize(bits);
    benchmark::DoNotOptimize(rowBits);
    return {ProcessSeconds() - cpuBefore, WallSeconds() - wallBefore};
}

// The GPS page from its file to the painted page against the floor, the
// same files read and their points set plainly, at 3*10^6 and 10^7
// samples: wall and processor time of each, their ratios, and the memory
// the open page holds.
void BM_GpsPageOpen(benchmark::State& state)
{
    const int samples = static_cast<int>(state.range(0));
    const std::filesystem::path& record = SavedGpsRecord(samples);
    if (record.empty()) {
        state.SkipWithError("the record was not saved");
        return;
    }
    std::vector<double> pageCpu, pageWall, floorCpu, floorWall, resident, anonymous, files;
    for (auto _ : state) {
        Times page, plain;
        Resident held;
        const bool pageFirst = pageCpu.size() % 2 == 0;
        if (!pageFirst)
            plain = PlainPage(record, samples);
        if (!OpenPageOnce(record, page, held)) {
            state.SkipWithError("the record did not open with its GPS channels");
            return;
        }
        if (pageFirst)
            plain = PlainPage(record, samples);
        state.SetIterationTime(page.wall);
        pageCpu.push_back(page.cpu);
        pageWall.push_back(page.wall);
        floorCpu.push_back(plain.cpu);
        floorWall.push_back(plain.wall);
        resident.push_back(held.all);
        anonymous.push_back(held.anonymous);
        files.push_back(held.files);
    }
    state.counters["page_wall_ms"] = benchmain::Median(pageWall) * 1e3;
    state.counters["page_cpu_ms"] = benchmain::Median(pageCpu) * 1e3;
    state.counters["floor_wall_ms"] = benchmain::Median(floorWall) * 1e3;
    state.counters["floor_cpu_ms"] = benchmain::Median(floorCpu) * 1e3;
    state.counters["x_floor_wall"] = benchmain::MedianRatio(pageWall, floorWall);
    state.counters["x_floor_cpu"] = benchmain::MedianRatio(pageCpu, floorCpu);
    state.counters["page_mib"] = benchmain::Median(resident);
    state.counters["page_anon_mib"] = benchmain::Median(anonymous);
    state.counters["page_file_mib"] = benchmain::Median(files);
}
BENCHMARK(BM_GpsPageOpen)
    ->ArgName("samples")
    ->Arg(3'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

bool g_recordingsMade = false;

// 50,000 recordings with a second of sound each, made once.
const std::filesystem::path& RecordingFolder()
{
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("KIV_BENCH_DIR");
        std::filesystem::path dir =
            std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
            ("kiv_voice_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string sound(16000, '\x80');
        for (int i = 0; i < kRecordings; ++i) {
            char stamp[16];
            std::snprintf(stamp, sizeof stamp, "25%02d%02d%02d%02d%02d", 1 + i % 12, 1 + i % 28, i % 24, i % 60,
                          (i / 60) % 60);
            const std::string info = kivtest::InfoList({{"IART", std::string("KIV-406\0", 8)},
                                                        {"INAM", std::string("REC") + stamp + ".wav"},
                                                        {"ICMT", std::to_string(i) + ",0.01"}});
            std::ofstream(dir / ("B1REC" + std::to_string(i) + ".wav"), std::ios::binary)
                << kivtest::WaveForm(info + kivtest::RiffChunk("data", sound));
        }
        g_recordingsMade = true;
        return dir;
    }();
    return folder;
}

void BM_ScanVoiceFolder(benchmark::State& state)
{
    const fw::CString folder(RecordingFolder().string());
    for (auto _ : state) {
        std::vector<CVoiceFileTriger> records;
        FindVoiceFiles(folder, fw::CString(), records);
        if (records.size() != kRecordings)
            state.SkipWithError("not every recording was found");
        benchmark::DoNotOptimize(records.data());
    }
}
BENCHMARK(BM_ScanVoiceFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the same folder listed, no file opened.
void BM_BaselineListFolder(benchmark::State& state)
{
    const std::filesystem::path& folder = RecordingFolder();
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_BaselineListFolder)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchmain::Options options(benchmain::App::Widgets);
    options.tearDown = [] {
        std::error_code ec;
        if (g_recordingsMade)
            std::filesystem::remove_all(RecordingFolder(), ec);
        if (g_pageMade)
            std::filesystem::remove_all(PageDir(), ec);
    };
    return benchmain::Run(argc, argv, options);
}
