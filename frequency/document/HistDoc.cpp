/*
 * Creates, loads and saves the frequency document: a fixed head with title and times, three grid
 * layouts, the analyses and the base class data. StoreFile and LoadFile must go through the same
 * fields in the same order, and ReplaceTitleInFile relies on the title's fixed place in the head
 * to change it without loading the rest. The first two layouts have one row per analysis, so
 * SetLayoutRows has to run after the analyses change. CreateFile fills the document from a
 * finished measurement and saves it under a name not yet in use.
 */
#include "frequency/document/HistDoc.h"

#include "common/resources/UpdateHintIds.h"
#include "docbase/doc/UpdateHints.h"
#include "framework/core/Archive.h"
#include "framework/core/Cp932.h"
#include "framework/core/DocTemplate.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "frequency/model/HistCountArray.h"
#include "frequency/model/HistStrings.h"
#include "grid/model/GridColors.h"
#include "grid/model/GridStyle.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

FW_IMPLEMENT_DYNCREATE(CHistDoc, CKivDocBase)

namespace {

// The three components are equal, so the byte order of the colour makes no difference.
constexpr fw::COLORREF kLayoutLineColor = 0xAFAFAF; // RGB 175, 175, 175

// A table shape: corner and row-header columns b, corner rows a,
// column-header rows c, sheet d x e, header width f, header height g,
// sheet column width h.
std::unique_ptr<CZELGridStyle> MakeLayout(int a, int b, int c, int d, int e, int f, int g, int h)
{
    // The header height g is shared out over its rows by integer division, so a and c must not be
    // 0: -54 over two column-header rows gives -27 each. A sheet gets at least one column and one
    // row.
    auto style = std::make_unique<CZELGridStyle>();
    style->SetDimensions(b, a, b, c, std::max(d, 1), std::max(e, 1));
    style->SetDefaultSizes(f, g / a, f, g / c, h, -18);
    style->GetPane(kPaneSheet).m_nSelFlags |= kSelectCells;
    style->ApplySizes();
    return style;
}

// The title's 256-byte form: its CP932 bytes, zeros after.
std::string TitleBytes(const fw::CString& title)
{
    fw::CString cut = title;
    // The title is limited before the resize, so that the resize is left to pad with zeros. The
    // result has exactly kMaxTestTitleBytes bytes, which the fixed file head depends on.
    CKivDocBase::LimitTestTitle(cut);
    std::string bytes = fw::cp932::ToCp932(cut.str());
    bytes.resize(CKivDocBase::kMaxTestTitleBytes, '\0');
    return bytes;
}

fw::CString TitleOfBytes(const char* bytes, size_t n)
{
    // A title that fills the whole field has no terminating zero, so the search for the end is
    // bounded by the field size.
    const size_t length = strnlen(bytes, n);
    return fw::CString(fw::cp932::FromCp932(std::string_view(bytes, length)));
}

// The time is taken by value because one element routine serves both directions and works on the
// array it is given; the caller's time can then be const.
void WriteTime(fw::CArchive& ar, tHistTime t) { fw::SerializeElements(ar, t.field, 6); }
void ReadTime(fw::CArchive& ar, tHistTime& t) { fw::SerializeElements(ar, t.field, 6); }

// Message 521 for a file that is not a frequency-data file, then a silent
// abort.
[[noreturn]] void RefuseForeignFile(const fw::CString& path)
{
    const fw::CString pattern = HistString(histstr::kNotThisDocument);
    const fw::CString text = fw::Format(pattern.c_str(), fw::fs::FileNameOf(path).c_str(),
                                        HistString(histstr::kAppTitle).c_str());
    fw::Prompt().MessageBox(text, fw::MB_OK | fw::MB_ICONEXCLAMATION, histstr::kNotThisDocument);
    fw::ThrowUserException();
}

[[noreturn]] void RefuseNewerFile()
{
    fw::Prompt().MessageBox(HistString(histstr::kCannotRead), fw::MB_OK | fw::MB_ICONEXCLAMATION,
                            histstr::kCannotRead);
    fw::ThrowUserException();
}

// Versions 1 and 2 of the file are read as the third: no other layout of
// them is known. Anything else below 1 is damage.
void CheckVersion(int32_t version, const fw::CString& path)
{
    if (version > CHistDoc::kVersion)
        RefuseNewerFile();
    if (version < 1)
        fw::ThrowArchiveException(fw::CArchiveException::badSchema, path);
}

fw::COleDateTime DateOf(const tHistTime& t)
{
    fw::COleDateTime date;
    // The year field counts from 2000: 24 becomes 2024.
    date.SetDateTime(t.field[0] + 2000, t.field[1], t.field[2], t.field[3], t.field[4], t.field[5]);
    return date;
}

bool IsFile(const std::filesystem::path& p)
{
    std::error_code ec;
    // True for anything that exists under the path, a folder included, so CreateFile passes over
    // such a name as well. An error in the query counts as not existing.
    return std::filesystem::exists(p, ec);
}

// The folder exists as a folder afterwards, or false.
bool MakeFolder(const fw::CString& folder)
{
    std::error_code ec;
    const std::filesystem::path p(folder.str());
    if (std::filesystem::exists(p, ec))
        return std::filesystem::is_directory(p, ec);
    std::filesystem::create_directories(p, ec);
    // The outcome is judged by the error code and a fresh look at the path, not by the result of
    // create_directories, which is also false when the folder was already there.
    return !ec && std::filesystem::is_directory(p, ec);
}

} // namespace

