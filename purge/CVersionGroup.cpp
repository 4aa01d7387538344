#include "purge/CVersionGroup.h"

#include "platform/CFile.h"
#include "purge/CFileScan.h"
#include "purge/VersionSplit.h"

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
      m_pListing(std::move(pListing))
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

BOOL CVersionGroup::IsOtherStemsVersion(std::string_view strName, std::string_view strStemName) const
{
    std::string_view strOwnStem;
    UINT nVersion = 0;
    return SplitVersionName(strName, strOwnStem, nVersion) && strOwnStem != strStemName;
}

BOOL CVersionGroup::DeleteOldVersions(const std::function<BOOL()>& pfnStop,
                                      const std::function<void(const std::string&)>& pfnOnDeleted)
{
    m_nDeleted = 0;
    const std::string strStem = GetStem();
    const std::string_view strStemName =
        std::string_view(strStem).substr(m_pListing->GetFilePath("").size());

    CFileScan scan;
    scan.FindFile(m_pListing, strStemName);
    while (scan.FindNextFile()) {
        std::string strPath = scan.GetFilePath();
        if (strPath == m_strNewestPath || strPath == m_strHighestPath)
            continue;
        // A listed directory is never skipped here: trying it fails, which
        // also stops the pass before any file of the stem listed after a
        // subfolder (and so never seen by the scan) could be reached.
        if (!scan.IsDirectory() && IsOtherStemsVersion(scan.GetFileName(), strStemName))
            continue;
        if (pfnStop && pfnStop())
            return false;
        CFile::Remove(scan);
        ++m_nDeleted;
        if (pfnOnDeleted)
            pfnOnDeleted(strPath);
    }
    return true;
}
