/*
 * Manages a data document's test title, its optional operation-data tanks, the rows of its time
 * list graph and saving under names not yet taken. Graph rows travel as profiles with the head
 * first: RebuildGraphList reads them from the graph, merges them with what the channels now offer
 * and hands the list back through EditRows. After loading, the graph is given references to the
 * tanks its rows plot. DoSave and SaveModified commit an open cell editor before anything else, so
 * a typed value is in the document when it is written.
 */
#include "docbase/doc/KivDocBase.h"

#include "common/tank/DataBoxPropaty.h"
#include "common/tank/FltDataTank.h"
#include "docbase/doc/AppDocStrings.h"
#include "docbase/doc/EditorCommit.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/Cp932.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileDialogs.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <algorithm>
#include <filesystem>
#include <map>

FW_IMPLEMENT_DYNCREATE(CKivDocBase, CZELDataDoc)

namespace {


// Kinds of the operation-data tanks, one per tank.
constexpr int32_t kOpDataKinds[CKivDocBase::kOpDataTanks] = {5, 6, 7};
// Parallel to the kinds: index 0 pairs kIdsOpData1 with kind 5, index 2 pairs kIdsOpData3 with
// kind 7.
constexpr unsigned kOpDataNames[CKivDocBase::kOpDataTanks] = {kIdsOpData1, kIdsOpData2, kIdsOpData3};
// Measured channels of these kinds are plotted (the others are switched off
// or of no time series).
constexpr int32_t kPlottedKinds[] = {-1, 22};

// Replaces the first entry and keeps those behind it. An empty vector is given one entry
// beforehand, since front() needs one.
void SetFirst(std::vector<int16_t>& values, int value)
{
    if (values.empty())
        values.resize(1);
    values.front() = static_cast<int16_t>(value);
}

bool PathExists(const fw::CString& path)
{
    std::error_code ec;
    // The link itself is examined, not its target, so a link that points nowhere still counts as a
    // taken name.
    const auto status = std::filesystem::symlink_status(std::filesystem::path(path.str()), ec);
    return !ec && status.type() != std::filesystem::file_type::not_found;
}

} // namespace

// The graph comes from the installed factory, so one has to be installed before a document is
// constructed.
CKivDocBase::CKivDocBase() : m_strTestTitle(fw::LoadStringText(kIdsTestTitle)), m_pGraphTimeList(CreateGraphTimeList())
{
}

CKivDocBase::~CKivDocBase() = default;

bool CKivDocBase::CreateNewContents()
{
    if (HasOpData()) {
        m_pOpDataList = std::make_unique<CDataTankList>();
        for (int i = 0; i < kOpDataTanks; ++i)
            CDataBoxPropaty::AddColumnTank(*m_pOpDataList, kOpDataNames[i], new CFltDataTank, 1, kOpDataKinds[i]);
    }
    m_strTestTitle = fw::LoadStringText(kIdsTestTitle);
    return true;
}

void CKivDocBase::DeleteContents()
{
    m_pOpDataList.reset();
    CZELDataDoc::DeleteContents();
}

// The limit counts bytes in CP932, not characters: the six full-width characters of 試験タイトル need
// 12. False means the text was cut.
bool CKivDocBase::LimitTestTitle(fw::CString& text)
{
    if (fw::cp932::Fits(text.str(), kMaxTestTitleBytes))
        return true;
    text = fw::CString(fw::cp932::Truncate(text.str(), kMaxTestTitleBytes));
    return false;
}

// False reports a shortened title, not a refused one: the cut text is stored, the document marked
// modified and the views told either way.
bool CKivDocBase::SetTestTitle(const fw::CString& text)
{
    fw::CString title = text;
    const bool whole = LimitTestTitle(title);
    m_strTestTitle = title;
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, kHintFrameTextsChanged);
    return whole;
}

