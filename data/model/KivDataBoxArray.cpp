#include "data/model/KivDataBoxArray.h"

#include "common/base/ArchiveTags.h"
#include "common/cache/CacheFileReport.h"
#include "common/calc/CashCalcuDataTank.h"
#include "common/tank/TankExtremes.h"
#include "common/tank/ZELDataPoter.h"
#include "data/model/KivDataBoxPropaty.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "project/model/DataHeaderReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

namespace {

constexpr const char* kTagAddKind = "<ADDKIND>";
constexpr const char* kTagGpsData = "<GPSDATA>";
constexpr const char* kTagMarker = "<MARKER>";
constexpr int kFirstCalc = 500;
constexpr int16_t kFloatType = 2;
constexpr const char* kTextShortChannelFiles =
    "チャンネルファイル %s のデータ数が計測データのデータ数より少ないため、足りないデータを空欄として読み込みました。";

constexpr const char* kTextCutOnSave =
    "次のチャンネルは元のファイルが途中で切れていたため、読めなかった値を空欄として保存しました。\n%s";
constexpr const char* kTextCutChannel = "%s「%s」: %d 番目から後";

// The message `pattern` naming the items joined by `separator`, the items
// taken; empty when there are none.
fw::CString TakeReport(std::vector<fw::CString>& items, const char* separator, const char* pattern)
{
    if (items.empty())
        return {};
    fw::CString joined;
    for (const fw::CString& item : items)
        joined += (joined.IsEmpty() ? "" : separator) + item;
    items.clear();
    return fw::Format(pattern, joined);
}

CCashCalcuDataTank* CachedTank(CDataTankObject* tank)
{
    return dynamic_cast<CCashCalcuDataTank*>(tank);
}


// "CH", "NO", "GPS" or "CAN" and a number.
bool IsChannelFileName(const std::string& name)
{
    for (const char* prefix : {"CH", "NO", "GPS", "CAN"}) {
        const std::string p(prefix);
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0 &&
            name.find_first_not_of("0123456789", p.size()) == std::string::npos)
            return true;
    }
    return false;
}

} // namespace

CKivDataBoxArray::CKivDataBoxArray() = default;

CKivDataBoxArray::~CKivDataBoxArray() = default;

fw::CString CKivDataBoxArray::ChannelFileName(int index)
{
    if (index >= 0 && index < kMaxFileChannel)
        return fw::Format("CH%d", index + 1);
    if (index >= kFirstCalc)
        return fw::Format("NO%d", index - 499);
    return {};
}

fw::CString CKivDataBoxArray::FolderFor(fw::CArchive& ar) const
{
    if (!m_folder.IsEmpty())
        return m_folder;
    return ar.GetFile() ? fw::fs::FolderOf(ar.GetFile()->GetFilePath()) : fw::CString();
}

void CKivDataBoxArray::Serialize(fw::CArchive& ar)
{
    CDataBoxArray::Serialize(ar);
    m_tanks.Serialize(ar);
    if (!ar.IsStoring())
        CheckChannelsAsListed(ar);
    const fw::CString folder = FolderFor(ar);
    SerializeChannelFiles(ar, folder);
    if (ar.IsStoring()) {
        WriteArchiveTag(ar, kTagGpsData);
        SerializeGpsCan(ar, folder);
        WriteArchiveTag(ar, kTagMarker);
        SerializeMarkers(ar);
        return;
    }
    if (PeekArchiveTag(ar, kTagGpsData))
        SerializeGpsCan(ar, folder);
    if (PeekArchiveTag(ar, kTagMarker))
        SerializeMarkers(ar);
}

