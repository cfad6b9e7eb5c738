/*
 * Creates frequency-data files, reads their header and rewrites their title for callers that hold
 * no frequency document. Creating and reading each use a temporary CHistDoc, whose title, card
 * file name and times are copied out before it is destroyed. The title rewrite needs no document
 * and works on the opened file.
 */
#include "frequency/document/HistDocFileAccess.h"

#include "common/base/TextFile.h"
#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "frequency/document/HistDoc.h"

namespace {

HistFileHeader HeaderOf(const CHistDoc& doc)
{
    HistFileHeader header;
    header.title = doc.GetTestTitle();
    header.cardFileName = doc.GetCardFileName();
    header.start = doc.GetStartTime();
    header.stop = doc.GetStopTime();
    return header;
}

} // namespace

bool CHistDocFileAccess::CreateFile(const fw::CString& folder, const fw::CString& name, const fw::CString& title,
                                 CHistCountArray* analyses, const fw::CString& cardFileName, fw::CString& path,
                                 HistFileHeader& header)
{
    CHistDoc doc;
    doc.CreateNewContents();
    const bool saved = doc.CreateFile(folder, name, title, analyses, cardFileName);
    // Filled even when the save failed; only the path is then empty.
    header = HeaderOf(doc);
    path = saved ? doc.GetPathName() : fw::CString();
    return saved && !path.IsEmpty();
}

bool CHistDocFileAccess::ReadHeader(const fw::CString& path, HistFileHeader& header)
{
    try {
        fw::CFile file;
        if (!file.Open(path, fw::CFile::modeRead | fw::CFile::shareDenyWrite))
            return false;
        fw::CArchive ar(&file, fw::CArchive::load);
        CHistDoc doc;
        // Must be set before Serialize, which is where the document learns that the header is
        // enough.
        doc.GetHeader().m_headerOnly = 1;
        doc.Serialize(ar);
        header = HeaderOf(doc);
        return true;
    } catch (const std::exception&) {
        // An unreadable file gives false without a message to the user.
        return false;
    }
}

bool CHistDocFileAccess::ReplaceTitle(const fw::CString& path, const fw::CString& title)
{
    fw::CFile file;
    fw::CFileException error;
    if (!file.Open(path, fw::CFile::modeReadWrite | fw::CFile::shareExclusive, &error)) {
        CTextFile::ReportFileError(path, error, true, kIdFileCreateFailed);
        return false;
    }
    try {
        CHistDoc::ReplaceTitleInFile(file, title);
        file.Close();
    } catch (const fw::CUserException&) {
        // ReplaceTitleInFile has already told the user, so a second message is avoided.
        return false;
    } catch (const fw::CFileException& e) {
        CTextFile::ReportFileError(path, e, true, kIdFileCreateFailed);
        return false;
    } catch (const std::exception& e) {
        fw::ReportException(e);
        return false;
    }
    return true;
}
