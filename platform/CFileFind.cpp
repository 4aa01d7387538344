/*
 * Runs a search cursor over a shared folder listing: FindFile narrows the listing to an index
 * range, first included and last excluded, and FindNextFile walks it, skipping entries marked
 * removed. m_nNext stays one live entry ahead of m_nCurrent, which is how FindNextFile can say
 * whether another match follows.
 */
#include "platform/CFileFind.h"

BOOL CFileFind::MatchesStem(std::string_view strName, std::string_view strStemName)
{
    // Example: stem "a" matches "a.txt" and "a." but not "a", "ab.c" or "A.txt".
    return strName.size() > strStemName.size() && strName.starts_with(strStemName)
        && strName[strStemName.size()] == '.';
}

BOOL CFileFind::FindFile(std::shared_ptr<CFolderListing> pListing)
{
    std::size_t nCount = pListing ? pListing->GetCount() : 0;
    return Start(std::move(pListing), 0, nCount);
}

BOOL CFileFind::FindFile(std::shared_ptr<CFolderListing> pListing, std::string_view strStemName)
{
    if (!pListing)
        return Start(nullptr, 0, 0);
    // The binary search only narrows; MatchesStem decides where the run of
    // matches ends, so the rule the property tests check is the one applied.
    const std::span<const CFolderListing::CEntry> entries = pListing->GetEntries();
    const std::size_t nFirst = CFolderListing::LowerBoundStem(entries, strStemName);
    std::size_t nLast = nFirst;
    while (nLast < entries.size() && MatchesStem(entries[nLast].strName, strStemName))
        ++nLast;
    return Start(std::move(pListing), nFirst, nLast);
}

BOOL CFileFind::Start(std::shared_ptr<CFolderListing> pListing, std::size_t nFirst, std::size_t nLast)
{
    Close();
    m_pListing = std::move(pListing);
    m_nLast = nLast;
    m_nCurrent = nLast; // nothing is current before the first FindNextFile
    // With no listing the range is empty, so FindFile returns FALSE and NextLive never touches a
    // null listing.
    m_nNext = m_pListing ? NextLive(nFirst) : nLast;
    return m_nNext < m_nLast;
}

std::size_t CFileFind::NextLive(std::size_t nFrom) const
{
    while (nFrom < m_nLast && m_pListing->IsRemoved(nFrom))
        ++nFrom;
    return nFrom;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_pListing)
        return false;
    m_nCurrent = NextLive(m_nNext);
    // Example: range 3 to 6 with entry 4 removed: the first call makes 3 current with 5 next and
    // returns TRUE; the second makes 5 current with 6 next and returns FALSE, leaving 5 current.
    m_nNext = m_nCurrent < m_nLast ? NextLive(m_nCurrent + 1) : m_nLast;
    return m_nNext < m_nLast;
}

void CFileFind::Close()
{
    m_pListing.reset();
    m_nLast = m_nCurrent = m_nNext = 0;
}

const std::string& CFileFind::GetFileName() const
{
    return m_pListing->GetEntry(m_nCurrent).strName;
}

std::string CFileFind::GetFilePath() const
{
    return m_pListing->GetFilePath(GetFileName());
}

BOOL CFileFind::IsDirectory() const
{
    return m_pListing->GetEntry(m_nCurrent).nType == EEntryType::directory;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    if (m_pListing->Examine(m_nCurrent) != 0)
        return false;
    time = m_pListing->GetLastWriteTime(m_nCurrent);
    return true;
}

int CFileFind::Examine(mode_t& nMode) const
{
    const int nError = m_pListing->Examine(m_nCurrent);
    // The mode is copied even when Examine fails, so callers must check the returned errno before
    // using it.
    nMode = m_pListing->GetMode(m_nCurrent);
    return nError;
}

void CFileFind::MarkRemoved()
{
    m_pListing->MarkRemoved(m_nCurrent);
}
