// The seam between the program and the file system. Every folder listing and
// every removal goes through one of these, so tests can wrap it to inject the
// faults a real disk will not produce on demand (see CFileSystemWrapper).
//
// Contract common to all operations:
// - Names are byte strings; nothing is re-encoded.
// - Operations work relative to an open folder descriptor. A symbolic link is
//   never followed, except the last component of a location path opened with
//   bFollowLink (the user named that path; links inside it are entries).
// - Failures are returned as errno values (0 = success); nothing throws.
#pragma once

#include <string>
#include <vector>

#include <sys/stat.h>

enum class EEntryType : unsigned char { unknown, file, directory, symlink, other };

struct CDirEntry {
    std::string strName;
    EEntryType nType = EEntryType::unknown;
};

class CFileSystem {
public:
    virtual ~CFileSystem() = default;

    // Opens the folder pszName inside the open folder nDirFd (AT_FDCWD for an
    // absolute path). Returns the new descriptor, or -errno. A name that is a
    // symbolic link fails with -ELOOP unless bFollowLink; a file with -ENOTDIR.
    virtual int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink) = 0;

    // Appends the entries of the open folder nFd to entries, in the system's
    // order, without "." and "..". The type is unknown where the system does
    // not say. Returns 0 or errno; entries read before an error are kept.
    virtual int ReadFolder(int nFd, std::vector<CDirEntry>& entries) = 0;

    // The status of pszName inside nDirFd, never following a symbolic link.
    virtual int StatEntry(int nDirFd, const char* pszName, struct stat& st) = 0;

    // Unlinks pszName inside nDirFd (never a folder). Returns 0 or errno.
    virtual int RemoveEntry(int nDirFd, const char* pszName) = 0;

    // The machine's own file system.
    static CFileSystem& Default();
};
