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

void SyncFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Every file on the disk before this returns. A set has a file per channel:
// synced one after another, each waits for a journal commit of its own;
// with all writes started first and the syncs waited for from several
// threads at once, the file system commits them together.
void SyncFiles(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(fd);
    }
    RunInParallel(
        paths.size(), kSyncThreads, [&](std::size_t i) { SyncFile(paths[i]); }, [](std::size_t) {});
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
    std::vector<std::string> staged;
    for (const Entry& e : m_entries)
        staged.push_back(PathJoin(m_folder, CString(e.staged)).str());
    SyncFiles(staged);
    const std::string text = JournalText();
    const CString journalPath = PathJoin(m_folder, CString(JournalName(m_setName)));
    try {
        AtomicReplace(journalPath, [&](CFile& file) { file.Write(text.data(), text.size()); });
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
    ::unlink(journalPath.c_str());
    SyncFolder(m_folder);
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
