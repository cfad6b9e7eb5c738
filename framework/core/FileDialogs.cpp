/*
 * Hands dialog requests to the installed service, or to a fallback that logs each one to stderr
 * and answers as if the user had cancelled. The helpers work on filters: ParseMfcFilter splits the
 * pipe-separated text into entries, QtFilterText writes one entry in Qt's form, and
 * DefaultExtensionFor takes an extension from the chosen entry.
 */
#include "framework/core/FileDialogs.h"

#include "framework/core/OptionalSlot.h"

#include <cstdio>

namespace fw {

template <> constexpr const char* kOptionalSlot<IFileDialogs> =
    "the desktop's file dialogs serve where no other is installed";

namespace {

// Without a desktop nobody can choose: every dialog is cancelled, which
// every caller already handles.
class CancellingFileDialogs final : public IFileDialogs {
public:
    FileDialogResult Open(const FileDialogRequest& r) override { return Log("open", r); }
    FileDialogResult Save(const FileDialogRequest& r) override { return Log("save", r); }
    bool BrowseFolder(const CString& title, CString&) override
    {
        std::fprintf(stderr, "folder dialog \"%s\" cancelled (no desktop)\n", title.c_str());
        return false;
    }

private:
    static FileDialogResult Log(const char* kind, const FileDialogRequest& r)
    {
        std::fprintf(stderr, "%s dialog \"%s\" cancelled (no desktop)\n", kind, r.title.c_str());
        // A default result has ok false and no paths, which is how a cancelled dialog looks.
        return {};
    }
};

CancellingFileDialogs g_default;
} // namespace

IFileDialogs& FileDialogs()
{
    IFileDialogs* s = Optional<IFileDialogs>();
    return s ? *s : g_default;
}

IFileDialogs* InstallFileDialogs(IFileDialogs* service)
{
    return Install<IFileDialogs>(service);
}

CString DefaultExtensionFor(const FileDialogRequest& request, int filterIndex)
{
    // An empty default extension stays empty even when the filter names one: the caller wants none
    // added. An index outside the filters falls back to the request's own.
    if (request.defaultExt.IsEmpty() || filterIndex < 0 || filterIndex >= static_cast<int>(request.filters.size()))
        return request.defaultExt;
    const std::vector<CString>& patterns = request.filters[static_cast<size_t>(filterIndex)].patterns;
    if (patterns.empty())
        return request.defaultExt;
    const std::string& first = patterns.front().str();
    // "*.hed" passes and gives "hed"; "*.*" and "*.h?d" have a wildcard after the point and "*."
    // has nothing there, so those keep the request's extension.
    const bool namesOne = first.size() > 2 && first.compare(0, 2, "*.") == 0
                          && first.find_first_of("*?", 2) == std::string::npos;
    return namesOne ? CString(first.substr(2)) : request.defaultExt;
}

CString QtFilterText(const FileFilter& filter)
{
    CString text = filter.name;
    text += " (";
    for (size_t i = 0; i < filter.patterns.size(); ++i) {
        if (i)
            text += " ";
        text += filter.patterns[i];
    }
    text += ")";
    return text;
}

std::vector<FileFilter> ParseMfcFilter(const CString& filter)
{
    std::vector<FileFilter> out;
    std::vector<CString> parts;
    for (int i = 0;; ++i) {
        CString part;
        if (!CString::ExtractSubString(part, filter.c_str(), i, '|'))
            break;
        parts.push_back(part);
    }
    // Names sit at even places, their patterns right after; a last name without patterns is
    // dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty())
            break;  // the "||" end
        FileFilter f;
        f.name = parts[i];
        for (int k = 0;; ++k) {
            CString pattern;
            if (!CString::ExtractSubString(pattern, parts[i + 1].c_str(), k, ';'))
                break;
            pattern.Trim();
            if (!pattern.IsEmpty())
                f.patterns.push_back(pattern);
        }
        out.push_back(std::move(f));
    }
    return out;
}

} // namespace fw
