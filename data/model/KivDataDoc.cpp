/*
 * Runs the life of a measurement-data document around the box array that holds its channels. A new
 * document gets its grid styles, definition columns and voice list here; an opened one is first
 * checked for disk room, then its calculated channels, statistics and channel lists are rebuilt
 * from what was loaded. Saving puts the document in a folder of its own and stages it together
 * with its channel files, so that they are replaced as one set. The folder set in the box array
 * has to follow the document's path through all of this, because the channel files are found by
 * it.
 */
#include "data/model/KivDataDoc.h"

#include "common/cache/CacheDataTank.h"
#include "common/calc/CalcColumnTanks.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/DataBoxPropaty.h"
#include "data/model/DataStrings.h"
#include "docbase/doc/EditorCommit.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileSetCommit.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/PromptHold.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"
#include "grid/model/GridTypes.h"
#include "grid/model/TableFaces.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>

FW_IMPLEMENT_DYNCREATE(CKivDataDoc, CKivDocBase)

namespace {

struct StyleArgs {
    int a, b, c, d, e, f, g, h;
};

constexpr StyleArgs kChannelStyle{2, 4, 2, 15, 10, 80, -54, 56};
constexpr StyleArgs kCalcStyle{1, 1, 2, 4, 1000, 56, -36, 56};
constexpr StyleArgs kValueStyle{5, 2, 5, 1, 1, 70, -90, 56};
constexpr StyleArgs kGpsRawStyle{1, 1, 2, 7, 10, 54, -36, 100};
constexpr StyleArgs kCanValueStyle{5, 1, 5, 1, 1, 70, -90, 56};
constexpr StyleArgs kVoiceStyle{1, 1, 1, 3, 50000, 50, -36, 56};
constexpr int kSheetFlag = 0x10;

CZELGridStyle* Make(const StyleArgs& s)
{
    return CKivDataDoc::CreateGridStyle(s.a, s.b, s.c, s.d, s.e, s.f, s.g, s.h);
}

// The graph lists have one corner column and row, one header column and row.
CZELGridStyle* MakeGraphListStyle(int cols, int rows)
{
    auto style = std::make_unique<CZELGridStyle>();
    style->SetDimensions(1, 1, 1, 1, cols, std::max(rows, 1));
    style->ApplySizes();
    return style.release();
}

} // namespace

CKivDataDoc::CKivDataDoc()
{
    m_bOpData = false;
    m_pGpsGraph = CreateGraphTimeList(kGraphListGps);
    m_pCanGraph = CreateGraphTimeList(kGraphListCan);
}

CKivDataDoc::~CKivDataDoc() = default;

// The caller owns the returned style. Sizes g are totals shared out by integer division:
// kCalcStyle has g = -36, a = 1 and c = 2, which gives -36 and -18. Neither a nor c may be zero,
// while d and e are raised to at least 1.
CZELGridStyle* CKivDataDoc::CreateGridStyle(int a, int b, int c, int d, int e, int f, int g, int h)
{
    auto style = std::make_unique<CZELGridStyle>();
    style->SetDimensions(b, a, b, c, std::max(d, 1), std::max(e, 1));
    style->SetDefaultSizes(f, g / a, f, g / c, h, -18);
    style->GetPane(kPaneSheet).m_format.nFlags |= kSheetFlag;
    style->ApplySizes();
    return style.release();
}

// The graph list takes its row count from the channels in use at this moment; RebuildChannels
// corrects it, and the column count of the value grid, whenever the channels change.
void CKivDataDoc::CreateMainStyles()
{
    m_styles[kStyleChannel].reset(Make(kChannelStyle));
    m_styles[kStyleCalc].reset(Make(kCalcStyle));
    m_styles[kStyleValues].reset(Make(kValueStyle));
    m_styles[kStyleGraph].reset(MakeGraphListStyle(2, m_useTanks.GetSize()));
}

void CKivDataDoc::CreateUnit463Styles()
{
    m_styles[kStyleGpsValues].reset(Make(kValueStyle));
    m_styles[kStyleGpsGraph].reset(MakeGraphListStyle(3, m_gpsChannels.GetSize()));
    m_styles[kStyleGpsRaw].reset(Make(kGpsRawStyle));
    m_styles[kStyleCanValues].reset(Make(kCanValueStyle));
    m_styles[kStyleCanGraph].reset(MakeGraphListStyle(2, 1));
    m_styles[kStyleVoice].reset(Make(kVoiceStyle));
}