void CKivDataBoxArray::SerializeChannelFiles(fw::CArchive& ar, const fw::CString& folder)
{
    // What an earlier read that failed half-way left is no longer there.
    m_pendingShort.clear();
    m_longestFile = 0;
    std::vector<std::pair<fw::CString, CDataTankObject*>> files;
    for (int i = 0; i < m_tanks.GetSize(); ++i) {
        CDataTankObject* tank = m_tanks.GetObjectAt(i);
        // Most entries are empty: only a cached tank has a file to name.
        if (!CachedTank(tank))
            continue;
        const fw::CString name = ChannelFileName(i);
        if (name.IsEmpty())
            continue;
        files.emplace_back(fw::fs::PathJoin(folder, name), tank);
    }
    if (ar.IsStoring()) {
        SaveChannelFiles(ar, files);
        return;
    }
    // Each file fills its own tank, and expanding a compressed one keeps a
    // core busy: the files are read side by side.
    std::vector<int> expected(files.size());
    fw::RunInParallel(
        files.size(), ThreadsFor(files),
        [&](size_t i) { expected[i] = ReadChannelFile(ar, files[i].first, CachedTank(files[i].second)); },
        [&](size_t i) { NoteChannelFileRead(files[i].first, CachedTank(files[i].second), expected[i]); });
    BoundRowsToTheFiles(ar);
}

unsigned CKivDataBoxArray::ThreadsFor(const std::vector<std::pair<fw::CString, CDataTankObject*>>& files) const
{
    std::set<CDataTankObject*> tanks;
    for (const auto& file : files)
        tanks.insert(file.second);
    return tanks.size() < files.size() ? 1 : GetFileThreads();
}

void CKivDataBoxArray::SaveChannelFiles(fw::CArchive& ar,
                                        const std::vector<std::pair<fw::CString, CDataTankObject*>>& files)
{
    if (files.empty())
        return;
    if (!m_save)
        StartSave(fw::fs::FolderOf(files.front().first), fw::CString());
    // Staged in the list's order here, so that the set is the same however
    // the files are written; a failed save removes them all.
    std::vector<fw::CString> staged;
    for (const auto& file : files)
        staged.push_back(m_save->Stage(fw::fs::FileNameOf(file.first)));
    // Writing a file is copying its values into the page cache, a core's
    // work: written side by side, the save takes a fraction of the time.
    fw::RunInParallel(
        files.size(), ThreadsFor(files),
        [&](size_t i) { WriteChannelFile(ar, staged[i], files[i].first, CachedTank(files[i].second), m_bCompress); },
        [&](size_t i) { NoteCutOnSave(files[i].first, CachedTank(files[i].second)); });
}

void CKivDataBoxArray::WriteChannelFile(fw::CArchive& ar, const fw::CString& staged, const fw::CString& path,
                                        CCashCalcuDataTank* cached, bool compress)
{
    fw::CFile file;
    fw::fs::OpenStagedFile(file, staged, path);
    fw::CArchive channel(&file, fw::CArchive::store, 4096);
    channel.m_pDocument = ar.m_pDocument;
    channel.m_strFileName = path;
    cached->SerializeCacheFile(channel, compress);
    channel.Close();
    fw::fs::CloseStagedFile(file);
}

void CKivDataBoxArray::NoteCutOnSave(const fw::CString& path, CCashCalcuDataTank* cached)
{
    const int readable = cached->GetReadableCount();
    if (readable < cached->GetDataCount())
        m_cutOnSave.push_back(fw::Format(kTextCutChannel, fw::fs::FileNameOf(path), cached->GetName(), readable + 1));
}

void CKivDataBoxArray::BoundRowsToTheFiles(fw::CArchive& ar)
{
    // The rows of a document are those its channel files hold; a count
    // beyond them, the document's or a tank's, is damage (a count alone
    // costs a damaged file four bytes), and would make a channel that long,
    // to be read, calculated and cached row by row. The rows beyond every
    // file are empty, so nothing is lost.
    const int held = m_longestFile;
    if (m_tanks.GetDataCount() > held)
        m_tanks.SetDataCount(held, true);
    CCacheReportScope reports;
    for (int i = 0; i < m_tanks.GetSize(); ++i) {
        CDataTankObject* tank = m_tanks.GetObjectAt(i);
        if (tank && tank->GetDataCount() > held && !tank->SetSize(held, true))
            fw::ThrowArchiveException(fw::CArchiveException::genericException, ar.m_strFileName);
    }
    PadShortFiles(held);
}

void CKivDataBoxArray::PadShortFiles(int limit)
{
    for (const ShortFile& file : m_pendingShort) {
        const int rows = std::min(file.expected, limit);
        if (file.tank->GetDataCount() < rows && !file.tank->Grow(rows, true))
            fw::ThrowUserException();
        m_shortFiles.push_back(file.name);
    }
    m_pendingShort.clear();
    m_longestFile = 0;
}

