// CFileSystem over the POSIX *at() calls.
#pragma once

#include "platform/CFileSystem.h"

class CPosixFileSystem final : public CFileSystem {
public:
    // Opens the folder read-only and close-on-exec; nFd is set only on success.
    int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd) override;
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override;
    // Describes the entry itself: a symbolic link is not followed.
    int StatEntry(int nDirFd, const char* pszName, struct stat& st) override;
    int RemoveEntry(int nDirFd, const char* pszName) override;
};
