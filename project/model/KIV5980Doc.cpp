/*
 * Carries the project document through creation, loading, saving and closing, and looks after the
 * data folder beside the project file. After a load, channel values are written back to the
 * control units, the calculation settings are applied, and the histories are read again from the
 * data folder. The folder's name is derived from the document's path on each request, so a save
 * under another path also means reading the histories again. Channel counts come from the active
 * system, while the load and size code works on m_boxArray.
 */
#include "project/model/KIV5980Doc.h"

#include "common/calc/CalcColumnTanks.h"
#include "common/tank/DataBoxPropaty.h"
#include "common/calc/CalcuDataTank.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "instrument/check/CheckData.h"
#include "instrument/check/ProgramTableTanks.h"
#include "project/model/ProjectHost.h"
#include "project/model/ProjectStrings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

FW_IMPLEMENT_DYNCREATE(CKIV5980Doc, CKivDocBase)

namespace {

constexpr int kInputMode = 7;
constexpr int kUnitCode = 25;
constexpr int kFormat = 1004;
constexpr int kCapacity = 1003;
constexpr int kRatedOutput = 1002;
// FixChannelsAfterLoad compares with this exactly and replaces it with 1 in the special input
// modes and with 0 in the others.
constexpr double kNoFormat = -9999;
// The three string ids have to stay consecutive; index 0 to 2 also selects the kind below and the
// channel value code in LoadOpDataTanks.
constexpr unsigned kOpDataNames[3] = {prjstr::kColOpData1, prjstr::kColOpData1 + 1, prjstr::kColOpData1 + 2};
constexpr int32_t kOpDataKinds[3] = {5, 6, 7};
constexpr const char* kStartUpName = "StartUp";
constexpr const char* kVoiceName = "VOICE";
constexpr const char* kGraphExtension = ".kivg";

// Input modes whose unit 29 is shown as unit 4 and whose format 1 stays.
bool IsSpecialInputMode(double mode)
{
    return mode == 20 || mode == 21 || mode == 22;
}

} // namespace

CKIV5980Doc::CKIV5980Doc() : m_pActiveSystem(&m_boxArray)
{
    m_intervalDue.SetStatus(fw::COleDateTime::null);
    m_boxArray.SetOwner(this);
}

CKIV5980Doc::~CKIV5980Doc()
{
    DeleteCheckRecords();
}

// The vector holds plain owning pointers, so clearing it alone would leak the records. The list is
// empty afterwards, which makes a second call, from the destructor after DeleteContents, harmless.
void CKIV5980Doc::DeleteCheckRecords()
{
    for (CCheckData* record : m_checkRecords)
        delete record;
    m_checkRecords.clear();
}

bool CKIV5980Doc::OnNewDocument()
{
    if (!CKivDocBase::OnNewDocument())
        return false;
    return BuildDefaultProject();
}

void CKIV5980Doc::DeleteContents()
{
    for (auto& table : m_tables)
        table.reset();
    // The tank list was given the bare address of these settings, so it is told to forget them
    // before they are destroyed.
    if (m_pCalcSettings) {
        m_boxArray.GetTankList().SetSettingsList(nullptr);
        m_pCalcSettings.reset();
    }
    for (auto& program : m_programs)
        program.reset();
    DeleteCheckRecords();
    m_history.RemoveAll();
    m_freqHistory.RemoveAll();
    m_voiceList.RemoveAll();
    CKivDocBase::DeleteContents();
}

// A panel that detaches after another one has attached leaves the newer one in place.
void CKIV5980Doc::DetachPanel(const IProjectPanel& panel)
{
    if (m_panel == &panel)
        m_panel = nullptr;
}

CCalcuDataTank* CKIV5980Doc::GetMonitoredTank(int channel)
{
    constexpr int kChannelList = 2;
    // The cast gives null both for a missing tank and for one that is not a calculated tank.
    return dynamic_cast<CCalcuDataTank*>(GetChannelTank(channel, kChannelList));
}

void CKIV5980Doc::PanelPhaseChanged()
{
    UpdateAllViews(nullptr, kHintPanelPhase);
}

bool CKIV5980Doc::SaveModified()
{
    if (!ConfirmStopMeasurement())
        return false;
    return CKivDocBase::SaveModified();
}

void CKIV5980Doc::OnCloseDocument()
{
    // The panel polls this project's units through its measuring system.
    if (m_panel)
        m_panel->CloseNow();
    // Graph pages let go of the project's tanks before they go.
    CUpdateDataDoc hint(this);
    // The hint lives on the stack, so it is valid only during this call. The base close comes last
    // so that the tanks still exist while the pages let go of them.
    ProjectHost().UpdateAllGraphDocs(kHintDataDocClosing, &hint);
    CKivDocBase::OnCloseDocument();
}

