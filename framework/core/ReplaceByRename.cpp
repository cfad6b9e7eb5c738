/*
 * Builds a hidden temporary name from the target's name, the process id and a counter, then lets
 * either Commit move that file into place or the destructor unlink it.
 */
#include "framework/core/ReplaceByRename.h"

#include "framework/core/Exceptions.h"
#include "framework/core/FileSystem.h"
#include "framework/core/TemporaryNames.h"
#include "framework/core/Format.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw::fs {

CReplaceByRename::CReplaceByRename(const CString& path) : m_path(path)
{
    const CString folder = FolderOf(path);
    RemoveStaleTemporaries(folder.IsEmpty() ? CString(".") : folder);
    m_temp = PathJoin(folder, Format(".%s.%d-%u.new", FileNameOf(path), static_cast<int>(::getpid()),
                                     NextTemporaryNumber()));
}

CReplaceByRename::~CReplaceByRename()
{
    if (!m_done)
        ::unlink(m_temp.c_str());
}

void CReplaceByRename::Commit()
{
    // Set first, because from here Commit does the cleaning up itself, even when it throws.
    m_done = true;
    const int fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // The rename brings in a new inode, so the replaced file's permission bits are copied to
        // it beforehand.
        struct stat old {};
        if (::stat(m_path.c_str(), &old) == 0)
            ::fchmod(fd, old.st_mode & 07777);
        ::fsync(fd);
        ::close(fd);
    }
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        // Saved because unlink may overwrite errno.
        const int error = errno;
        ::unlink(m_temp.c_str());
        ThrowFileErrno(error, m_path);
    }
    SyncFolder(FolderOf(m_path));
}

} // namespace fw::fs
