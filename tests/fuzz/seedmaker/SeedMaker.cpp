// Writes the fuzz targets' seeds with the program's own writers (the
// documents' saves, the emulator's recorded files and replies):
//   fuzz_seed_maker <seeds folder>
// Each seed goes to <seeds folder>/<target>/<name>.

#include "canvoicegps/Kiv463Unit.h"
#include "common/cache/CacheDataTank.h"
#include "common/calc/DataFormat.h"
#include "common/resources/ProgramStrings.h"
#include "data/model/DataClasses.h"
#include "data/model/GpsMapUpload.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/HandOverNames.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/StaticInstall.h"
#include "frequency/document/FrequencyDocClasses.h"
#include "frequency/document/HistDoc.h"
#include "fuzz/CompanionTransfer.h"
#include "fuzz/FilePack.h"
#include "fuzz/LoopbackPeer.h"
#include "fuzz/MapUploadProfile.h"
#include "fuzz/PollSession.h"
#include "framework/core/testing/FakeClock.h"
#include "instrument/MeterSocket.h"
#include "instrument/meter/KivMeter.h"
#include "instrument/system/BoxArray.h"
#include "instrument/system/BoxPropaty.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/DrawMeasObj.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "grid/model/GridClasses.h"
#include "instrument/system/SystemClasses.h"
#include "measure/model/CanUpdate.h"
#include "measure/model/GpsUpdate.h"
#include "project/model/KIV5980Doc.h"
#include "tests/emulator/Emulator.h"
#include "tests/emulator/MeasurementCommands.h"
#include "tests/emulator/RecordedData.h"
#include "tests/emulator/RecordingFiles.h"
#include "tests/support/doc/DocumentStandIns.h"
#include "tests/support/LoopbackFtp.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaveBytes.h"
#include "tests/support/data/MeasurementDataFile.h"
#include "tests/support/project/ProjectHostStub.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path g_seeds;

