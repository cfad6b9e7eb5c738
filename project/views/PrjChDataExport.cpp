// The data list's text files: the page's sheet in the layouts of the data
// files' value list, named from the project's save dialog.

#include "project/views/PrjChDataView.h"

#include "common/base/TextFile.h"
#include "data/model/DataTextExport.h"
#include "data/model/ExportTextWriter.h"
#include "data/model/TextConvParam.h"
#include "framework/core/Format.h"
#include "framework/core/Services.h"
#include "grid/views/GridPane.h"
#include "project/views/DataTextOptions.h"
#include "project/views/PrjChDataSource.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// ---- names ---------------------------------------------------------------------------------------

fw::CString CPrjChDataView::TakeExportName(const fw::CString& path, int32_t& format)
{
    static const struct {
        const char* ext;
        int32_t format;
    } kExtensions[] = {{".CSV", tTextConvParam::kCsv}, {".TXT", tTextConvParam::kTxt}, {".HED", tTextConvParam::kHed}};
    const std::string text = path.str();
    const size_t slash = text.find_last_of("/\\");
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // Only the name's own extension: a folder or an inner part that looks
    // like one stays as the user wrote it.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot < nameAt)
        return path;
    const std::string ext = text.substr(dot);
    for (const auto& e : kExtensions) {
        fw::CString lower(e.ext);
        lower.MakeLower();
        if (ext != e.ext && ext != lower.str())
            continue;
        format = e.format;
        return fw::CString(text.substr(0, dot) + ".KIVD");
    }
    return path;
}

fw::CString CPrjChDataView::BlockFileName(const fw::CString& path, int32_t format, int g, int i)
{
    static const char* const kSuffixes[] = {"_%d_%d.TXT", "_%d_%d.CSV", "_%d_%d.HED"};
    const std::string suffix = fw::Format(kSuffixes[std::clamp(format, 0, 2)], g + 1, i + 1).str();
    std::string name = path.str();
    const size_t slash = name.find_last_of("/\\");
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot >= nameAt && Upper(name.substr(dot)) == ".KIVD")
        name.erase(dot);
    return fw::CString(name + suffix);
}

// ---- files ---------------------------------------------------------------------------------------

void CPrjChDataView::WriteText(CTextFile& file, bool csv)
{
    // The page's own text save writes the chosen format through a writer
    // on the same file.
    const tTextConvParam& options = AppTextConvParam();
    tTextConvParam block = options;
    const CCellRange sel = GetGrid()->GetSelection();
    if (block.columns.empty())
        for (int32_t c = sel.left; c <= sel.right; ++c)
            block.columns.push_back(c);
    if (block.lastRow < block.firstRow)
        block.lastRow = GetLastUsedRow(0, -1) + 1;
    const CPrjChDataSource source(*this);
    CExportTextWriter out(file);
    CDataTextExport(source, source).WriteText(out, file.GetFilePath(), csv, block);
    out.Flush();
}

bool CPrjChDataView::WriteSplitFiles(const fw::CString& path, const tTextConvParam& options)
{
    fw::CWaitCursor wait;
    const CPrjChDataSource source(*this);
    return CDataTextExport(source, source).WriteSplitText(path, options, &BlockFileName);
}