void CKivDataDoc::CreateDefinitions()
{
    // The set is filled before it replaces the member, so an exception on the way leaves the
    // former definitions in place.
    auto set = std::make_unique<CDataSPSetTank>();
    CDataBoxPropaty::AddColumnTank(*set, datastr::kIdsName, new CNameTank, 1, 1);
    CDataBoxPropaty::AddColumnTank(*set, datastr::kIdsFunction, new CFuncTank, 1, 0);
    CDataBoxPropaty::AddColumnTank(*set, datastr::kIdsUnit, new CUnitTank, 1, 0);
    CDataBoxPropaty::AddColumnTank(*set, datastr::kIdsFormat, new CFormatTank, 1, 0);
    m_pDefinitions = std::move(set);
    BindDefinitions();
}

void CKivDataDoc::BindDefinitions()
{
    if (!m_pDefinitions)
        return;
    for (int c = 0; c < m_pDefinitions->GetSize(); ++c) {
        if (auto* owner = dynamic_cast<CCalcColumnOwner*>(m_pDefinitions->GetObjectAt(c)))
            owner->SetOwner(&m_boxes.GetTankList());
    }
}

// Writes each stored text back into its own cell, after making sure that the channel of its row
// exists: row 3 belongs to kFirstCalcChannel + 3. BindDefinitions has to run first, as the columns
// need their owner. Columns are the outer loop, so with the order of CreateDefinitions the names
// of all rows are set before the first function. Empty cells create no channel.
void CKivDataDoc::ReapplyDefinitions()
{
    CKivSPTankData& list = m_boxes.GetTankList();
    for (int c = 0; m_pDefinitions && c < m_pDefinitions->GetSize(); ++c) {
        CDataTankObject* column = m_pDefinitions->GetObjectAt(c);
        for (int row = 0; column && row < column->GetDataCount(); ++row) {
            fw::CString text;
            column->GetValueText(row, text, false);
            if (text.IsEmpty())
                continue;
            list.GetOrCreateChannel(kFirstCalcChannel + row);
            column->SetValueText(row, text);
        }
    }
}

bool CKivDataDoc::CreateNewContents()
{
    if (!CKivDocBase::CreateNewContents())
        return false;
    CreateMainStyles();
    CreateDefinitions();
    CreateUnit463Styles();
    m_voiceList.CreateTanks();
    return true;
}

void CKivDataDoc::DeleteContents()
{
    for (auto& style : m_styles)
        style.reset();
    m_pDefinitions.reset();
    // A notice left from the former contents must not be shown for the next document.
    m_strDroppedTail.Empty();
    CKivDocBase::DeleteContents();
}

void CKivDataDoc::SetPathName(const fw::CString& path, bool)
{
    // Data documents live in folders of their own; the recent-file list
    // would only lead into them.
    CKivDocBase::SetPathName(path, false);
}

fw::CString CKivDataDoc::GetDataFolder() const
{
    return fw::fs::FolderOf(GetPathName());
}

// A file whose size cannot be read passes, which leaves the failure to the open itself. The free
// space must be larger than the file: 200 MB free for a file of 200 MB is refused.
bool CKivDataDoc::HasRoomToOpen(const fw::CString& path, const fw::CString& workFolder)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(std::filesystem::path(path.str()), ec);
    if (ec)
        return true;
    // The channel values are cached in the work folder while the document
    // is open; an unreadable free space does not stop the open.
    const std::optional<uint64_t> free = fw::fs::DiskFree(workFolder);
    if (!free || size < *free)
        return true;
    fw::Prompt().MessageBox(fw::Format(datastr::kTextNoRoomToOpen, workFolder),
                            fw::MB_OK | fw::MB_ICONEXCLAMATION, datastr::kMsgNoRoomToOpen);
    return false;
}

bool CKivDataDoc::BeginOpen(const fw::CString& path)
{
    // A save that a killed process left half done is finished first.
    CKivDataBoxArray::TidyFolder(fw::fs::FolderOf(path));
    if (!HasRoomToOpen(path, CCacheDataTank<float>::GetTempFolder()))
        return false;
    // Set before the base class opens the document, so that the channel files are looked for
    // beside the new file. A refusal for lack of room returns earlier and leaves the folder as it
    // was.
    m_boxes.SetFolder(fw::fs::FolderOf(path));
    return CKivDocBase::BeginOpen(path);
}

// The box array points at the target folder while the save runs. When the save fails or throws, it
// is set back to the folder of the document's present path, where the channel files in use belong.
bool CKivDataDoc::OnSaveDocument(const fw::CString& path)
{
    m_boxes.SetFolder(fw::fs::FolderOf(path));
    bool saved = false;
    try {
        saved = CKivDocBase::OnSaveDocument(path);
    } catch (...) {
        m_boxes.SetFolder(GetDataFolder());
        throw;
    }
    m_boxes.SetFolder(saved ? fw::fs::FolderOf(path) : GetDataFolder());
    return saved;
}

