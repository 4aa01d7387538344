// Shared pieces of the purge tests: a temporary tree, a log, and a purger run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CFileSystem.h"
#include "platform/CFolderListing.h"
#include "purge/CFolderPruner.h"
#include "results/CResultsLog.h"
#include "tests/support/CTempTree.h"

// The log's lines without their "\r\n".
inline std::vector<std::string> LogLines(const CResultsLog& log)
{
    std::vector<std::string> lines;
    const std::string& strText = log.GetText();
    std::size_t nPos = 0;
    while (nPos < strText.size()) {
        std::size_t nEnd = strText.find("\r\n", nPos);
        lines.push_back(strText.substr(nPos, nEnd - nPos));
        nPos = nEnd + 2;
    }
    return lines;
}

// Opens the purger's location as the purge run does, then purges it.
inline BOOL PurgeOpened(CFolderPruner& pruner, CFileSystem& fs = CFileSystem::Default())
{
    return pruner.PurgeLocation(CFolderListing::OpenLocation(fs, pruner.m_strPath));
}

class PurgeTest : public ::testing::Test {
protected:
    // Purges one location with a fresh purger; returns PurgeLocation's result.
    BOOL Purge(const std::string& strPath, BOOL bSubFolders, CFileSystem& fs = CFileSystem::Default(),
               BOOL bDryRun = false)
    {
        CFolderPruner pruner(m_log, fs, bDryRun);
        pruner.m_strPath = strPath;
        pruner.m_bSubFolders = bSubFolders;
        BOOL bResult = PurgeOpened(pruner, fs);
        m_nFilesDeleted = pruner.m_nFilesDeleted;
        m_nSubFolders = pruner.m_nSubFolders;
        return bResult;
    }
    std::vector<std::string> Lines() const { return LogLines(m_log); }
    std::string R(const std::string& strRelative = {}) const
    {
        return strRelative.empty() ? m_tree.Root() : m_tree.Path(strRelative);
    }

    CTempTree m_tree;
    CResultsLog m_log;
    std::int64_t m_nFilesDeleted = 0;
    std::uint64_t m_nSubFolders = 0;
};
