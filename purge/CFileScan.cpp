#include "purge/CFileScan.h"

BOOL CFileScan::FindFile(std::shared_ptr<CFolderListing> pListing)
{
    m_bPending = CFileFind::FindFile(std::move(pListing));
    return m_bPending;
}

BOOL CFileScan::FindFile(std::shared_ptr<CFolderListing> pListing, std::string_view strStemName)
{
    m_bPending = CFileFind::FindFile(std::move(pListing), strStemName);
    return m_bPending;
}

BOOL CFileScan::FindNextFile()
{
    if (!m_bPending)
        return false;
    m_bPending = CFileFind::FindNextFile();
    // The pending entry may have been removed since it was looked ahead to.
    return HasCurrent();
}