CDataTankObject* CKivDocBase::GetChannelTank(int channel, int list)
{
    // Any list number other than kOpDataList means the channel list.
    CDataTankList* tanks = list == kOpDataList ? GetOpDataList() : GetChannelTankList();
    if (!tanks || channel < 0)
        return nullptr;
    return tanks->GetObjectAt(channel);
}

void CKivDocBase::SetOpDataValue(int tankNumber, int row, double value)
{
    if (!HasOpData() || !m_pOpDataList)
        return;
    if (CDataTankObject* tank = m_pOpDataList->GetObjectAt(tankNumber))
        tank->SetValue(row, value);
}

void CKivDocBase::OnDocumentLoaded()
{
    GraphProfileList rows;
    m_pGraphTimeList->GetRows(rows);
    // A single profile is the head alone, so no tank needs holding.
    if (rows.size() <= 1)
        return;
    // The graph's rows plot the time channel and each row's channel; they
    // hold a reference of their own to each.
    auto hold = [this](int channel) {
        if (CDataTankObject* tank = GetChannelTank(channel, kChannelList)) {
            // The graph takes over one reference and releases it when destroyed, so it is added
            // here first; otherwise the tank list's own reference would be given away.
            tank->AddRef();
            m_pGraphTimeList->HoldTank(tank);
        }
    };
    hold(kTimeChannel);
    for (size_t i = 1; i < rows.size(); ++i) {
        // A row without a Y channel ends the load with an exception; tanks held up to then stay
        // with the graph.
        if (!rows[i] || rows[i]->yChannels.empty())
            fw::ThrowInvalidArgException();
        hold(rows[i]->FirstYChannel());
    }
}

// Null means the channel is not to be plotted. Channels below kFirstCalcChannel are judged by
// their tank's kind, the later ones by whether their tank has a name. The entry starts as a copy
// of the given profile, so the document's identifier and title carry over.
GraphProfilePtr CKivDocBase::MakeGraphListEntry(int channel, const GraphListProfile& profile)
{
    CDataTankList* list = GetChannelTankList();
    CDataTankObject* tank = (list && channel >= 0) ? list->GetObjectAt(channel) : nullptr;
    if (!tank)
        return nullptr;
    if (channel < kFirstCalcChannel) {
        const int32_t kind = tank->GetKind();
        if (std::find(std::begin(kPlottedKinds), std::end(kPlottedKinds), kind) == std::end(kPlottedKinds))
            return nullptr;
    } else if (tank->GetName().IsEmpty()) {
        return nullptr;
    }
    auto entry = std::make_unique<GraphListProfile>(profile);
    SetFirst(entry->xChannels, kTimeChannel);
    SetFirst(entry->yChannels, channel);
    SetFirst(entry->xLists, kChannelList);
    SetFirst(entry->yLists, kChannelList);
    return entry;
}

// Each operation-data tank is plotted over the one before it: number 1 puts tank 1 on Y and tank 0
// on X. The number must therefore be at least 1.
GraphProfilePtr CKivDocBase::MakeOpDataGraphEntry(int number, const GraphListProfile& profile)
{
    auto entry = std::make_unique<GraphListProfile>(profile);
    SetFirst(entry->xChannels, number - 1);
    SetFirst(entry->yChannels, number);
    SetFirst(entry->xLists, kOpDataList);
    SetFirst(entry->yLists, kOpDataList);
    return entry;
}

// True means the name is free and may be used; false comes after the user has been told.
bool CKivDocBase::RefuseExistingFile(const fw::CString& path, const fw::CString&, const fw::CString&)
{
    if (!PathExists(path))
        return true;
    fw::AfxMessageBox(kIdpCannotOverwrite, fw::MB_OK | fw::MB_ICONEXCLAMATION);
    return false;
}

GraphProfilePtr CKivDocBase::MakeHeadProfile()
{
    auto head = std::make_unique<GraphListProfile>();
    head->docIdent = GetDocIdent();
    head->docTitle = GetTitle();
    // Starting from 1 keeps the row count at one or more, also without a channel list or data.
    int rows = 1;
    if (CDataTankList* list = GetChannelTankList())
        rows = std::max(rows, list->GetMaxDataCount(0, -1));
    head->rowCount = rows;
    return head;
}

