// A CFileSystem that forwards every call to another one. Derive from it and
// override only the calls whose behaviour should change: a dry run that
// removes nothing, or a test that injects a failure.
#pragma once

#include "platform/CFileSystem.h"

class CFileSystemWrapper : public CFileSystem {
public:
    explicit CFileSystemWrapper(CFileSystem& target) : m_target(target) {}

    int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd) override
    {
        return m_target.OpenFolder(nDirFd, pszName, bFollowLink, nFd);
    }
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override
    {
        return m_target.ReadFolder(nFd, entries);
    }
    int StatEntry(int nDirFd, const char* pszName, struct stat& st) override
    {
        return m_target.StatEntry(nDirFd, pszName, st);
    }
    int RemoveEntry(int nDirFd, const char* pszName) override
    {
        return m_target.RemoveEntry(nDirFd, pszName);
    }

protected:
    CFileSystem& m_target;
};