void WriteSeed(const std::string& target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(g_seeds / target);
    std::ofstream(g_seeds / target / name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Stored(fw::CDocument& doc)
{
    fw::CMemFile file;
    {
        fw::CArchive ar(&file, fw::CArchive::store);
        ar.m_pDocument = &doc;
        doc.Serialize(ar);
        ar.Close();
    }
    const std::vector<uint8_t> bytes = file.Detach();
    return {bytes.begin(), bytes.end()};
}

std::string Le16(size_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// A voice recording as the voice unit writes it: format, the recording's
// information block and a little sound.
std::string VoiceRecording()
{
    const std::string info = kivtest::InfoList(
        {{"IART", std::string("KIV-406") + '\0'}, {"INAM", "V231224153000.wav"}, {"ICMT", "24,0.5"}});
    return kivtest::WaveForm(kivtest::RiffChunk("fmt ", std::string(16, '\1')) + info +
                             kivtest::RiffChunk("data", std::string(200, 'U')));
}

std::string AsText(const std::vector<uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

void MakeDataSeeds(const fs::path& scratch)
{
    const fs::path folder = scratch / "data";
    fs::create_directories(folder);
    if (!kivtest::WriteMeasurementDataFile((folder / "data.kivd").string(), 20, {3, 7}))
        throw std::runtime_error("the data document was not saved");
    // The names as the data folder target numbers them.
    const std::vector<std::string> names = {"data.kivd", "CH1", "CH2", "CH3", "NO1"};
    std::string pack;
    for (size_t i = 0; i < names.size(); ++i) {
        if (fs::exists(folder / names[i]))
            pack += kivfuzz::PackFile(i, ReadAll(folder / names[i]));
    }
    WriteSeed("data_folder_fuzz", "saved", pack);
    WriteSeed("data_folder_fuzz", "saved_with_voice", pack + kivfuzz::PackFile(8, VoiceRecording()));
    WriteSeed("data_file_fuzz", "saved", ReadAll(folder / "data.kivd"));
}

void MakeDocumentSeeds()
{
    CKIV5980Doc project;
    project.m_bAutoDelete = false;
    if (project.OnNewDocument())
        WriteSeed("project_file_fuzz", "new", Stored(project));
    CHistDoc hist;
    hist.m_bAutoDelete = false;
    if (hist.CreateNewContents())
        WriteSeed("hist_file_fuzz", "new", Stored(hist));
    CGraphViewDoc page;
    page.m_bAutoDelete = false;
    page.m_pageSize = fw::CSize(1000, 800);
    WriteSeed("graph_doc_fuzz", "empty", Stored(page));
    page.AddObject(new CDrawTextObj(fw::CRect(10, 10, 300, 60), "試験"));
    WriteSeed("graph_doc_fuzz", "text", Stored(page));
    page.AddObject(new CDrawGraphObj(fw::CRect(10, 80, 900, 700)));
    page.AddObject(new CDrawMeasObj(fw::CRect(10, 720, 300, 780)));
    WriteSeed("graph_doc_fuzz", "graph", Stored(page));
}

void MakeUnitSeeds()
{
    kivemu::RecordedSetSpec spec;
    spec.channels = {1, 2, 3};
    spec.widths = {2, 2, 4};
    spec.samples = 40;
    const kivemu::RecordedSet set = kivemu::MakeRecordedSet(spec);
    WriteSeed("retrieval_fuzz", "header", std::string(1, '\0') + Le16(set.header.size()) + set.header);
    WriteSeed("retrieval_fuzz", "header_with_scales", std::string(1, '\x80') + Le16(set.header.size()) + set.header);
    const std::string rows = AsText(kivemu::RecordedRows(spec.widths, 0, 10));
    WriteSeed("retrieval_fuzz", "block", std::string(1, '\1') + Le16(rows.size()) + rows);
    WriteSeed("retrieval_fuzz", "block_error", std::string(1, '\1') + Le16(rows.size()) + "ERR 012\r\n");
    WriteSeed("retrieval_fuzz", "listing", std::string(1, '\2') + Le16(0) + "A0001.gps,4096\r\nEND\r\n");

    // The card folder target's names: A0001.HED, A0001.DAT, ... the voice
    // recordings last.
    const std::string data = AsText(set.data);
    WriteSeed("card_folder_fuzz", "recorded",
              kivfuzz::PackFile(0, set.header) + kivfuzz::PackFile(1, data) + kivfuzz::PackFile(6, VoiceRecording()));
    spec.name = "A0002";
    spec.widths = {4, 4, 4};
    const kivemu::RecordedSet wide = kivemu::MakeRecordedSet(spec);
    WriteSeed("card_folder_fuzz", "two_sets",
              kivfuzz::PackFile(0, set.header) + kivfuzz::PackFile(1, data) + kivfuzz::PackFile(2, wide.header) +
                  kivfuzz::PackFile(3, AsText(wide.data).substr(0, wide.data.size() / 2)));
    WriteSeed("voice_file_fuzz", "recording", VoiceRecording());
}

void MakeSettingsSeeds()
{
    // The CAN/voice/GPS unit's settings text as the program writes it; the
    // text target reads it after an odd first byte.
    CKiv463Unit unit;
    unit.InitChannels();
    fw::CStringArray lines;
    unit.WriteSettingsText(lines);
    std::string text = "\x01";
    for (int i = 0; i < lines.GetSize(); ++i)
        text += lines.GetAt(i).str() + "\r\n";
    WriteSeed("can_text_fuzz", "written_settings", text);
}

void MakeJournalSeeds()
{
    // A journal as a save killed after it wrote it leaves it: the staged
    // document and channel file, and a channel file the new set drops.
    const std::string journal = "FILESET 1\nR\t.data.kivd.1-1.stage\tdata.kivd\t1\nR\t.CH1.1-2.stage\tCH1\t1\nD\tCH2\n";
    WriteSeed("file_set_journal_fuzz", "killed_save",
              kivfuzz::PackFile(0, journal) + kivfuzz::PackFile(1, "new document") + kivfuzz::PackFile(2, "new CH1") +
                  kivfuzz::PackFile(3, "old document") + kivfuzz::PackFile(4, "old CH1") +
                  kivfuzz::PackFile(5, "old CH2"));
}

// A link that passes everything to the real one and keeps what came back,
// reply lines and blocks in their order, as a scripted unit plays them.
class RecordingLink final : public CMeterInterface {
public:
    explicit RecordingLink(CMeterInterface& link) : m_link(link) {}

    void Open() override { m_link.Open(); }
    void Close() override { m_link.Close(); }
    void SendAndRead(int16_t address, const fw::CString& command, const fw::CString& delimiter) override
    {
        m_link.SendAndRead(address, command, delimiter);
        KeepLine();
    }
    void SendToList(const tagUNITLIST& list, const fw::CString& command, const fw::CString& delimiter) override
    {
        m_link.SendToList(list, command, delimiter);
    }
    void Send(int16_t address, const fw::CString& command, const fw::CString& delimiter) override
    {
        m_link.Send(address, command, delimiter);
    }
    void ReadLine(int16_t address, const fw::CString& delimiter) override
    {
        m_link.ReadLine(address, delimiter);
        KeepLine();
    }
    int ReadBlock(int16_t address, std::span<uint8_t> buffer, bool swap) override
    {
        const int n = m_link.ReadBlock(address, buffer, swap);
        said.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(std::max(n, 0)));
        return n;
    }
    bool SendChecked(int16_t address, const fw::CString& command, const fw::CString& delimiter) override
    {
        return m_link.SendChecked(address, command, delimiter);
    }
    int HasData(int16_t address) override { return m_link.HasData(address); }
    int DataArrivesWithin(int16_t address, int waitMs) override { return m_link.DataArrivesWithin(address, waitMs); }
    int IsUnitPresent(int16_t address) override { return m_link.IsUnitPresent(address); }
    void SetReplyTimeout(int seconds) override { m_link.SetReplyTimeout(seconds); }
    void ClearInput() override { m_link.ClearInput(); }

    std::string said;

private:
    void KeepLine()
    {
        SetReplyText(m_link.GetReply());
        said += m_link.GetReply().str() + "\r\n";
    }

    CMeterInterface& m_link;
};

// The read requests of usb_read_fuzz: kiv406's ReadA, and ZELUSB's
// ZelReadLine into 519 bytes keeping the CR LF.
constexpr char kKiv406ReadA = 0x00;
constexpr char kZelReadLine = 0x74;

// Reply lines as a control unit sends them over USB: each padded with NUL
// bytes to whole 64-byte packets, one transfer a packet; at most `most`
// lines.
struct UsbLines {
    std::string transfers;
    size_t lines = 0;
};

UsbLines UsbLinePackets(const std::string& said, size_t most)
{
    UsbLines out;
    for (size_t start = 0; start < said.size() && out.lines < most; ++out.lines) {
        const size_t end = std::min(said.find('\n', start), said.size() - 1) + 1;
        std::string line = said.substr(start, end - start);
        start = end;
        line.resize((line.size() + 63) / 64 * 64, '\0');
        for (size_t at = 0; at < line.size(); at += 64)
            out.transfers += '\x40' + line.substr(at, 64);
    }
    return out;
}

// The same lines read one a request.
std::string UsbLineReads(const std::string& said, char request)
{
    const UsbLines packets = UsbLinePackets(said, 255);
    return std::string(1, static_cast<char>(packets.lines)) + std::string(packets.lines, request) +
           packets.transfers;
}

// The request of kiv406_link_fuzz that sends a command and reads its reply.
constexpr char kLinkSendAndRead = 0x00;

// The USB link's exchange: `serial` answers the "STA3" of its opening, then
// each line of `said` answers a command of the link.
std::string UsbLinkExchange(const std::string& serial, const std::string& said)
{
    const UsbLines packets = UsbLinePackets(serial + said, 256);
    const size_t requests = packets.lines - 1;
    return std::string(1, static_cast<char>(requests)) + std::string(requests, kLinkSendAndRead) +
           packets.transfers;
}

// The emulator's replies to a connection and poll cycles of a recording
// that has its trigger, and of one still waiting for it.
void MakePollSeeds()
{
    fw::test::FakeClock clock;
    fw::IClock* oldClock = fw::InstallClock(&clock);
    kivfuzz::RetryOnce question;
    IContinueQuestion* oldQuestion = InstallContinueQuestion(&question);
    for (const bool triggered : {true, false}) {
        kivemu::Emulator emu;
        emu.AddUnit();
        kivemu::MeasureEmulator device(emu.Unit(0));
        device.With([&](kivemu::MeasureDevice& m, kivemu::MeterDevice&, kivemu::DeviceState& s) {
            s.unitTypes.fill(0);
            s.unitTypes[0] = 2;
            s.unitTypes[1] = 8;
            m.phase = triggered ? kivemu::MeasureDevice::Phase::Recording : kivemu::MeasureDevice::Phase::Waiting;
            m.triggerPolls = 1000;
            m.recorded = 500;
        });
        CMeterInterfacePrf profile = kivfuzz::OneUnitProfile();
        profile.m_port[0] = emu.Port(0);
        CMeterSocket socket;
        socket.SetReplyTimeout(2);
        RecordingLink link(socket);
        CBoxArray system;
        question.Reset();
        // The socket learns the unit's address from the control unit.
        kivfuzz::RunPollSession(system, link, profile,
                                [&](CBoxArray& built) { built.GetBox(0)->GetMeter()->SetInterface(&socket); });
        const std::string name = triggered ? "recording" : "waiting_for_trigger";
        WriteSeed("poll_reply_fuzz", name, link.said);
        // The same replies through the LAN link, in pieces of a few bytes,
        // and through the USB libraries' line reads.
        WriteSeed("lan_reply_fuzz", name, std::string(1, '\x07') + link.said);
        WriteSeed("usb_read_fuzz", name + "_kiv406", UsbLineReads(link.said, kKiv406ReadA));
        WriteSeed("usb_read_fuzz", name + "_zelusb", UsbLineReads(link.said, kZelReadLine));
        const std::vector<uint8_t> serial = emu.Unit(0).Handle("STA3").bytes;
        WriteSeed("kiv406_link_fuzz", name, UsbLinkExchange(std::string(serial.begin(), serial.end()), link.said));
    }
    InstallContinueQuestion(oldQuestion);
    fw::InstallClock(oldClock);
}

// A frequency record as the emulated unit writes it when a recording with
// three counting analyses ends: through the unit (first byte 0) and from a
// card folder (1).
void MakeFrequencySeeds()
{
    kivemu::MeasureDevice m;
    m.saveMode = 0;
    m.recorded = 200;
    kivemu::MeterDevice meter;
    for (int n : {1, 2, 5})
        meter.analyses[static_cast<size_t>(n - 1)].input = n;
    kivemu::DeviceState s;
    const kivemu::RecordingFiles files = kivemu::MakeFrequencyFiles(m, meter, s);
    const std::string pack = kivfuzz::PackFile(0, files.header) + kivfuzz::PackFile(1, files.data);
    WriteSeed("freq_count_file_fuzz", "from_unit", std::string(1, '\0') + pack);
    WriteSeed("freq_count_file_fuzz", "from_card", std::string(1, '\1') + pack);
}

// The replies of the emulated control unit to the transfer that fetches
// the GPS or CAN file of its CAN/voice/GPS unit's port 2 from the unit's
// memory (the listing of the file, then the file's stream), recorded
// through the emulator's socket.
template <class Transfer> std::string FetchedThroughTheUnit(const char* name, const std::vector<uint8_t>& file)
{
    kivemu::Emulator emu;
    emu.AddUnit();
    kivemu::MeasureEmulator device(emu.Unit(0));
    device.With([&](kivemu::MeasureDevice&, kivemu::MeterDevice& meter, kivemu::DeviceState& s) {
        s.unitTypes.fill(0);
        s.unitTypes[0] = 2;
        s.unitTypes[1] = 8;
        meter.files.push_back({name, file, -1});
    });
    CMeterInterfacePrf profile = kivfuzz::OneUnitProfile();
    profile.m_port[0] = emu.Port(0);
    CMeterSocket socket;
    socket.SetReplyTimeout(2);
    RecordingLink link(socket);
    CBoxArray system;
    if (!system.BuildFromProfile(profile))
        return {};
    // The socket learns the unit's address from the control unit.
    system.GetBox(0)->GetMeter()->SetInterface(&socket);
    if (system.ConnectMeters(&link)) {
        link.said.clear();
        kivfuzz::CompanionHost host(system);
        Transfer transfer(host);
        CKiv406FileInfo entry;
        entry.m_name = "A0001";
        entry.m_unitTypes = profile.m_unitTypes[0];
        transfer.SetCurrentFile(entry);
        if (transfer.Prepare())
            kivfuzz::RunThroughUnit(transfer, host);
    }
    system.CloseMeters();
    return link.said;
}

// The GPS and CAN files of the emulated CAN/voice/GPS unit: fetched
// through the unit by the transfers, and as a card folder holds them.
void MakeCanGpsSeeds()
{
    const std::vector<uint8_t> gps = kivemu::MakeGpsFile(40);
    const std::string database = "[CAN_SETTINGS]\r\nBAUD 500\r\n[CAN_MESSAGE_RECEIVE]\r\n[CAN_SLOT_] 1 0\r\n"
                                 "[CAN_BO_] 291 ENGINE 8 ECU\r\n"
                                 "[CAN_SG_] RPM : 0|16@1+ (0.25,0) [0|16383] \"rpm\" 2 0\r\n"
                                 "[CAN_SG_] LOAD : 16|8@1+ (1,0) [0|255] \"%\" 0 0\r\n"
                                 "[CAN_SLOT_] 3 0\r\n[CAN_BO_] 300 BODY 2 ECU\r\n"
                                 "[CAN_SG_] SPEED : 7|16@0+ (0.01,0) [0|655.35] \"km/h\" 2 1\r\n"
                                 "[CAN_MESSAGE_END]\r\n";
    std::vector<std::vector<uint8_t>> blocks;
    for (int b = 0; b < 6; ++b) {
        std::vector<kivemu::CanFrame> frames;
        for (int k = 0; k < 8; ++k) {
            const int n = b * 8 + k;
            frames.push_back({static_cast<uint32_t>(1000 + n), k % 3 == 2 ? 3 : 1,
                              {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n * 7), 0}});
        }
        blocks.push_back(kivemu::CanBlock(frames));
    }
    const std::vector<uint8_t> can = kivemu::MakeCanFile(database, blocks);
    WriteSeed("can_gps_file_fuzz", "gps_from_unit",
              std::string(1, '\0') + FetchedThroughTheUnit<CGetGPSUpdate>("A0001_02.gps", gps));
    WriteSeed("can_gps_file_fuzz", "can_from_unit",
              std::string(1, '\1') + FetchedThroughTheUnit<CGetCanUpdate>("A0001_02.can", can));
    WriteSeed("can_gps_file_fuzz", "gps_from_card", std::string(1, '\2') + AsText(gps));
    WriteSeed("can_gps_file_fuzz", "can_from_card", std::string(1, '\3') + AsText(can));
}

} // namespace

// The answers of the loopback FTP server (pyftpdlib) to a map upload,
// recorded by a relay between the uploader and the server.
void MakeFtpSeeds(const fs::path& scratch)
{
    const fs::path root = scratch / "ftp";
    // The map service's folder as the uploader names it by default.
    fs::create_directories(root / "kiv" / "mapdata");
    kivtest::LoopbackFtpServer server(root, "zelgooglemap", "k4Rw9zPq2tXe");
    if (!server.Reachable()) {
        std::fprintf(stderr, "fuzz_seed_maker: no FTP server (python3-pyftpdlib): ftp_answer_fuzz keeps its seeds\n");
        return;
    }
    std::string answers;
    kivfuzz::LoopbackPeer relay([&](kivfuzz::LoopbackPeer& peer, int client, int earlier) {
        const int upstream = kivfuzz::ConnectLoopback(server.Port());
        if (upstream < 0)
            return;
        kivfuzz::Relay(peer, client, upstream, earlier == 0 ? &answers : nullptr);
        ::close(upstream);
    });
    const fs::path file = scratch / "GPSMAP.XML";
    std::ofstream(file) << "<markers><marker lat=\"35.6\" lng=\"139.7\"/></markers>\n";
    fw::CProfile profile(scratch / "upload.ini");
    kivfuzz::PointMapUploadAt(profile, relay.Port());
    CGpsMapUploader uploader(profile);
    fw::CString error;
    if (!uploader.Upload(fw::CString(file.string()), "seed.xml", error))
        std::fprintf(stderr, "fuzz_seed_maker: the upload failed: %s\n", error.c_str());
    WriteSeed("ftp_answer_fuzz", "upload", answers);
}

// Names a later start hands to the running instance.
void MakeHandOverSeeds()
{
    WriteSeed("handover_fuzz", "two_files",
              fw::JoinHandOverNames({fw::CString("/home/kiv/work/plan.kivp"), fw::CString("/home/kiv/データ/D231224.kivd")}));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_maker <seeds folder>\n");
        return 2;
    }
    g_seeds = argv[1];
    InstallProgramStrings();
    fw::InstallStatic<CDataFormat>();
    kivtest::InstallDocumentStandIns();
    kivtest::RegisterAllClasses();
    RegisterGridClasses();
    RegisterDataClasses();
    RegisterSystemClasses();
    RegisterFrequencyDocClasses();
    RegisterGraphDocClasses();
    RegisterCanVoiceGpsClasses();
    kivtest::TempDir scratch;
    fs::create_directories(scratch / "cache");
    CCacheDataTank<float>::SetTempFolder((scratch / "cache").c_str());
    CCacheDataTank<double>::SetTempFolder((scratch / "cache").c_str());
    CKivDocManager manager;
    CDataDocHost host{&manager};
    InstallDataDocHost(&host);
    kivtest::ProjectHostStub projectHost;
    fw::Install<IProjectHost>(&projectHost);
    MakeDataSeeds(scratch.Path());
    MakeDocumentSeeds();
    MakeUnitSeeds();
    MakeSettingsSeeds();
    MakeJournalSeeds();
    MakePollSeeds();
    MakeFrequencySeeds();
    MakeCanGpsSeeds();
    MakeFtpSeeds(scratch.Path());
    MakeHandOverSeeds();
    return 0;
}