// Needs a head in entry 0. Suppose the old rows are channels 2, 5, 2 and one operation-data row,
// and channels 2 and 3 are now plotted: the result is the head, the first old row of 2, a new row
// for 3, then the second row of 2 and the operation-data row. Channel 5 is gone.
void CKivDocBase::MergeGraphRows(GraphProfileList& rows, const GraphListProfile& head)
{
    // Rows of the channel list by their channel; rows of other lists stay
    // behind them in their order.
    std::map<int, GraphProfilePtr> byChannel;
    GraphProfileList others;
    for (size_t i = 1; i < rows.size(); ++i) {
        GraphProfilePtr& row = rows[i];
        if (!row)
            continue;
        const bool channelRow = !row->yLists.empty() && row->yLists.front() == kChannelList;
        const int channel = row->FirstYChannel();
        // Only the first row of a channel is filed under it; a duplicate or a channel out of range
        // goes with the others instead of being lost.
        if (channelRow && channel >= 0 && channel <= kLastChannel && !byChannel.count(channel))
            byChannel[channel] = std::move(row);
        else
            others.push_back(std::move(row));
    }
    GraphProfileList merged;
    merged.push_back(std::move(rows.front()));
    for (int channel = 0; channel <= kLastChannel; ++channel) {
        // Made even where an old row exists, because a null result is what tells that the channel
        // is no longer plotted.
        GraphProfilePtr made = MakeGraphListEntry(channel, head);
        if (!made)
            continue;  // an old row of this channel is dropped
        auto it = byChannel.find(channel);
        // The old row wins over the new one, which keeps its series settings.
        merged.push_back(it != byChannel.end() ? std::move(it->second) : std::move(made));
    }
    for (GraphProfilePtr& row : others)
        merged.push_back(std::move(row));
    rows = std::move(merged);
}

void CKivDocBase::RebuildGraphList()
{
    GraphProfilePtr head = MakeHeadProfile();
    GraphProfileList rows;
    if (m_pGraphTimeList->GetRowCount() > 0) {
        m_pGraphTimeList->GetRows(rows);
        // If entry 0 is null, the inserted head pushes it to index 1, where MergeGraphRows skips
        // it.
        if (rows.empty() || !rows.front())
            rows.insert(rows.begin(), std::make_unique<GraphListProfile>(*head));
        MergeGraphRows(rows, *head);
    } else {
        rows.push_back(std::make_unique<GraphListProfile>(*head));
        // An empty graph is filled from nothing: first the channels counted by GetChannelCount,
        // then the range from kFirstCalcChannel to kLastChannel, which has numbers of its own.
        const int count = GetChannelCount();
        for (int channel = 0; channel < count; ++channel) {
            if (GraphProfilePtr entry = MakeGraphListEntry(channel, *head))
                rows.push_back(std::move(entry));
        }
        for (int channel = kFirstCalcChannel; channel <= kLastChannel; ++channel) {
            if (GraphProfilePtr entry = MakeGraphListEntry(channel, *head))
                rows.push_back(std::move(entry));
        }
    }
    m_pGraphTimeList->EditRows(rows);
}

