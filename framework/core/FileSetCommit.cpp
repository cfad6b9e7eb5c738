#include "framework/core/FileSetCommit.h"

#include "framework/core/Exceptions.h"
#include "framework/core/File.h"
#include "framework/core/FileSystem.h"
#include "framework/core/ParallelRun.h"
#include "framework/core/TemporaryNames.h"
#include "framework/core/Format.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::fs {

namespace {

constexpr std::string_view kStagedTail = ".stage";
constexpr std::string_view kJournalTail = ".commit";
constexpr std::string_view kJournalHead = "FILESET 1";
// A journal lists names, one line each: far below this.
constexpr std::streamsize kMaxJournalBytes = 4 << 20;

struct Journal {
    struct Rename {
        std::string staged;
        std::string name;
        bool replace = true;
    };
    std::vector<Rename> renames;
    std::vector<std::string> drops;
};

bool IsPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\t\n\r\0", 5)) ==
                                                              std::string_view::npos;
}

bool IsStagedName(std::string_view name)
{
    return IsPlainName(name) && name.size() > kStagedTail.size() + 1 && name.front() == '.' &&
           name.substr(name.size() - kStagedTail.size()) == kStagedTail;
}

std::string JournalName(const CString& setName)
{
    return "." + setName.str() + std::string(kJournalTail);
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The files waited for at once: a sync sleeps on the disk, not on a core.
constexpr unsigned kSyncThreads = 16;

// A file written for the set and the name its user knows it by.
struct Written {
    CString path;
    CString target;
};

void SyncFile(const Written& file)
{
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A name staged but never written has nothing to rename either.
        if (errno == ENOENT)
            return;
        ThrowFileErrno(errno, file.target);
    }
    const int synced = ::fdatasync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0 && error != EINVAL && error != EROFS)
        ThrowFileErrno(error, file.target);
}

// The one sync pass of a commit: every file on the disk before this
// returns, each synced once. Synced one after another, each would wait for
// a journal commit of the file system of its own; with all writes started
// first and the syncs waited for from several threads at once, the file
// system commits them together. A write the disk lost throws, naming its
// file, and nothing of the set is renamed.
void SyncFiles(const std::vector<Written>& files)
{
    for (const Written& file : files) {
        const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(fd);
    }
    RunInParallel(
        files.size(), kSyncThreads, [&](std::size_t i) { SyncFile(files[i]); }, [](std::size_t) {});
}

// The journal under a name of its writer, not yet the journal's: a writer
// killed before the journal wins leaves a temporary that the next reader of
// the folder removes. The name carries this process's id, so no live writer
// shares it.
CString WriteJournalTemporary(const CString& folder, const std::string& journalName, const std::string& text)
{
    const CString path =
        PathJoin(folder, Format("%s.%d-%u.new", journalName, static_cast<int>(::getpid()), NextTemporaryNumber()));
    CFile file;
    OpenStagedFile(file, path, PathJoin(folder, CString(journalName)));
    try {
        file.Write(text.data(), text.size());
        file.Close();
    } catch (...) {
        file.Abort();
        ::unlink(path.c_str());
        throw;
    }
    return path;
}

// Renames and removals of a journal, done again as often as asked: what is
// done already is skipped. A failure other than a missing file throws.
void Apply(const CString& folder, const Journal& journal)
{
    for (const auto& r : journal.renames) {
        const CString staged = PathJoin(folder, CString(r.staged));
        const CString target = PathJoin(folder, CString(r.name));
        if (!Exists(staged.str()))
            continue;
        if (r.replace) {
            if (::rename(staged.c_str(), target.c_str()) != 0)
                ThrowFileErrno(errno, target);
            continue;
        }
        CFileException err;
        if (!RenameNoReplace(staged, target, &err)) {
            // Taken meanwhile by another writer: that file stays.
            ::unlink(staged.c_str());
        }
    }
    for (const auto& name : journal.drops) {
        const CString path = PathJoin(folder, CString(name));
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            ThrowFileErrno(errno, path);
    }
    SyncFolder(folder);
}

bool ParseJournal(const std::string& text, Journal& journal)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kJournalHead)
        return false;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, '\t');)
            fields.push_back(f);
        if (fields.size() == 4 && fields[0] == "R" && IsStagedName(fields[1]) && IsPlainName(fields[2]) &&
            (fields[3] == "1" || fields[3] == "0")) {
            journal.renames.push_back({fields[1], fields[2], fields[3] == "1"});
        } else if (fields.size() == 2 && fields[0] == "D" && IsPlainName(fields[1])) {
            journal.drops.push_back(fields[1]);
        } else {
            return false;
        }
    }
    return true;
}

bool ReadJournal(const CString& path, Journal& journal)
{
    std::ifstream in(path.str(), std::ios::binary);
    if (!in)
        return false;
    // Read as it comes: a journal is a few lines, and every reader of the
    // folder reads it before anything else.
    std::string text;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<size_t>(in.gcount()));
        if (text.size() > static_cast<size_t>(kMaxJournalBytes))
            return false;
    }
    return ParseJournal(text, journal);
}

