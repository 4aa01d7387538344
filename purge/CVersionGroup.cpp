#include "purge/CVersionGroup.h"

#include "platform/CFile.h"
#include "purge/CFileScan.h"
#include "purge/PassDecision.h"

namespace {
constexpr std::string_view kMaskTail = ".*";
}

CVersionGroup::CVersionGroup(std::string strPath, UINT nVersion, CTime time,
                             std::shared_ptr<CFolderListing> pListing, std::string_view strStemName)
    : m_nHighest(nVersion),
      m_strHighestPath(strPath),
      m_timeNewest(time),
      m_strNewestPath(std::move(strPath)),
      m_strMask(pListing->GetFilePath(strStemName) + std::string(kMaskTail)),
      m_pListing(std::move(pListing)),
      m_nNameOffset(m_strMask.size() - kMaskTail.size() - strStemName.size())
{
}

void CVersionGroup::AddVersion(const std::string& strPath, UINT nVersion, CTime time)
{
    if (nVersion > m_nHighest) {
        m_nHighest = nVersion;
        m_strHighestPath = strPath;
    }
    if (time > m_timeNewest) {
        m_timeNewest = time;
        m_strNewestPath = strPath;
    }
}

std::string CVersionGroup::GetStem() const
{
    return m_strMask.substr(0, m_strMask.size() - kMaskTail.size());
}

BOOL CVersionGroup::DeleteOldVersions(const std::function<BOOL()>& pfnStop,
                                      const std::function<void(const CFileFind&)>& pfnOnDeleted)
{
    m_nDeleted = 0;
    // Every path of the group was built by the one listing, so past the
    // folder's part they are the bare names the decision compares.
    const std::string_view strStem = std::string_view(m_strMask).substr(0, m_strMask.size() - kMaskTail.size());
    const CPassGroup group{strStem.substr(m_nNameOffset), std::string_view(m_strHighestPath).substr(m_nNameOffset),
                           std::string_view(m_strNewestPath).substr(m_nNameOffset)};

    CFileScan scan;
    scan.FindFile(m_pListing, group.strStemName);
    while (scan.FindNextFile()) {
        if (DecidePassAction(m_pListing->GetEntries(), scan.GetIndex(), group) == EPassAction::leave)
            continue;
        if (pfnStop && pfnStop())
            return false;
        CFile::Remove(scan);
        ++m_nDeleted;
        if (pfnOnDeleted)
            pfnOnDeleted(scan);
    }
    return true;
}
