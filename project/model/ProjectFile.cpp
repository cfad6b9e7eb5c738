// The project file: magic, version, the document bases, monitor settings,
// measuring system, history and self-check records, then every table and
// program as framework objects, then the tagged sections that older files
// lack, and the time list graph last.

#include "project/model/KIV5980Doc.h"

#include "common/base/ArchiveTags.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ServiceSlot.h"
#include "framework/core/Services.h"
#include "grid/model/GridArray.h"
#include "instrument/check/CheckData.h"
#include "project/model/DataHeaderReader.h"
#include "project/model/ProjectStrings.h"
#include "project/model/GraphListArchive.h"

#include <cstring>

namespace {

// These tags stand before the optional sections and are looked for on load, so changing a text
// would make the sections of existing files seem absent.
constexpr const char* kTagHist = "<HIST>";
constexpr const char* kTagHistRireki = "<HIST_RIREKI>";
constexpr const char* kTagKiv463 = "<KIV463>";
constexpr const char* kTagKiv465 = "<KIV465>";
// Only looked for on load, where the table behind it is read and dropped; saving does not write
// it.
constexpr const char* kTagVdCptr = "<VdCptr>";

// The order is part of the file format. Saving and loading both walk this array and nothing in the
// file says which table comes next, so moving or adding an entry here makes existing files
// unreadable. Tables that came later belong in a tagged section instead.
constexpr CKIV5980Doc::Table kStoredTables[] = {
    CKIV5980Doc::kTabChannel,     CKIV5980Doc::kTabOutput, CKIV5980Doc::kTabCalc,
    CKIV5980Doc::kTabInterval,    CKIV5980Doc::kTabComparator, CKIV5980Doc::kTabDataTrigger,
    CKIV5980Doc::kTabCycle,       CKIV5980Doc::kTabChannelData, CKIV5980Doc::kTabGraph,
    CKIV5980Doc::kTabHistory,     CKIV5980Doc::kTabStatistics, CKIV5980Doc::kTabSelfCheck,
};
// Column counts that tables from older files are brought to on load.
constexpr int kProgramColumns = 11;
constexpr int kChannelColumns = 18;
constexpr int kHistoryColumns = 7;
constexpr int kStatisticsColumns = 3240;
constexpr int kOutputColumns = 8;

void ThrowBadFile()
{
    fw::ThrowArchiveException(fw::CArchiveException::badIndex);
}

// A table every page needs: a file that stores none is damaged.
std::unique_ptr<CZELGridStyle> ReadTable(fw::CArchive& ar)
{
    CZELGridStyle* style = nullptr;
    ReadGridStyle(ar, style);
    if (!style)
        ThrowBadFile();
    return std::unique_ptr<CZELGridStyle>(style);
}

// A missing object counts as damage here too. The cast itself is unchecked and relies on
// ReadOwnedObject being given the class of T; the caller owns the result.
template <class T> std::unique_ptr<T> ReadList(fw::CArchive& ar)
{
    auto* object = ar.ReadOwnedObject(&T::s_runtimeClass);
    if (!object)
        ThrowBadFile();
    return std::unique_ptr<T>(static_cast<T*>(object));
}

int ColumnWidth(const CZELGridStyle& style, int col)
{
    return style.GetPane(kPaneSheet).GetColumnWidth(col);
}

// A table without a width array counts as 0, so it differs from the wanted number of columns and
// is widened.
int WidthCount(const CZELGridStyle& style)
{
    const CZELGridArray* widths = style.GetColumnWidths();
    return widths ? widths->GetSize() : 0;
}

} // namespace

