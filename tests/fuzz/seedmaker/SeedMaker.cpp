// Writes the fuzz targets' seeds with the program's own writers (the
// documents' saves, the emulator's recorded files and replies):
//   fuzz_seed_maker <seeds folder>
// Each seed goes to <seeds folder>/<target>/<name>.

#include "canvoicegps/Kiv463Unit.h"
#include "common/cache/CacheDataTank.h"
#include "common/resources/ProgramStrings.h"
#include "data/model/DataClasses.h"
#include "docbase/doc/DataDocHost.h"
#include "docbase/doc/KivDocManager.h"
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "framework/core/ServiceSlot.h"
#include "frequency/document/FrequencyDocClasses.h"
#include "frequency/document/HistDoc.h"
#include "fuzz/FilePack.h"
#include "graphdoc/model/DrawGraphObj.h"
#include "graphdoc/model/DrawMeasObj.h"
#include "graphdoc/model/DrawTextObj.h"
#include "graphdoc/model/GraphDocClasses.h"
#include "graphdoc/model/GraphViewDoc.h"
#include "grid/model/GridClasses.h"
#include "instrument/system/SystemClasses.h"
#include "project/model/KIV5980Doc.h"
#include "tests/emulator/RecordedData.h"
#include "tests/support/TestSupport.h"
#include "tests/support/data/MeasurementDataFile.h"
#include "tests/support/project/ProjectHostStub.h"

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

std::string Le32(size_t v)
{
    return Le16(v & 0xFFFF) + Le16(v >> 16);
}

std::string Chunk(const std::string& id, const std::string& data)
{
    return id + Le32(data.size()) + data + (data.size() % 2 ? std::string(1, '\0') : std::string());
}

// A voice recording as the voice unit writes it: format, the recording's
// information block and a little sound.
std::string VoiceRecording()
{
    const std::string info = "INFO" + Chunk("IART", std::string("KIV-406") + '\0') +
                             Chunk("INAM", "V231224153000.wav") + Chunk("ICMT", "24,0.5");
    return Chunk("RIFF", "WAVE" + Chunk("fmt ", std::string(16, '\1')) + Chunk("LIST", info) +
                             Chunk("data", std::string(200, 'U')));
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_maker <seeds folder>\n");
        return 2;
    }
    g_seeds = argv[1];
    InstallProgramStrings();
    kivtest::RegisterAllClasses();
    RegisterGridClasses();
    RegisterDataClasses();
    RegisterSystemClasses();
    RegisterFrequencyDocClasses();
    RegisterGraphDocClasses();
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
    return 0;
}