// Channel files that the writer stores between StartSave and CommitSave join the same file set as
// the document. The file is closed before the commit, since the staged file has to be complete and
// released before it takes its final name. Any exception up to there discards the staged files and
// is passed on.
NoReplaceResult CKivDataDoc::WriteDocumentFile(const fw::CString& path, bool noReplace,
                                               const std::function<void(fw::CFile&)>& writer)
{
    m_boxes.StartSave(fw::fs::FolderOf(path), fw::fs::FileNameOf(path));
    try {
        fw::CFile file;
        fw::fs::OpenStagedFile(file, m_boxes.StageDocument(!noReplace), path);
        writer(file);
        file.Close();
        if (m_boxes.CommitSave() == fw::fs::CFileSetCommit::Result::nameTaken)
            return NoReplaceResult::nameTaken;
    } catch (...) {
        m_boxes.DiscardSave();
        throw;
    }
    const fw::CString cut = m_boxes.TakeCutOnSaveReport();
    if (!cut.IsEmpty())
        fw::AfxMessageBox(cut, fw::MB_OK | fw::MB_ICONEXCLAMATION);
    return NoReplaceResult::written;
}

// Turns the chosen name into one inside a folder named after the title: "C:\data\run1.dat" becomes
// "C:\data\run1\run1.dat", and the folder is created if needed. False means the user was told and
// has to choose again; the path is then unchanged.
bool CKivDataDoc::CheckSaveTarget(fw::CString& path, const fw::CString& title, const fw::CString& extension)
{
    namespace fs = std::filesystem;
    const fw::CString file = title + extension;
    const fw::CString folder = fw::fs::PathJoin(fw::fs::FolderOf(path), title);
    std::error_code ec;
    const fs::path dir(folder.str());
    if (fs::is_directory(dir, ec)) {
        if (fs::exists(dir / file.str(), ec)) {
            fw::AfxMessageBox(datastr::kMsgCannotOverwrite, fw::MB_OK | fw::MB_ICONEXCLAMATION);
            return false;
        }
        // Channel file names depend on the channel index alone, so two documents in one folder
        // would claim the same files.
        if (!fw::fs::ListFolder(folder, "CH*", false).empty()) {
            fw::AfxMessageBox(datastr::kMsgCannotSaveHere, fw::MB_OK | fw::MB_ICONEXCLAMATION);
            return false;
        }
        path = fw::fs::PathJoin(folder, file);
        return true;
    }
    // Something that is not a folder already has this name, so no folder can be made; the path
    // stays as chosen.
    if (fs::exists(dir, ec))
        return true;
    if (!fs::create_directory(dir, ec)) {
        fw::AfxMessageBox(datastr::kMsgCannotSaveHere, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    }
    path = fw::fs::PathJoin(folder, file);
    return true;
}

// A given path goes straight to the base class; an empty one asks for a name until a save
// succeeds, the user cancels or the save fails for a reason other than a taken name. With replace
// off a copy is written, and the document keeps its own path and voice list.
bool CKivDataDoc::DoSave(const fw::CString& path, bool replace)
{
    if (!path.IsEmpty())
        return CKivDocBase::DoSave(path, replace);
    CommitOpenEditors(*this);
    fw::CString name = GetPathName();
    if (name.IsEmpty() && replace)
        name = fw::ProposedName(GetTitle(), GetDocTemplate());
    for (;;) {
        if (!PromptSaveName(name, replace))
            return false;
        const fw::CString file = fw::fs::FileNameOf(name);
        // The last dot splits the name: "run.1.dat" gives the title "run.1" and the extension
        // ".dat". Without a dot the whole name is the title.
        const int dot = file.ReverseFind('.');
        const fw::CString title = dot >= 0 ? file.Left(dot) : file;
        const fw::CString ext = dot >= 0 ? file.Mid(dot) : fw::CString();
        if (!CheckSaveTarget(name, title, ext))
            continue;
        bool nameTaken = false;
        bool saved = false;
        std::vector<fw::CString> notCopied;
        {
            fw::CWaitCursor wait;
            saved = SaveWithRecordings(name, replace, nameTaken, notCopied);
        }
        if (saved) {
            if (replace) {
                SetPathName(name);
                // The list shows what the new folder holds, as it will
                // when the document is opened again.
                LoadVoiceFiles(false);
            }
            TellRecordingsNotCopied(name, notCopied);
            return true;
        }
        if (!nameTaken)
            return false;
        fw::AfxMessageBox(datastr::kMsgCannotOverwrite, fw::MB_OK | fw::MB_ICONEXCLAMATION);
    }
}

// Collects the input channels first, named or not, then the calculated channels that have a name.
// Each tank is numbered by its index in the full list, so after a gap its number differs from its
// position here: with 8 inputs and one named channel at kFirstCalcChannel + 2, that channel stands
// at position 8.
void CKivDataDoc::RebuildChannels()
{
    m_useTanks.DeleteAll();
    CKivSPTankData& list = m_boxes.GetTankList();
    auto take = [&](int i, bool needName) {
        auto* tank = dynamic_cast<CCashCalcuDataTank*>(list.GetObjectAt(i));
        if (!tank || (needName && tank->GetName().IsEmpty()))
            return;
        tank->SetChannelNumber(static_cast<int16_t>(i));
        m_useTanks.AddTank(tank, true);
    };
    const int inputs = std::min(GetChannelCount(), list.GetSize());
    for (int i = 0; i < inputs; ++i)
        take(i, false);
    for (int i = kFirstCalcChannel; i < std::min(list.GetSize(), kLastChannel + 1); ++i)
        take(i, true);
    // The grids keep one column or row even when no channel is in use.
    const int used = std::max(m_useTanks.GetSize(), 1);
    if (m_styles[kStyleValues])
        m_styles[kStyleValues]->SetColumnCount(used);
    if (m_styles[kStyleGraph])
        m_styles[kStyleGraph]->SetRowCount(used);
    RebuildGraphList();
}

void CKivDataDoc::TakeStatistics()
{
    // Reading the channel files leaves the tanks without their statistics;
    // the values themselves are what the views show them from. The pass
    // waits on the disk and its reading threads; this thread, idle in that
    // wait, loads the faces of the page the record's window opens on,
    // which its first measuring and paint would else load after the pass.
    CKivSPTankData& tanks = m_boxes.GetTankList();
    const unsigned threads = m_boxes.GetFileThreads();
    // What the pass would tell is kept on its thread and told here once
    // it has ended: this thread does not answer a message meanwhile.
    fw::CHeldPrompts told;
    // Declared after the held prompts on purpose: it is destroyed first, and its destructor waits
    // for the thread, which still writes to them.
    std::future<void> pass;
    try {
        pass = std::async(std::launch::async, [&tanks, threads, &told] {
            const fw::CPromptHoldScope hold(told);
            tanks.UpdateAllStatistics(threads);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the pass runs here.
        tanks.UpdateAllStatistics(threads);
        return;
    }
    // What the readying throws leaves the pass to end first (the future
    // waits for it).
    if (m_styles[kStyleChannel])
        ReadyTableFaces(*m_styles[kStyleChannel]);
    // Waiting is kept apart from get(), which rethrows what the pass threw; this way the held
    // messages are shown even when the pass failed.
    pass.wait();
    told.Replay();
    pass.get();
}

// The order matters. The definitions are bound before they are reapplied, and reapplying creates
// the calculated channels that RebuildChannels then collects. Recalculation follows once the
// channel list stands. The message boxes come last, when the document is complete.
void CKivDataDoc::OnDocumentLoaded()
{
    CKivDocBase::OnDocumentLoaded();
    BindDefinitions();
    ReapplyDefinitions();
    m_boxes.RebuildChannelMap();
    TakeStatistics();
    RebuildChannels();
    // The document's own formulas over its own values: results they cannot
    // store were told when the formulas were made, and opening the file
    // again must not tell them at every open.
    {
        const CalcReportHold held(m_boxes.GetTankList());
        RecalculateAll();
    }
    ApplyCanTimeUnit(m_adSet.m_nUnit);
    RebuildGpsChannels();
    m_voiceList.CreateTanks();
    LoadVoiceFiles(false);
    const fw::CString shortFiles = m_boxes.TakeShortFilesReport();
    if (!shortFiles.IsEmpty())
        fw::AfxMessageBox(shortFiles, fw::MB_OK | fw::MB_ICONEXCLAMATION);
    if (!m_strDroppedTail.IsEmpty()) {
        // Copied and emptied before the box opens, so the notice is told only once even if
        // messages are handled while it is up.
        const fw::CString dropped = m_strDroppedTail;
        m_strDroppedTail.Empty();
        fw::AfxMessageBox(dropped, fw::MB_OK | fw::MB_ICONEXCLAMATION);
    }
}