bool CKIV5980Doc::CompleteOpen(const fw::CString& path)
{
    // A standard exception while the maps are built becomes a failed open, and the base class is
    // then not called.
    try {
        m_boxArray.SetOwner(this);
        m_boxArray.BuildChannelMap();
        m_boxArray.BuildHistCounts();
    } catch (const std::exception&) {
        return false;
    }
    return CKivDocBase::CompleteOpen(path);
}

void CKIV5980Doc::FixChannelsAfterLoad()
{
    // The control units keep only what they archive themselves: the PC-side
    // values are set again so that they reach the units' copies.
    CBoxArray& system = m_boxArray;
    for (int i = 0; i < GetChannelCount(); ++i) {
        // In mode 21, unit 29 with format -9999 ends as unit 4 with format 1, while a format of 3
        // is not written. In an ordinary mode -9999 becomes 0 and 3 is written back as 3.
        const double format = system.GetChannelValue(i, kFormat);
        if (IsSpecialInputMode(system.GetChannelValue(i, kInputMode))) {
            if (system.GetChannelValue(i, kUnitCode) == 29)
                system.SetChannelValue(i, kUnitCode, 4);
            if (format == kNoFormat || format == 1)
                system.SetChannelValue(i, kFormat, 1);
        } else {
            system.SetChannelValue(i, kFormat, format == kNoFormat ? 0 : format);
        }
        for (int code : {kCapacity, kRatedOutput}) {
            const double value = system.GetChannelValue(i, code);
            // A value that is not finite stands for none and is not sent on.
            if (std::isfinite(value))
                system.SetChannelValue(i, code, value);
        }
    }
}

// Assigning the new list destroys the old one, so pointers to the earlier columns must not be
// kept. LoadOpDataTanks has to follow to fill the columns.
void CKIV5980Doc::ReplaceOpDataTanks()
{
    m_pOpDataList = std::make_unique<CDataTankList>();
    for (int i = 0; i < 3; ++i)
        CDataBoxPropaty::AddColumnTank(*m_pOpDataList, kOpDataNames[i], new CFltDataTank, 1, kOpDataKinds[i]);
}

void CKIV5980Doc::OnDocumentLoaded()
{
    CKivDocBase::OnDocumentLoaded();
    FixChannelsAfterLoad();
    LinkCalcSettings();
    for (int column = 0; column < 4; ++column) {
        // The settings must exist by now. Their first four columns are applied as texts, as an
        // edit would do it, with no page as the sender.
        CDataTankObject* tank = m_pCalcSettings->GetObjectAt(column);
        if (!tank)
            continue;
        for (int row = 0; row < tank->GetDataCount() && row < kCalcRows; ++row) {
            fw::CString text;
            tank->GetValueText(row, text, false);
            if (!text.IsEmpty())
                SetCalcChannelText(column, row, text, nullptr);
        }
    }
    // Runs after the settings were applied, because the loading step also reads calculation rows.
    ReplaceOpDataTanks();
    LoadOpDataTanks();
    m_boxArray.GetTankList().UpdateAllChannels();
    if (auto* channel = dynamic_cast<CCompNoTank*>(m_programs[kProgComparator]->GetObjectAt(0)))
        channel->SetOwner(this);
    if (auto* start = dynamic_cast<CCycleTank*>(m_programs[kProgCycle]->GetObjectAt(0)))
        start->SetMinimum(0);
    if (auto* step = dynamic_cast<CCycleTank*>(m_programs[kProgCycle]->GetObjectAt(1)))
        step->SetMinimum(1);
    // The columns have to exist before the rebuild writes steps into them.
    m_history.InitColumns();
    RebuildHistoryFromDataFiles();
    m_freqHistory.InitTanks();
    RebuildFreqHistory();
    m_boxArray.MarkDuplicateCanIds();
    m_voiceList.CreateTanks();
    RescanVoiceFiles();
    RebuildChannels();
    RefreshFuncColumn();
    OpenStartupFiles();
    // Stays last, so that values set during loading do not leave the project marked as changed.
    SetModifiedFlag(false);
}

void CKIV5980Doc::OpenStartupFiles()
{
    if (!ProjectHost().OpenStartupFiles())
        return;
    namespace fs = std::filesystem;
    std::vector<std::string> pages;
    std::error_code ec;
    const fs::path folder = fs::path(GetDataFolder().str()) / kStartUpName;
    // With the error code a missing folder or a failed read ends the loop without an exception,
    // and pages found until then still open. The extension must match in case.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kGraphExtension)
            pages.push_back(it->path().string());
    // The file system's order is no order: the pages open by name.
    std::sort(pages.begin(), pages.end());
    for (const std::string& page : pages)
        ProjectHost().OpenDocumentFile(fw::CString(page));
}

