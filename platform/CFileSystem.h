// The seam between the program and the file system. Every folder listing and
// every removal goes through one of these, so tests can wrap it to inject the
// faults a real disk will not produce on demand (see CFileSystemWrapper).
//
// Contract common to all operations:
// - Names are byte strings; nothing is re-encoded.
// - Operations work relative to an open folder descriptor. A symbolic link is
//   never followed, except the last component of a location path opened with
//   bFollowLink (the user named that path; links inside it are entries).
// - Every operation returns 0 on success or the errno value of its failure;
//   results travel through out parameters. Nothing throws.
// - OpenFolder, ReadFolder and StatEntry may be called from a second thread
//   while the first calls any operation: a purge reads its next folder ahead.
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
    // absolute path) and sets nFd to the new descriptor, which the caller
    // owns. Returns 0 or errno; nFd is left alone on failure. A name that is
    // a symbolic link fails unless bFollowLink (Linux says ENOTDIR, other
    // systems ELOOP); a file fails with ENOTDIR.
    virtual int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd) = 0;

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