CHistDoc::CHistDoc() = default;

CHistDoc::~CHistDoc() = default;

bool CHistDoc::OnNewDocument()
{
    if (!CKivDocBase::OnNewDocument())
        return false;
    return CreateNewContents();
}

bool CHistDoc::CreateNewContents()
{
    try {
        if (!CKivDocBase::CreateNewContents())
            return false;
        CreateDefaultLayouts();
    } catch (const std::bad_alloc&) {
        // Running out of memory is the one failure reported to the user here. This handler has to
        // stand before the general one, since bad_alloc derives from std::exception.
        fw::AfxMessageBox(fw::kIdpOutOfMemory, fw::MB_OK | fw::MB_ICONEXCLAMATION);
        return false;
    } catch (const std::exception&) {
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

// The 10 rows given to the first two layouts are provisional: SetLayoutRows at the end replaces
// them with the number of analyses. The third layout keeps its 100 rows.
void CHistDoc::CreateDefaultLayouts()
{
    auto input = MakeLayout(1, 1, 2, 13, 10, 56, -54, 56);
    input->SetColumnWidths(4, 94, 1);
    CZELPaneStyle& sheet = input->GetPane(kPaneSheet);
    sheet.m_bSysColors = 0;
    sheet.m_crBack = kGridWindowColor;
    sheet.m_crVertLine = kLayoutLineColor;
    sheet.m_crHorzLine = kLayoutLineColor;

    auto analyses = MakeLayout(1, 1, 2, 13, 10, 56, -36, 56);
    analyses->SetColumnWidths(2, 70, 2);
    analyses->SetColumnWidths(10, 110, 1);
    analyses->SetColumnWidths(12, 110, 1);
    // With selection off in both headers and single rows in the sheet, the analysis table lets the
    // user pick one whole analysis at a time.
    analyses->GetPane(kPaneColumnHeader).m_nSelFlags = 0;
    analyses->GetPane(kPaneRowHeader).m_nSelFlags = 0;
    analyses->GetPane(kPaneSheet).m_nSelFlags = kSelectSingle | kSelectRows;

    m_layouts[0] = std::move(input);
    m_layouts[1] = std::move(analyses);
    m_layouts[2] = MakeLayout(1, 1, 1, 3, 100, 80, -18, 80);
    SetLayoutRows();
}

void CHistDoc::DeleteContents()
{
    for (auto& layout : m_layouts)
        layout.reset();
    CKivDocBase::DeleteContents();
}

// Only the first two layouts follow the analyses. Without analyses they keep one empty row, and a
// layout that is not there, as after DeleteContents, is passed over.
void CHistDoc::SetLayoutRows()
{
    const int rows = m_boxArray.GetCount();
    for (int i = 0; i < 2; ++i) {
        if (m_layouts[static_cast<size_t>(i)])
            m_layouts[static_cast<size_t>(i)]->SetRowCount(std::max(rows, 1));
    }
}

void CHistDoc::OnDocumentLoaded()
{
    CKivDocBase::OnDocumentLoaded();
    // Layouts read from a file bring their stored row counts with them, so they are matched to the
    // loaded analyses here.
    SetLayoutRows();
}

// An index out of range throws, but a valid index can still return null while the layout is not
// set. The document keeps ownership.
CZELGridStyle* CHistDoc::GetLayout(int index) const
{
    if (index < 0 || index >= kLayoutCount)
        fw::ThrowInvalidArgException();
    return m_layouts[static_cast<size_t>(index)].get();
}

void CHistDoc::SendUpdateHint(fw::CObject* sender, int first, int last, int32_t flags)
{
    CUpdateKivData hint(this);
    hint.m_pSender = sender;
    hint.m_changeFlags = flags;
    hint.m_firstColumn = first;
    hint.m_lastColumn = last;
    // No view is left out of the update; the sender is named in the hint instead. The hint lives
    // on the stack, so a view must not keep a pointer to it after the call.
    UpdateAllViews(nullptr, kHintDataChanged, &hint);
}

fw::COleDateTime CHistDoc::GetStartTime() const { return DateOf(m_header.m_start); }

fw::COleDateTime CHistDoc::GetStopTime() const { return DateOf(m_header.m_stop); }

// ------------------------------------------------------------------ file

void CHistDoc::Serialize(fw::CArchive& ar)
{
    if (ar.IsStoring())
        StoreFile(ar);
    else
        LoadFile(ar);
}

void CHistDoc::StoreFile(fw::CArchive& ar)
{
    // Everything up to the title has a fixed size, which keeps the title at the same offset in
    // every file. A field added or resized here would also have to change LoadFile and the offsets
    // used by ReplaceTitleInFile.
    ar.Write(kMagic, kMagicBytes);
    ar << kVersion;
    ar.Write(kHeaderTag, kHeaderTagBytes);
    const std::string title = TitleBytes(m_strTestTitle);
    ar.Write(title.data(), title.size());
    ar << m_cardFileName;
    const CHistCountArray* analyses = m_boxArray.GetHistCountArray();
    // The times of the analyses take precedence; the header's own times are written only when no
    // analyses are held.
    WriteTime(ar, analyses ? analyses->m_startTime : m_header.m_start);
    WriteTime(ar, analyses ? analyses->m_endTime : m_header.m_stop);
    ar.Write(kHeaderTag, kHeaderTagBytes);
    for (const auto& layout : m_layouts)
        ar.WriteObject(layout.get());
    m_boxArray.Serialize(ar);
    CKivDocBase::Serialize(ar);
}

void CHistDoc::LoadFile(fw::CArchive& ar)
{
    char magic[kMagicBytes];
    ar.ReadExact(magic, kMagicBytes);
    // The magic is compared before anything else is read, so a foreign file is refused while
    // title, times and layouts are still untouched.
    if (std::memcmp(magic, kMagic, kMagicBytes) != 0)
        RefuseForeignFile(ar.m_strFileName);
    int32_t version = 0;
    ar >> version;
    CheckVersion(version, ar.m_strFileName);
    char tag[kHeaderTagBytes];
    ar.ReadExact(tag, kHeaderTagBytes);
    char title[kMaxTestTitleBytes];
    ar.ReadExact(title, kMaxTestTitleBytes);
    m_strTestTitle = TitleOfBytes(title, kMaxTestTitleBytes);
    ar >> m_cardFileName;
    ReadTime(ar, m_header.m_start);
    ReadTime(ar, m_header.m_stop);
    // A header-only load ends here: title, card file name and times are set, while layouts and
    // analyses stay as they were.
    if (m_header.m_headerOnly)
        return;
    ar.ReadExact(tag, kHeaderTagBytes);
    for (auto& layout : m_layouts)
        layout.reset(static_cast<CZELGridStyle*>(ar.ReadOwnedObject(FW_RUNTIME_CLASS(CZELGridStyle))));
    // The input layout gets the current column count whatever the file held; the null test covers
    // a file that stored no layout.
    if (m_layouts[0])
        m_layouts[0]->SetColumnCount(kInputLayoutColumns);
    m_boxArray.Serialize(ar);
    CKivDocBase::Serialize(ar);
}

void CHistDoc::ReplaceTitleInFile(fw::CFile& file, const fw::CString& title)
{
    char head[kHeadBytes];
    file.SeekToBegin();
    const size_t got = file.Read(head, kHeadBytes);
    // A file too short for the magic is treated as foreign, and only a file that passes goes on to
    // the version and length checks. If the version bytes are incomplete, version stays 0 and the
    // length check below ends the call.
    if (got < kMagicBytes || std::memcmp(head, kMagic, kMagicBytes) != 0)
        RefuseForeignFile(file.GetFilePath());
    int32_t version = 0;
    if (got >= kMagicBytes + sizeof version)
        std::memcpy(&version, head + kMagicBytes, sizeof version);
    if (version > kVersion)
        RefuseNewerFile();
    // A file that ends inside its title field is damaged; writing the
    // field would make it longer and no more readable.
    if (got < kHeadBytes)
        fw::ThrowArchiveException(fw::CArchiveException::endOfFile, file.GetFilePath());
    const std::string bytes = TitleBytes(title);
    // Only the title bytes of the head change. The whole head is then written back over itself, so
    // the file keeps its length and everything behind the title its place.
    std::memcpy(head + kTitleOffset, bytes.data(), bytes.size());
    file.SeekToBegin();
    file.Write(head, kHeadBytes);
    file.Flush();
}

// ------------------------------------------------------------ new files

bool CHistDoc::CreateFile(const fw::CString& folder, const fw::CString& name, const fw::CString& title,
                          CHistCountArray* analyses, const fw::CString& cardFileName)
{
    m_strTestTitle = title;
    LimitTestTitle(m_strTestTitle);
    m_cardFileName = cardFileName;
    // From here on the document owns the analyses, whether or not the save succeeds. The layout
    // rows are renewed next because the count has changed.
    m_boxArray.SetHistCountArray(analyses);
    SetLayoutRows();
    if (analyses) {
        m_header.m_start = analyses->m_startTime;
        m_header.m_stop = analyses->m_endTime;
    }
    bool saved = false;
    // An empty folder means that no file is wanted: the document is filled and the call reports
    // success.
    if (folder.IsEmpty()) {
        saved = true;
    } else if (MakeFolder(folder)) {
        fw::CString base = name;
        if (base.IsEmpty()) {
            const tHistTime& t = m_header.m_start;
            // Without a name the start time supplies one, two digits a field: 24, 3, 5, 9, 7, 0
            // gives "H240305090700".
            base = fw::Format("H%0.2d%0.2d%0.2d%0.2d%0.2d%0.2d", t.field[0], t.field[1], t.field[2], t.field[3],
                              t.field[4], t.field[5]);
        }
        fw::CString extension = kExtension;
        // The first extension of the document template replaces the default. It has to include its
        // dot, since the path format adds none.
        if (fw::CDocTemplate* tmpl = GetDocTemplate()) {
            const auto exts = tmpl->GetFilterExtensions();
            if (!exts.empty())
                extension = exts.front();
        }
        // The first try uses the plain name, later ones add _1, _2 and so on. The existence test
        // skips names already taken, and SaveNoReplace covers a file that appears between test and
        // save. Any other failure ends the loop, as a new number would not help.
        for (int n = 0;; ++n) {
            const fw::CString path = n == 0 ? fw::Format("%s/%s%s", folder.c_str(), base.c_str(), extension.c_str())
                                            : fw::Format("%s/%s_%d%s", folder.c_str(), base.c_str(), n,
                                                         extension.c_str());
            if (IsFile(std::filesystem::path(path.str())))
                continue;
            bool nameTaken = false;
            saved = SaveNoReplace(path, nameTaken);
            if (saved)
                SetPathName(path, false);
            // A file that took the name meanwhile sends the save to the next.
            if (saved || !nameTaken)
                break;
        }
    }
    SetModifiedFlag(false);
    return saved;
}