bool CKIV5980Doc::DoSave(const fw::CString& path, bool replace)
{
    // Taken before the base class saves, since a save under a new name changes it. The comparison
    // ignores case.
    fw::CString before = GetPathName();
    before.MakeUpper();
    const bool saved = CKivDocBase::DoSave(path, replace);
    if (!saved)
        return false;
    const fw::CString folder = GetDataFolder();
    // A folder that cannot be created only skips the disk space check; the project file is already
    // written and the save still counts as done.
    if (CreateDataFolder(folder))
        ProjectHost().CheckFreeDiskSpace(folder, EstimateDataSize());
    fw::CString after = GetPathName();
    after.MakeUpper();
    if (after != before) {
        RebuildHistoryFromDataFiles();
        RebuildFreqHistory();
        RescanVoiceFiles();
    }
    return true;
}

void CKIV5980Doc::ApplyEditLock()
{
    // The state is toggled, not set, so one call has to match one change of the lock. The graph,
    // history, statistics, self-check and frequency history tables are left out.
    for (Table t : {kTabChannel, kTabOutput, kTabCalc, kTabInterval, kTabComparator, kTabDataTrigger, kTabCycle,
                    kTabChannelData, kTabFreqSettings, kTabProgram, kTabCanNode, kTabCanSignal, kTabVoice,
                    kTabDigitalIO})
        if (m_tables[t])
            m_tables[t]->ToggleReadOnly();
    UpdateAllViews(nullptr, kHintEditLockApplied);
}

fw::CString CKIV5980Doc::DataFolderOf(const fw::CString& projectPath)
{
    // Only the file name's extension is replaced: a folder whose name holds
    // ".kivp" is not a project file and keeps its name.
    const std::string path = projectPath.str();
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(nameStart);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        // Lower or upper case, as the save dialog writes it; a mixed-case
        // extension is no project extension.
        const std::string ext = name.substr(dot);
        // "/p/run.kivp" has its name at 3 and the dot at 3 within it, so the first 6 characters
        // are kept and give "/p/run_DATA". "/p/run.Kivp" falls through and gives
        // "/p/run.Kivp_DATA".
        if (ext == kExtension || ext == kExtensionUpper)
            return fw::CString(path.substr(0, nameStart + dot) + kDataSuffix);
    }
    return fw::CString(path + kDataSuffix);
}

fw::CString CKIV5980Doc::GetDataFolder() const
{
    return DataFolderOf(GetPathName());
}

bool CKIV5980Doc::CreateDataFolder(const fw::CString& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder(path.str());
    // The link itself is examined, so a dangling link does not count as missing; it fails the
    // directory test below. Only one level is created, so the parent folder must exist.
    const auto status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::not_found) {
        if (!fs::create_directory(folder, ec))
            return false;
    } else if (!fs::is_directory(folder, ec)) {
        return false;
    }
    // Failures here are ignored, and the result speaks for the main folder only.
    for (const char* sub : {kStartUpName, kVoiceName})
        fs::create_directory(folder / sub, ec);
    return true;
}

uint64_t CKIV5980Doc::EstimateDataSize()
{
    const uint64_t n = static_cast<uint64_t>(std::max(m_boxArray.GetADSet().m_nNum, 0));
    const int64_t u = GetUseTanks().GetSize();
    const int64_t k = GetChannelCount();
    // With n = 1000, u = 20 and k = 16 this is 100480 + 4096 + 16576 = 121152 bytes. The sum is
    // signed because u - k may be negative; a negative total becomes 0 instead of wrapping to a
    // huge number.
    const int64_t bytes = 4 * (static_cast<int64_t>(n) * u + 5120) + 1024 * (u - k) + 1036 * k;
    return bytes > 0 ? static_cast<uint64_t>(bytes) : 0;
}

void CKIV5980Doc::LoadOpDataTanks()
{
    CDataTankList* ops = GetOpDataTanks();
    if (!ops)
        return;
    for (int k = 0; k < 3; ++k) {
        CDataTankObject* target = ops->GetObjectAt(k);
        if (!target)
            continue;
        // Measured channels fill the rows from 0, with codes 1011 to 1013 for the three columns.
        for (int i = 0; i < GetChannelCount(); ++i)
            target->SetValue(i, m_boxArray.GetChannelValue(i, 1011 + k));
        CDataTankObject* column = m_pCalcSettings ? m_pCalcSettings->GetObjectAt(7 + k) : nullptr;
        if (!column)
            continue;
        // Calculated channels follow from kFirstCalcChannel, out of settings columns 7 to 9. A
        // last index of 4 copies five rows, and -1 copies none.
        const int last = m_pCalcSettings->GetLastFilledIndex(0, -1);
        for (int j = 0; j <= last && j < kCalcRows; ++j)
            target->SetValue(kFirstCalcChannel + j, column->GetValue(j));
    }
}
