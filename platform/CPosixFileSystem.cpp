/*
 * Puts the file-system interface on POSIX calls made relative to an open folder descriptor:
 * opening a subfolder, listing its entries, reading an entry's status and unlinking an entry.
 * Default hands out one function-local static instance. Each method returns 0 or the errno of the
 * call that failed.
 */
#include "platform/CPosixFileSystem.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct CDirCloser {
    void operator()(DIR* pDir) const { ::closedir(pDir); }
};

// DT_UNKNOWN means the file system gave no type, so the caller must learn it another way.
EEntryType TypeFromDirent(unsigned char nType)
{
    switch (nType) {
    case DT_REG:
        return EEntryType::file;
    case DT_DIR:
        return EEntryType::directory;
    case DT_LNK:
        return EEntryType::symlink;
    case DT_UNKNOWN:
        return EEntryType::unknown;
    default:
        return EEntryType::other;
    }
}

bool IsDots(const char* pszName)
{
    // True only for "." and "..": for "..a" the third check fails.
    return pszName[0] == '.' && (pszName[1] == '\0' || (pszName[1] == '.' && pszName[2] == '\0'));
}

} // namespace

CFileSystem& CFileSystem::Default()
{
    static CPosixFileSystem fs;
    return fs;
}

int CPosixFileSystem::OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd)
{
    // Without bFollowLink, a symbolic link in pszName's place makes openat fail with ELOOP.
    int nFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (!bFollowLink)
        nFlags |= O_NOFOLLOW;
    const int nOpened = ::openat(nDirFd, pszName, nFlags);
    if (nOpened < 0)
        return errno;
    nFd = nOpened;
    return 0;
}

int CPosixFileSystem::ReadFolder(int nFd, std::vector<CDirEntry>& entries)
{
    // fdopendir takes over the descriptor it is given; the caller keeps its own.
    int nCopy = ::fcntl(nFd, F_DUPFD_CLOEXEC, 0);
    if (nCopy < 0)
        return errno;
    // Closed on every way out, a throwing push_back included.
    const std::unique_ptr<DIR, CDirCloser> pDir(::fdopendir(nCopy));
    if (!pDir) {
        int nError = errno;
        ::close(nCopy);
        return nError;
    }
    ::rewinddir(pDir.get());
    int nResult = 0;
    for (;;) {
        // readdir returns null both at the end and on error; clearing errno first makes the end
        // give 0.
        errno = 0;
        const dirent* pEntry = ::readdir(pDir.get());
        if (pEntry == nullptr) {
            nResult = errno;
            break;
        }
        if (IsDots(pEntry->d_name))
            continue;
        // entries is appended to, never cleared.
        entries.push_back(CDirEntry{pEntry->d_name, TypeFromDirent(pEntry->d_type)});
    }
    return nResult;
}

int CPosixFileSystem::StatEntry(int nDirFd, const char* pszName, struct stat& st)
{
    return ::fstatat(nDirFd, pszName, &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int CPosixFileSystem::RemoveEntry(int nDirFd, const char* pszName)
{
    // With flags 0, a folder cannot be removed and the call fails.
    return ::unlinkat(nDirFd, pszName, 0) == 0 ? 0 : errno;
}
