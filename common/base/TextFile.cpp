/*
 * Opens text files, writes lines to them and turns file errors into prompts. OpenFile reports its
 * own failure through ReportFileError, which gets the message from FileErrorMessageId. WriteLine
 * removes line breaks from what it writes, while MakeOneLine and MakeCsvField prepare texts
 * without touching the file.
 */
#include "common/base/TextFile.h"

#include "framework/core/Services.h"
#include "framework/core/StringTable.h"

bool CTextFile::OpenFile(const fw::CString& path, unsigned flags)
{
    fw::CFileException error;
    if (Open(path, flags | typeText, &error))
        return true;
    ReportFileError(path, error, false, kIdFileCreateFailed);
    return false;
}

unsigned CTextFile::FileErrorMessageId(const fw::CFileException& error, bool writing, unsigned defaultId)
{
    using E = fw::CFileException;
    switch (error.m_cause) {
    case E::fileNotFound:
    case E::badPath:
        return fw::kIdpInvalidFileName;
    case E::tooManyOpenFiles:
        return kIdFileAlreadyOpen;
    case E::accessDenied:
        // Write protection arrives as a case of access denied, so the system error code is tested
        // before the general read or write message is chosen.
        if (error.m_lOsError == E::kOsErrorWriteProtect)
            return kIdFileWriteProtected;
        return writing ? fw::kIdpAccessDeniedWrite : fw::kIdpAccessDeniedRead;
    case E::directoryFull:
        return kIdFolderFull;
    case E::sharingViolation:
        return kIdFileInUse;
    case E::diskFull:
        return fw::kIdpDiskFull;
    case E::genericException:
    case E::invalidFile:
    case E::badSeek:
    case E::hardIO:
    case E::lockViolation:
        return writing ? fw::kIdpUnexpectedWrite : fw::kIdpUnexpectedRead;
    default:
        return defaultId;
    }
}

void CTextFile::ReportFileError(const fw::CString& path, const std::exception& error, bool writing,
                                unsigned defaultId)
{
    // An exception of another type gives no prompt.
    const auto* fileError = dynamic_cast<const fw::CFileException*>(&error);
    if (!fileError)
        return;
    const unsigned id = FileErrorMessageId(*fileError, writing, defaultId);
    fw::Prompt().MessageBox(fw::FormatString(id, path), fw::MB_OK | fw::MB_ICONEXCLAMATION, id, id);
}

void CTextFile::WriteLine(const fw::CString& text, bool lineEnd)
{
    // A carriage return left in the line would end it for every reader
    // that takes a lone CR as a line end (csv, pandas, spreadsheets): a
    // name typed with a CR LF break would split its row in two.
    std::string line;
    line.reserve(text.view().size());
    // A CR becomes a space and an LF vanishes: "a\r\nb" is written as "a b", but "a\nb" as "ab".
    for (char c : text.view()) {
        if (c == '\r')
            line += ' ';
        else if (c != '\n')
            line += c;
    }
    if (!line.empty())
        WriteString(fw::CString(std::move(line)));
    if (lineEnd)
        WriteString("\n");
}

fw::CString CTextFile::MakeOneLine(const fw::CString& text)
{
    std::string line;
    const std::string_view in = text.view();
    line.reserve(in.size());
    // The CR of a CR LF pair is skipped and its LF gives the one space; unlike in WriteLine, a
    // lone LF also becomes a space.
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
            continue;
        line += in[i] == '\r' || in[i] == '\n' ? ' ' : in[i];
    }
    return fw::CString(std::move(line));
}

fw::CString CTextFile::MakeCsvField(const fw::CString& text)
{
    // Only a field that needs quotes is trimmed. Inner quotes are doubled before the outer pair is
    // added: 5" pipe becomes "5"" pipe".
    if (text.FindOneOf(",\"\r\n") < 0)
        return text;
    fw::CString field(text);
    field.Trim();
    field.Replace("\"", "\"\"");
    return "\"" + field + "\"";
}

void CTextFile::SetFilePath(const char* path)
{
    // A null path throws here, before a string is made from it or the base class is called.
    if (!path)
        fw::ThrowInvalidArgException();
    fw::CStdioFile::SetFilePath(fw::CString(path));
}