void CKivDataBoxArray::SerializeSourceCodes(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_sourceCodes.size());
        for (int16_t code : m_sourceCodes)
            ar << code;
        return;
    }
    const uint64_t n = ar.ReadCount(sizeof(int16_t));
    m_sourceCodes.assign(static_cast<size_t>(n), 0);
    for (int16_t& code : m_sourceCodes)
        ar >> code;
}

void CKivDataBoxArray::SerializeGpsCan(fw::CArchive& ar, const fw::CString& folder)
{
    // GPS and CAN series are sampled apart from the record's channels: their
    // lengths are their own.
    fw::CMostValuesScope ownLengths(ar, -1);
    SerializeSourceCodes(ar);
    m_gpsTanks.Serialize(ar);
    m_canTanks.Serialize(ar);
    for (int i = 0; i < m_gpsTanks.GetSize(); ++i) {
        CDataTankObject* tank = m_gpsTanks.GetObjectAt(i);
        if (CachedTank(tank))
            SaveOrLoadChannelFile(ar, fw::fs::PathJoin(folder, fw::Format("GPS%d", i + 1)), tank);
    }
    PadShortFiles(m_longestFile);
    for (int i = 0; i < m_canTanks.GetSize(); ++i) {
        CDataTankObject* tank = m_canTanks.GetObjectAt(i);
        // A time column shared by several signals travels once.
        if (i % 2 == 0 && i >= 2 && tank == m_canTanks.GetObjectAt(i - 2))
            continue;
        if (CachedTank(tank))
            SaveOrLoadChannelFile(ar, fw::fs::PathJoin(folder, fw::Format("CAN%d", i + 1)), tank);
    }
    PadShortFiles(m_longestFile);
}

void CKivDataBoxArray::KeepMarkers(const std::function<bool(const CMarkerObj&)>& keep)
{
    for (fw::POSITION pos = m_markers.GetHeadPosition(); pos;) {
        const fw::POSITION at = pos;
        CMarkerObj* mark = m_markers.GetNext(pos);
        if (!keep(*mark)) {
            m_markers.RemoveAt(at);
            delete mark;
        }
    }
}

void CKivDataBoxArray::SerializeMarkers(fw::CArchive& ar)
{
    m_markers.Serialize(ar);
}

void CKivDataBoxArray::SaveOrLoadChannelFile(fw::CArchive& ar, const fw::CString& path, CDataTankObject* tank)
{
    CCashCalcuDataTank* cached = CachedTank(tank);
    if (!cached)
        return;
    if (!ar.IsStoring()) {
        const int expected = ReadChannelFile(ar, path, cached);
        NoteChannelFileRead(path, cached, expected);
        return;
    }
    if (!m_save)
        StartSave(fw::fs::FolderOf(path), fw::CString());
    WriteChannelFile(ar, m_save->Stage(fw::fs::FileNameOf(path)), path, cached, m_bCompress);
    NoteCutOnSave(path, cached);
}

int CKivDataBoxArray::ReadChannelFile(fw::CArchive& ar, const fw::CString& path, CCashCalcuDataTank* cached)
{
    fw::CFileException err;
    fw::CFile file;
    if (!file.Open(path, fw::CFile::modeRead | fw::CFile::shareExclusive | fw::CFile::typeBinary, &err))
        fw::ThrowFileException(err.m_cause, err.m_lOsError, path);
    fw::CArchive channel(&file, fw::CArchive::load, 4096);
    channel.m_pDocument = ar.m_pDocument;
    channel.m_strFileName = path;
    const int expected = cached->GetDataCount();
    // A document's channel files are only ever replaced, by renames: their
    // values are read where they are, and copied only once changed.
    cached->LoadCacheFileInPlace(channel);
    channel.Close();
    file.Close();
    return expected;
}