void CKIV5980Doc::CheckVersion(int32_t version)
{
    // Worked as plain bits: 0x30000000 above a known low word passes the mask 0xCFFF0000, while
    // 0x00010000 or the sign bit 0x80000000 fails it.
    const uint32_t v = static_cast<uint32_t>(version);
    // Tested first because bit 12 lies in the low word and could otherwise be reported as a newer
    // version. For the same reason kVersion must never have this bit set, or the program would
    // refuse its own files.
    if (v & 0x1000u) {
        fw::AfxMessageBox(prjstr::kMsgSiblingProgram, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        fw::ThrowUserException();
    }
    // Bits 28 and 29 may accompany a readable version; any other bit above
    // the low word, the sign bit too, marks a file this program cannot read.
    if ((v & 0xFFFFu) > static_cast<uint32_t>(kVersion) || (v & 0xCFFF0000u) != 0) {
        fw::AfxMessageBox(prjstr::kMsgNewerVersion, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        fw::ThrowUserException();
    }
}

// Storing and loading must name the same items in the same order, since the part before the first
// tag has no markers. Loading fills the members as it goes and appends the check records, so it
// expects a fresh document, and an exception leaves it half filled.
void CKIV5980Doc::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.Write(kMagic, kMagicBytes);
        // A project loaded from an older file is stored in the current layout, so its version is
        // raised before it is written.
        m_nVersion = kVersion;
        ar << m_nVersion;
        CKivDocBase::Serialize(ar);
        m_panelMonitor.Serialize(ar);
        m_boxArray.Serialize(ar);
        m_history.Serialize(ar);
        ar.WriteCount(m_checkRecords.size());
        for (CCheckData* record : m_checkRecords)
            ar.WriteObject(record);
        ar << m_strTestTitle;
        for (Table t : kStoredTables)
            ar.WriteObject(m_tables[t].get());
        ar.WriteObject(m_pCalcSettings.get());
        // Holds the place of the spare list. The loader reads one object here and deletes it;
        // without this null the first program would be taken for it.
        ar.WriteObject(nullptr);
        for (const auto& program : m_programs)
            ar.WriteObject(program.get());
        WriteArchiveTag(ar, kTagHist);
        ar.WriteObject(m_tables[kTabFreqSettings].get());
        ar.WriteObject(m_tables[kTabProgram].get());
        WriteArchiveTag(ar, kTagHistRireki);
        ar.WriteObject(m_tables[kTabFreqHistory].get());
        WriteArchiveTag(ar, kTagKiv463);
        ar.WriteObject(m_tables[kTabCanNode].get());
        ar.WriteObject(m_tables[kTabCanSignal].get());
        ar.WriteObject(m_tables[kTabVoice].get());
        WriteArchiveTag(ar, kTagKiv465);
        ar.WriteObject(m_tables[kTabDigitalIO].get());
        WriteGraphList(ar);
        return;
    }

    // A file shorter than the magic is rejected like one with the wrong bytes, before any member
    // is touched.
    char magic[kMagicBytes] = {};
    if (ar.Read(magic, kMagicBytes) != kMagicBytes || std::memcmp(magic, kMagic, kMagicBytes) != 0)
        ThrowBadFile();
    ar >> m_nVersion;
    // Must come before the rest is read, because the layout that follows is known only for
    // accepted versions.
    CheckVersion(m_nVersion);
    CKivDocBase::Serialize(ar);
    m_panelMonitor.Serialize(ar);
    m_boxArray.SetOwner(this);
    m_boxArray.Serialize(ar);
    m_history.Serialize(ar);
    const uint64_t checks = ar.ReadCount(1);
    for (uint64_t i = 0; i < checks; ++i) {
        auto* record = static_cast<CCheckData*>(ar.ReadOwnedObject(&CCheckData::s_runtimeClass));
        if (!record)
            ThrowBadFile();
        m_checkRecords.push_back(record);
    }
    ar >> m_strTestTitle;
    for (Table t : kStoredTables)
        m_tables[t] = ReadTable(ar);
    m_pCalcSettings = ReadList<CDataSPSetTank>(ar);
    // The spare list: always stored empty.
    delete ar.ReadOwnedObject(&CDataTankList::s_runtimeClass);
    // The number of programs is not stored; the size of m_programs decides it on both sides, so
    // changing that size changes the file format.
    for (auto& program : m_programs)
        program = ReadList<CDataTankList>(ar);
    ReadOptionalSections(ar);
}