void CheckName(const CString& name)
{
    if (!IsPlainName(name.str()))
        ThrowFileException(CFileException::badPath, -1, name);
}

} // namespace

CFileSetCommit::CFileSetCommit(const CString& folder, const CString& setName)
    : m_folder(folder.IsEmpty() ? CString(".") : folder), m_setName(setName)
{
    CheckName(setName);
}

CFileSetCommit::~CFileSetCommit()
{
    Discard();
}

CString CFileSetCommit::Stage(const CString& name, bool replace)
{
    CheckName(name);
    const std::string staged = Format(".%s.%d-%u", name, static_cast<int>(::getpid()), NextTemporaryNumber()).str() +
                               std::string(kStagedTail);
    m_entries.push_back({staged, name.str(), replace});
    return PathJoin(m_folder, CString(staged));
}

void CFileSetCommit::Drop(const CString& name)
{
    CheckName(name);
    m_drops.push_back(name.str());
}

bool CFileSetCommit::IsStaged(const CString& name) const
{
    for (const Entry& e : m_entries) {
        if (e.name == name.str())
            return true;
    }
    return false;
}

std::vector<CString> CFileSetCommit::GetStagedNames() const
{
    std::vector<CString> names;
    for (const Entry& e : m_entries)
        names.emplace_back(e.name);
    return names;
}

std::string CFileSetCommit::JournalText() const
{
    std::string text(kJournalHead);
    text += '\n';
    for (const Entry& e : m_entries)
        text += "R\t" + e.staged + "\t" + e.name + "\t" + (e.replace ? "1" : "0") + "\n";
    for (const std::string& name : m_drops) {
        if (!IsStaged(CString(name)))
            text += "D\t" + name + "\n";
    }
    return text;
}

CFileSetCommit::Result CFileSetCommit::Commit()
{
    for (const Entry& e : m_entries) {
        if (!e.replace && Exists(PathJoin(m_folder, CString(e.name)).str())) {
            Discard();
            return Result::nameTaken;
        }
    }
    // One sync pass makes the staged files and the journal's text durable
    // together; only then does the journal take its name, the moment the
    // new set wins, and that name is on the disk before the first rename.
    const CString journalPath = PathJoin(m_folder, CString(JournalName(m_setName)));
    const std::string text = JournalText();
    try {
        const CString pending = WriteJournalTemporary(m_folder, JournalName(m_setName), text);
        try {
            std::vector<Written> files;
            for (const Entry& e : m_entries)
                files.push_back({PathJoin(m_folder, CString(e.staged)), PathJoin(m_folder, CString(e.name))});
            files.push_back({pending, journalPath});
            SyncFiles(files);
            if (::rename(pending.c_str(), journalPath.c_str()) != 0)
                ThrowFileErrno(errno, journalPath);
        } catch (...) {
            ::unlink(pending.c_str());
            throw;
        }
        SyncFolder(m_folder);
    } catch (...) {
        Discard();
        throw;
    }
    // From here on the new set wins: what is not done now is done by the
    // next reader of the folder.
    Journal journal;
    ParseJournal(text, journal);
    m_entries.clear();
    m_drops.clear();
    Apply(m_folder, journal);
    // Its removal needs no sync of its own: a journal that outlives a crash
    // only repeats what is done, and the folder's next sync carries it.
    ::unlink(journalPath.c_str());
    return Result::committed;
}

void CFileSetCommit::Discard()
{
    for (const Entry& e : m_entries)
        ::unlink(PathJoin(m_folder, CString(e.staged)).c_str());
    m_entries.clear();
    m_drops.clear();
}

void OpenStagedFile(CFile& file, const CString& staged, const CString& target)
{
    CFileException err;
    if (!file.Open(staged, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &err))
        ThrowFileException(err.m_cause, err.m_lOsError, target);
    file.SetFilePath(target);
}

void CloseStagedFile(CFile& file)
{
    if (file.IsOpen())
        ::sync_file_range(file.GetHandle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    file.Close();
}

int CompleteFileSets(const CString& folder)
{
    int finished = 0;
    for (const CString& name : ListFolder(folder, CString(".*" + std::string(kJournalTail)), false)) {
        const CString path = PathJoin(folder, name);
        Journal journal;
        if (ReadJournal(path, journal)) {
            try {
                Apply(folder, journal);
            } catch (const CFileException&) {
                continue;  // kept for a later reader
            }
            ++finished;
        }
        ::unlink(path.c_str());
    }
    if (finished > 0)
        SyncFolder(folder);
    RemoveStaleTemporaries(folder, kStagedTail);
    // A journal is written unnamed and named for the moment of its rename: a
    // writer killed in between leaves it under a temporary name, a journal
    // that never won.
    RemoveStaleTemporaries(folder);
    return finished;
}

} // namespace fw::fs