void CKivDataBoxArray::NoteChannelFileRead(const fw::CString& path, CCashCalcuDataTank* cached, int expected)
{
    const fw::CString folder = fw::fs::FolderOf(path);
    const fw::CString name = fw::fs::FileNameOf(path);
    if (m_filesFolder != folder)
        m_fileNames.clear();
    m_filesFolder = folder;
    m_fileNames.push_back(name);
    // A file holding fewer values than the document names keeps the
    // document's length, as far as another file of its list holds it: the
    // values it lacks read as empty, and the user is told which files were
    // short.
    m_longestFile = std::max(m_longestFile, cached->GetDataCount());
    if (cached->GetDataCount() < expected)
        m_pendingShort.push_back({cached, expected, name});
}

void CKivDataBoxArray::StartSave(const fw::CString& folder, const fw::CString& documentName)
{
    DiscardSave();
    m_cutOnSave.clear();
    TidyFolder(folder);
    m_saveDocument = documentName;
    m_save = std::make_unique<fw::fs::CFileSetCommit>(folder, documentName.IsEmpty() ? fw::CString("channels")
                                                                                     : documentName);
}

fw::CString CKivDataBoxArray::StageDocument(bool replace)
{
    return m_save->Stage(m_saveDocument, replace);
}

fw::fs::CFileSetCommit::Result CKivDataBoxArray::CommitSave()
{
    std::unique_ptr<fw::fs::CFileSetCommit> save = std::move(m_save);
    const fw::CString folder = save->GetFolder();
    for (const fw::CString& name : m_fileNames) {
        if (m_filesFolder == folder && !save->IsStaged(name))
            save->Drop(name);
    }
    std::vector<fw::CString> names;
    for (const fw::CString& name : save->GetStagedNames()) {
        if (name != m_saveDocument)
            names.push_back(name);
    }
    const auto result = save->Commit();
    if (result == fw::fs::CFileSetCommit::Result::committed) {
        m_filesFolder = folder;
        m_fileNames = std::move(names);
    }
    return result;
}

void CKivDataBoxArray::DiscardSave()
{
    m_save.reset();
}

void CKivDataBoxArray::TidyFolder(const fw::CString& folder)
{
    fw::fs::CompleteFileSets(folder);
    // Earlier versions staged channel files as "<name>.part".
    for (const fw::CString& name : fw::fs::ListFolder(folder, "*.part", false)) {
        if (IsChannelFileName(name.str().substr(0, name.str().size() - 5)))
            std::remove(fw::fs::PathJoin(folder, name).c_str());
    }
}

fw::CString CKivDataBoxArray::TakeShortFilesReport() { return TakeReport(m_shortFiles, ", ", kTextShortChannelFiles); }

fw::CString CKivDataBoxArray::TakeCutOnSaveReport() { return TakeReport(m_cutOnSave, "\n", kTextCutOnSave); }

void CKivDataBoxArray::WriteList(fw::CArchive& ar, int first, int last, bool typeLetter)
{
    for (int i = first; i < last; ++i) {
        CDataTankObject* tank = m_tanks.GetObjectAt(i);
        if (!tank) {
            ar << int32_t(-1);
            continue;
        }
        // A channel negated and set back would otherwise keep the negated
        // maximum: the file keeps the extremes of the values as they are.
        RefreshTankExtremes(tank);
        ar << int32_t(i) << tank->GetName() << tank->GetUnit() << static_cast<uint16_t>(tank->GetFormat());
        ar << tank->GetMax() << tank->GetMin() << tank->GetAverage();
        if (typeLetter)
            ar << static_cast<uint8_t>(tank->GetDataType() == kFloatType ? 'F' : 'D');
    }
}

void CKivDataBoxArray::WriteChannelLists(fw::CArchive& ar)
{
    const int n = GetChannelCount();
    ar << int32_t(n);
    WriteArchiveTag(ar, kTagAddKind);
    WriteList(ar, 0, n, true);
    const int calcCount = std::max(0, m_tanks.GetSize() - kFirstCalc);
    ar << int32_t(calcCount);
    WriteList(ar, kFirstCalc, kFirstCalc + calcCount, false);
}