// Sections are tried in the order they are written. A missing one is replaced by newly made
// tables, so the pages find their tables whatever the age of the file.
void CKIV5980Doc::ReadOptionalSections(fw::CArchive& ar)
{
    if (PeekArchiveTag(ar, kTagHist)) {
        m_tables[kTabFreqSettings] = ReadTable(ar);
        m_tables[kTabProgram] = ReadTable(ar);
        CZELGridStyle& program = *m_tables[kTabProgram];
        CZELGridStyle::SheetSize size;
        program.GetSheetSize(size);
        // Columns 0 to 9 get width 30 and column 10 gets 80, which together make the 11 columns.
        if (size.cols != kProgramColumns) {
            program.SetColumnCount(kProgramColumns);
            program.SetColumnWidths(0, 30, 10);
            program.SetColumnWidths(10, 80, 1);
        }
    } else {
        CreateHistTables();
    }
    if (PeekArchiveTag(ar, kTagHistRireki)) {
        m_tables[kTabFreqHistory] = ReadTable(ar);
    } else {
        m_tables[kTabFreqHistory].reset(MakeTableStyle(1, 1, 1, 5, kMaxHistorySteps, 50, -18));
        m_tables[kTabFreqHistory]->GetPane(kPaneCorner).m_bColResize = 1;
        m_tables[kTabFreqHistory]->SetColumnWidths(0, 120, 5);
    }
    WidenOldTables();
    if (PeekArchiveTag(ar, kTagKiv463)) {
        m_tables[kTabCanNode] = ReadTable(ar);
        m_tables[kTabCanSignal] = ReadTable(ar);
        m_tables[kTabVoice] = ReadTable(ar);
    } else {
        CreateUnit463Tables();
    }
    if (PeekArchiveTag(ar, kTagKiv465))
        m_tables[kTabDigitalIO] = ReadTable(ar);
    else
        CreateUnit465Table();

    CZELGridStyle& output = *m_tables[kTabOutput];
    CZELGridStyle::SheetSize size;
    output.GetSheetSize(size);
    // Five columns become eight: 7, 6 and 5 take the widths of 4, 3 and 2, and then 1 to 3 all
    // take the width of 3. The loop has to run first, because the last call overwrites the widths
    // of 2 and 3 that it copies.
    if (size.cols == 5) {
        output.SetColumnCount(kOutputColumns);
        for (int c = 7; c >= 5; --c)
            output.SetColumnWidths(c, ColumnWidth(output, c - 3), 1);
        output.SetColumnWidths(1, ColumnWidth(output, 3), 3);
    }
    ReadGraphList(ar);
}

// Works on tables from kStoredTables, which Serialize has read before the optional sections.
void CKIV5980Doc::WidenOldTables()
{
    CZELGridStyle& channel = *m_tables[kTabChannel];
    if (WidthCount(channel) != kChannelColumns)
        channel.SetColumnCount(kChannelColumns);
    CZELGridStyle& history = *m_tables[kTabHistory];
    CZELGridStyle::SheetSize size;
    history.GetSheetSize(size);
    // Makes room for a new column 1: 6 takes the width of 5, and so on down to 2 taking that of 1.
    // Going upwards instead would spread the width of column 1 over all the others.
    if (size.cols == kHistoryColumns - 1) {
        history.SetColumnCount(kHistoryColumns);
        for (int c = 6; c >= 2; --c)
            history.SetColumnWidths(c, ColumnWidth(history, c - 1), 1);
        history.SetColumnWidths(1, 120, 1);
    }
    m_tables[kTabStatistics]->SetColumnCount(kStatisticsColumns);
}

void CKIV5980Doc::ReadGraphList(fw::CArchive& ar)
{
    // A writer without the charting engine ends the file here; the list is
    // then made from the channels after loading, as a new project's is.
    if (ar.BytesLeft() == 0)
        return;
    GraphListArchive().Serialize(ar, GetGraphTimeList());
    if (PeekArchiveTag(ar, kTagVdCptr)) {
        CZELGridStyle* discarded = nullptr;
        ReadGridStyle(ar, discarded);
        delete discarded;
    }
}

void CKIV5980Doc::WriteGraphList(fw::CArchive& ar)
{
    GraphListArchive().Serialize(ar, GetGraphTimeList());
}
