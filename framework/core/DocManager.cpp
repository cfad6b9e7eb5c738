/*
 * Keeps the ordered list of document templates and routes file commands through it. A path is
 * first normalized, then offered to the templates, and the best match opens the file or reads it
 * ahead. The same list supplies the file dialogs' filters and is walked to save, close or keep
 * documents. Template order matters: the first serves File New, and an earlier one wins when two
 * match equally well.
 */
#include "framework/core/DocManager.h"

#include <algorithm>

#include "framework/core/Document.h"
#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>

namespace fw {

namespace {

// "name-20261211-201500/name.ext" in `folder`: a folder of its own named
// after the document and the local time (a number added when that is taken),
// since a document may write files of its own beside its main file.
std::filesystem::path KeptFileName(const std::filesystem::path& folder, const CDocument& document)
{
    std::string stem;
    std::string ext;
    // A document with a path lends its own name and extension. One without takes its title and the
    // first extension of its template, if there is one.
    if (!document.GetPathName().IsEmpty()) {
        const std::filesystem::path own(document.GetPathName().c_str());
        stem = own.stem().string();
        ext = own.extension().string();
    } else {
        stem = ProposedName(document.GetTitle(), nullptr).c_str();
        if (const CDocTemplate* tmpl = document.GetDocTemplate()) {
            const auto exts = tmpl->GetFilterExtensions();
            if (!exts.empty())
                ext = exts.front().c_str();
        }
    }
    if (stem.empty())
        stem = "document";
    const time_t now = Clock().Now();
    struct tm local {};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path place = folder / (stem + "-" + stamp);
    std::error_code ec;
    // The error code keeps exists from throwing, and a failed query counts as not there, which
    // ends the search. A second copy in the same second gets "-2" after the time.
    for (int n = 2; std::filesystem::exists(place, ec); ++n)
        place = folder / (stem + "-" + stamp + "-" + std::to_string(n));
    std::filesystem::create_directories(place, ec);
    return place / (stem + ext);
}

} // namespace

FW_IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() = default;

void CDocManager::AddDocTemplate(CDocTemplate* tmpl)
{
    if (!tmpl)
        return;
    // The back pointer is set before the list takes ownership. A template must be added only once,
    // since each entry deletes its own.
    tmpl->m_pDocManager = this;
    m_templates.emplace_back(tmpl);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const
{
    // A position is the index plus one held as a pointer, so that null is free to mean the end.
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t{1});
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const
{
    // The position passed in must not be null. With two templates, position 1 gives the first and
    // moves to 2; position 2 gives the second and becomes null.
    const size_t index = reinterpret_cast<uintptr_t>(pos) - 1;
    CDocTemplate* tmpl = index < m_templates.size() ? m_templates[index].get() : nullptr;
    pos = index + 1 < m_templates.size() ? reinterpret_cast<POSITION>(uintptr_t{index + 2}) : nullptr;
    return tmpl;
}

int CDocManager::GetOpenDocumentCount() const
{
    size_t n = 0;
    for (const auto& t : m_templates)
        n += t->GetDocumentCount();
    return static_cast<int>(n);
}

CString CDocManager::NormalizePath(const CString& path)
{
    CString text = path;
    // A quoted name from a command line or a shell: drop the first quote
    // and cut at the last one.
    if (!text.IsEmpty() && text[0] == '"')
        text = text.Mid(1);
    // Whatever follows the last quote goes too, so "a b.txt" /x in its quoted form leaves a b.txt.
    // A single quote alone leaves nothing and gives an empty result.
    const int lastQuote = text.ReverseFind('"');
    if (lastQuote >= 0)
        text = text.Left(lastQuote);
    if (text.IsEmpty())
        return {};
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(text.str()), ec);
    if (ec)
        return {};
    // Dots and double dots are folded in the text alone, without following symbolic links, so the
    // file need not exist.
    return CString(full.lexically_normal().string());
}

CDocTemplate* CDocManager::FindBestTemplate(const CString& fullPath, CDocTemplate::Confidence& confidence,
                                            CDocument*& openDocument) const
{
    CDocTemplate* best = nullptr;
    confidence = CDocTemplate::noAttempt;
    openDocument = nullptr;
    for (const auto& t : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence c = t->MatchDocType(fullPath, match);
        // Only a strictly better match replaces the current one, so a tie stays with the earlier
        // template, and one that answers noAttempt is never chosen.
        if (c > confidence) {
            confidence = c;
            best = t.get();
            if (c == CDocTemplate::yesAlreadyOpen)
                openDocument = match;
        }
        // No later template is asked once one already holds the document.
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    return best;
}

CDocument* CDocManager::OpenDocumentFile(const CString& path, bool makeVisible)
{
    const CString full = NormalizePath(path);
    if (full.IsEmpty()) {
        // The message shows the path as it was given, since the normalized one is empty here.
        Prompt().MessageBox(FormatString(kIdpFailedToOpenDoc, path), MB_ICONEXCLAMATION, kIdpFailedToOpenDoc);
        return nullptr;
    }
    CDocTemplate::Confidence confidence;
    CDocument* open = nullptr;
    CDocTemplate* best = FindBestTemplate(full, confidence, open);
    if (open) {
        if (makeVisible) {
            // A document without views is still returned, just not activated.
            POSITION pos = open->GetFirstViewPosition();
            if (pos)
                open->GetNextViewLink(pos)->OnDocumentActivate();
        }
        return open;
    }
    if (!best) {
        Prompt().MessageBox(FormatString(kIdpFailedToOpenDoc, full), MB_ICONEXCLAMATION, kIdpFailedToOpenDoc);
        return nullptr;
    }
    return best->OpenDocumentFile(full, makeVisible);
}

bool CDocManager::ReadAhead(const CString& path)
{
    // Normalized as in OpenDocumentFile, so both hand the template the same full path. Failures
    // here show no message.
    const CString full = NormalizePath(path);
    if (full.IsEmpty())
        return false;
    CDocTemplate::Confidence confidence;
    CDocument* open = nullptr;
    CDocTemplate* best = FindBestTemplate(full, confidence, open);
    return best && !open && best->ReadAhead(full);
}

std::vector<FileFilter> CDocManager::BuildFilters(CDocTemplate* tmpl, CString& defaultExt, int& selected) const
{
    std::vector<FileFilter> filters;
    defaultExt.Empty();
    selected = 0;
    // A template without extensions or without a filter name gets no entry, so entry numbers may
    // differ from template numbers.
    auto append = [&](CDocTemplate* t) {
        CString name;
        const auto exts = t->GetFilterExtensions();
        if (exts.empty() || !t->GetDocString(name, CDocTemplate::filterName))
            return;
        FileFilter f;
        f.name = name;
        for (const CString& e : exts)
            f.patterns.push_back(CString("*") + e);
        // The first template that gets an entry sets the defaults. The size is read before the
        // entry is added, so it is that entry's index; ".txt" gives the default "txt" and the
        // pattern "*.txt".
        if (defaultExt.IsEmpty()) {
            defaultExt = exts.front().Mid(1);
            selected = static_cast<int>(filters.size());
        }
        filters.push_back(std::move(f));
    };
    if (tmpl) {
        append(tmpl);
    } else {
        for (const auto& t : m_templates)
            append(t.get());
    }
    // When no template gave an entry, this one stands at index 0, which selected already names,
    // and the default extension stays empty.
    filters.push_back(FileFilter{LoadStringText(kIdsAllFilter), {CString("*.*")}});
    return filters;
}

bool CDocManager::DoPromptFileName(CString& fileName, unsigned titleId, unsigned flags, bool openFileDialog,
                                   CDocTemplate* tmpl)
{
    FileDialogRequest request;
    request.title = LoadStringText(titleId);
    // Fills the default extension and the selected entry of the request as well as the filters.
    request.filters = BuildFilters(tmpl, request.defaultExt, request.selectedFilter);
    request.initial = fileName;
    request.flags = flags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    const FileDialogResult result = openFileDialog ? FileDialogs().Open(request) : FileDialogs().Save(request);
    // On cancel the caller's file name is left as it was. Otherwise only the first chosen path is
    // used.
    if (!result.ok || result.paths.empty())
        return false;
    fileName = result.paths.front();
    return true;
}

void CDocManager::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(CString());
}

void CDocManager::OnFileOpen()
{
    CString name;
    if (!DoPromptFileName(name, kIdsOpenFileTitle, OFN_FILEMUSTEXIST, true, nullptr))
        return;
    OpenDocumentFile(name);
}

bool CDocManager::SaveAllModified()
{
    // Stops at the first template that refuses; what earlier ones saved stays saved.
    for (const auto& t : m_templates) {
        if (!t->SaveAllModified())
            return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments(bool endSession)
{
    for (const auto& t : m_templates)
        t->CloseAllDocuments(endSession);
}

CDocManager::KeptDocuments CDocManager::KeepModifiedDocuments(const std::filesystem::path& folder)
{
    KeptDocuments kept;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Writing a copy may change what other documents refer to (a new
    // identity for the copy), which modifies them in turn: go round until
    // nothing more is written (a few rounds at most).
    bool wrote = true;
    // A document changed again by another's save is written again in the next round, into a folder
    // of its own, and is then listed twice. A round that writes nothing ends the loop, as another
    // would meet the same state.
    for (int round = 0; wrote && round < 4; ++round) {
        wrote = false;
        ForEachModified([&](CDocument& document) {
            const std::filesystem::path name = KeptFileName(folder, document);
            bool saved = false;
            // An exception counts as a failed save, so the remaining documents still get their
            // turn.
            try {
                saved = document.OnSaveDocument(CString(name.string()));
            } catch (...) {
                saved = false;
            }
            if (!saved) {
                // The parent is the folder made for this one document, so a partly written copy
                // goes without harming the others. The document stays modified and is tried again
                // if there is another round.
                std::filesystem::remove_all(name.parent_path(), ec);
                return;
            }
            document.SetModifiedFlag(false);
            kept.cleared.push_back(&document);
            kept.written.emplace_back(name.string());
            wrote = true;
        });
    }
    // Whatever is still modified now could not be written, or was changed again after the last
    // round. It also goes into cleared, so MarkChangedAgain can restore its mark.
    ForEachModified([&](CDocument& document) {
        kept.failed.push_back(document.GetTitle());
        document.SetModifiedFlag(false);
        kept.cleared.push_back(&document);
    });
    return kept;
}

void CDocManager::MarkChangedAgain(const std::vector<const CDocument*>& cleared)
{
    for (const auto& t : m_templates) {
        for (POSITION pos = t->GetFirstDocPosition(); pos;) {
            CDocument* document = t->GetNextDoc(pos);
            // Walks the documents that are open now and looks each up by address, so a pointer to
            // a closed one is never followed. Repeated entries do no harm.
            if (document && std::find(cleared.begin(), cleared.end(), document) != cleared.end())
                document->SetModifiedFlag(true);
        }
    }
}

void CDocManager::ForEachModified(const std::function<void(CDocument&)>& visit)
{
    for (const auto& t : m_templates) {
        for (POSITION pos = t->GetFirstDocPosition(); pos;) {
            // The position moves on before the visit. The modified mark is read as each document
            // is reached, so one changed by an earlier visit is still seen in this walk, while one
            // already passed waits for the next. The visit must not add templates, which could
            // invalidate the outer loop.
            CDocument* document = t->GetNextDoc(pos);
            if (document && document->IsModified())
                visit(*document);
        }
    }
}

} // namespace fw