void CKivDataBoxArray::ReadList(fw::CArchive& ar, CMMAHeader* header, bool first)
{
    int32_t count = 0;
    ar >> count;
    if (first)
        m_listedChannels = std::max(count, 0);
    const bool typed = first && PeekArchiveTag(ar, kTagAddKind);
    for (int32_t k = 0; k < count; ++k) {
        int32_t index = -1;
        ar >> index;
        if (index < 0)
            continue;
        m_listedIndexes.push_back(index);
        CMMAHeader::Channel c;
        uint16_t format = 0;
        ar >> c.name >> c.unit >> format >> c.max >> c.min >> c.average;
        uint8_t letter = 'F';
        if (typed)
            ar >> letter;
        if (!header)
            continue;
        c.number = static_cast<int16_t>(index);
        c.format = static_cast<int16_t>(format);
        c.valueType = static_cast<char>(letter);
        header->channels.push_back(c);
    }
}

void CKivDataBoxArray::ReadChannelLists(fw::CArchive& ar, CMMAHeader* header)
{
    m_listedIndexes.clear();
    ReadList(ar, header, true);
    ReadList(ar, header, false);
}

void CKivDataBoxArray::CheckChannelsAsListed(fw::CArchive& ar)
{
    if (m_listedChannels < 0)
        return;
    const int listed = std::exchange(m_listedChannels, -1);
    const std::vector<int> indexes = std::exchange(m_listedIndexes, {});
    std::vector<bool> named(static_cast<size_t>(std::max(m_tanks.GetSize(), 0)), false);
    bool same = GetChannelCount() == listed;
    for (int index : indexes) {
        same = same && index < m_tanks.GetSize() && m_tanks.GetObjectAt(index) != nullptr;
        if (same)
            named[static_cast<size_t>(index)] = true;
    }
    // The lists cover the input channels and the calculated ones; the
    // indexes between them (the time column) are not listed.
    for (int i = 0; same && i < m_tanks.GetSize(); ++i) {
        if (i >= listed && i < kFirstCalc)
            continue;
        same = named[static_cast<size_t>(i)] || m_tanks.GetObjectAt(i) == nullptr;
    }
    if (!same)
        fw::ThrowArchiveException(fw::CArchiveException::badIndex, ar.m_strFileName);
}

int CKivDataBoxArray::FindGpsPositionChannels(int start, bool raw, int& longitude, int& latitude) const
{
    const int16_t lonCode = raw ? 11 : 3;
    const int16_t latCode = raw ? 12 : 4;
    const int n = static_cast<int>(m_sourceCodes.size());
    longitude = -1;
    latitude = -1;
    for (int i = std::max(start, 0); i < n; ++i) {
        const int16_t code = m_sourceCodes[static_cast<size_t>(i)];
        if (code == lonCode && longitude < 0)
            longitude = i;
        else if (code == latCode && latitude < 0)
            latitude = i;
        if (longitude < 0 || latitude < 0)
            continue;
        if (longitude / 8 == latitude / 8)
            return i;
        // Longitude and latitude of different units: the older one goes.
        (longitude < latitude ? longitude : latitude) = -1;
    }
    return n;
}

bool CKivDataBoxArray::SetChannelText(int channel, int column, const fw::CString& text)
{
    CDataTankObject* tank = channel >= 0 && channel < m_tanks.GetSize() ? m_tanks.GetObjectAt(channel) : nullptr;
    if (column == CKivDataBoxPropaty::kColFormat) {
        const bool accepted = CDataBoxArray::SetChannelText(channel, column, text);
        if (accepted && tank)
            tank->SetFormat(static_cast<int16_t>(GetChannelValue(channel, column)));
        return accepted;
    }
    const bool accepted = CDataBoxArray::SetChannelText(channel, column, text);
    if (tank && column == CKivDataBoxPropaty::kColName)
        tank->SetName(text);
    if (tank && column == CKivDataBoxPropaty::kColUnit)
        tank->SetUnit(text);
    return accepted;
}

bool CKivDataBoxArray::SetChannelValue(int channel, int column, double value)
{
    const bool accepted = CDataBoxArray::SetChannelValue(channel, column, value);
    if (accepted && column == CKivDataBoxPropaty::kColFormat) {
        CDataTankObject* tank = channel >= 0 && channel < m_tanks.GetSize() ? m_tanks.GetObjectAt(channel) : nullptr;
        if (tank)
            tank->SetFormat(static_cast<int16_t>(value));
    }
    return accepted;
}