// The name goes in as the dialog's proposal and comes out as the choice; it is left unchanged when
// the dialog is cancelled.
bool CKivDocBase::PromptSaveName(fw::CString& name, bool replace)
{
    fw::FileDialogRequest request;
    request.title = fw::LoadStringText(replace ? fw::kIdsSaveFileTitle : fw::kIdsSaveFileCopyTitle);
    // The overwrite question stays off: an existing name is refused anyway.
    request.flags = fw::OFN_HIDEREADONLY | fw::OFN_PATHMUSTEXIST;
    request.initial = name;
    if (fw::CDocTemplate* tmpl = GetDocTemplate()) {
        fw::CString filterName;
        const auto exts = tmpl->GetFilterExtensions();
        if (!exts.empty() && tmpl->GetDocString(filterName, fw::CDocTemplate::filterName)) {
            fw::FileFilter filter{filterName, {}};
            for (const fw::CString& ext : exts)
                filter.patterns.push_back(fw::CString("*") + ext);
            request.filters.push_back(filter);
            // The pattern keeps the extension's dot but the default extension drops it: ".abc"
            // gives "*.abc" and "abc".
            request.defaultExt = exts.front().Mid(1);
        }
    }
    request.filters.push_back(fw::FileFilter{fw::LoadStringText(fw::kIdsAllFilter), {fw::CString("*.*")}});
    const fw::FileDialogResult result = fw::FileDialogs().Save(request);
    if (!result.ok || result.paths.empty())
        return false;
    name = result.paths.front();
    return true;
}

bool CKivDocBase::SaveModified()
{
    // Committed first, so that a value still being typed is part of what the base class judges.
    CommitOpenEditors(*this);
    return CZELDataDoc::SaveModified();
}

bool CKivDocBase::CanCloseFrame(bool lastFrame)
{
    // A cell still being typed in a window that closes beside another
    // keeps its text in the document, which stays open unasked.
    if (!lastFrame)
        CommitOpenEditors(*this);
    return CZELDataDoc::CanCloseFrame(lastFrame);
}

// An empty path means asking the user; a given path is written directly, without the check for an
// existing file. With replace false the document is saved as a copy and keeps its own path.
bool CKivDocBase::DoSave(const fw::CString& path, bool replace)
{
    CommitOpenEditors(*this);

    fw::CString name = path;
    // Recorded now, because the name is filled in below and no longer tells where it came from.
    const bool fromDialog = name.IsEmpty();
    if (fromDialog) {
        name = GetPathName();
        if (name.IsEmpty() && replace)
            name = fw::ProposedName(GetTitle(), GetDocTemplate());
    }
    for (;;) {
        if (fromDialog) {
            // Asks until the name is free or the dialog is cancelled; a refused name becomes the
            // next proposal.
            for (;;) {
                if (!PromptSaveName(name, replace))
                    return false;
                const fw::CString file = fw::fs::FileNameOf(name);
                // The last dot divides the name: "run.1.dat" gives title "run.1" and extension
                // ".dat", while a name without a dot has an empty extension.
                const int dot = file.ReverseFind('.');
                const fw::CString title = dot >= 0 ? file.Left(dot) : file;
                const fw::CString ext = dot >= 0 ? file.Mid(dot) : fw::CString();
                if (RefuseExistingFile(name, title, ext))
                    break;
            }
        }
        bool saved = false;
        bool nameTaken = false;
        {
            fw::CWaitCursor wait;
            // A name from the dialog is written without replacing, since a file may have appeared
            // after the check; nameTaken tells that case from other failures.
            saved = fromDialog ? SaveNoReplace(name, nameTaken) : OnSaveDocument(name);
        }
        if (saved) {
            if (replace)
                SetPathName(name);
            return true;
        }
        // The file appeared between the check and the write: it is left
        // alone and another name is asked for.
        if (fromDialog && nameTaken) {
            fw::AfxMessageBox(kIdpCannotOverwrite, fw::MB_OK | fw::MB_ICONEXCLAMATION);
            continue;
        }
        // Nothing partial lies under the name (the data went to a temporary
        // file, removed on failure), so nothing is deleted here.
        return false;
    }
}

void CKivDocBase::Serialize(fw::CArchive& ar)
{
    // The base class's data comes first in both directions, then the flag as a 32-bit integer;
    // changing order or width would break reading of stored files. Any nonzero value reads as
    // true.
    CZELDataDoc::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_bOpData ? 1 : 0);
    } else {
        int32_t flag = 0;
        ar >> flag;
        m_bOpData = flag != 0;
    }
}
