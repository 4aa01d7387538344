#include "purge/CFolderPruner.h"

#include <functional>

#include "platform/CDryRunFileSystem.h"
#include "platform/CFileException.h"
#include "platform/CFolderListing.h"
#include "purge/CFileScan.h"
#include "purge/CVersionGroup.h"
#include "purge/FileErrorText.h"
#include "purge/VersionSplit.h"
#include "results/CResultsLog.h"

namespace {

std::unique_ptr<CFileSystem> MakeDryRunFs(CFileSystem& fs, BOOL bDryRun)
{
    if (!bDryRun)
        return nullptr;
    return std::make_unique<CDryRunFileSystem>(fs);
}

} // namespace

CFolderPruner::CFolderPruner(CResultsLog& log, CFileSystem& fs, BOOL bDryRun)
    : m_log(log),
      m_pDryRunFs(MakeDryRunFs(fs, bDryRun)),
      m_fs(m_pDryRunFs ? *m_pDryRunFs : fs),
      m_bDryRun(bDryRun)
{
}

CFolderPruner::~CFolderPruner() = default;

BOOL CFolderPruner::PurgeLocation()
{
    m_setDroppedStems.clear();
    BOOL bResult = ScanFolder(m_strPath, m_bSubFolders);
    // A stop leaves the groups of every unwound scan behind: nothing of
    // theirs is removed or reported.
    m_mapGroups.clear();
    m_setDroppedStems.clear();
    return bResult;
}

BOOL CFolderPruner::ScanFolder(std::string strFolder, BOOL bSubFolders)
{
    return GuardedScan(strFolder, bSubFolders, nullptr, {});
}

BOOL CFolderPruner::GuardedScan(const std::string& strFolder, BOOL bSubFolders, const CFolderListing* pParent,
                                std::string_view strName)
{
    try {
        return DoScanFolder(strFolder, bSubFolders, pParent, strName);
    } catch (const CFileException& e) {
        ReportFileError(strFolder, e);
        DropGroups();
        return false;
    }
}

BOOL CFolderPruner::DoScanFolder(const std::string& strFolder, BOOL bSubFolders,
                                 const CFolderListing* pParent, std::string_view strName)
{
    std::shared_ptr<CFolderListing> pListing =
        pParent ? CFolderListing::ListSubFolder(*pParent, std::string(strName), strFolder)
                : CFolderListing::ListLocation(m_fs, strFolder);

    CFileScan scan;
    scan.FindFile(pListing);
    while (scan.FindNextFile()) {
        if (StopRequested())
            return false;
        if (scan.IsDirectory()) {
            if (!bSubFolders)
                continue;
            std::string strSub = scan.GetFilePath();
            m_log.AddResultLine("checking " + strSub, false);
            ++m_nSubFolders;
            GuardedScan(strSub, bSubFolders, pListing.get(), scan.GetFileName());
            if (m_bStopped)
                return false;
            continue;
        }

        std::string_view strStemName;
        UINT nVersion = 0;
        if (!SplitVersionName(scan.GetFileName(), strStemName, nVersion))
            continue;
        CTime time = 0;
        if (!scan.GetLastWriteTime(time))
            continue; // vanished since the listing
        std::string strPath = scan.GetFilePath();
        std::string strStem = pListing->GetFilePath(strStemName);
        auto it = m_mapGroups.find(strStem);
        if (it != m_mapGroups.end())
            it->second->AddVersion(strPath, nVersion, time);
        else if (!m_setDroppedStems.contains(strStem))
            m_mapGroups.emplace(std::move(strStem),
                                std::make_unique<CVersionGroup>(std::move(strPath), nVersion, time,
                                                                pListing, strStemName));
    }
    scan.Close();

    return PurgeGroups();
}

BOOL CFolderPruner::StopRequested()
{
    if (!m_bStopped && m_pnStop && m_pnStop->load(std::memory_order_acquire) != 0)
        m_bStopped = true;
    return m_bStopped;
}

BOOL CFolderPruner::PurgeGroups()
{
    std::function<void(const std::string&)> pfnOnDeleted;
    if (m_bDryRun)
        pfnOnDeleted = [this](const std::string& strPath) { m_log.AddResultLine("Would delete " + strPath, false); };
    auto pfnStop = [this] { return StopRequested(); };
    while (!m_mapGroups.empty()) {
        if (StopRequested())
            return false;
        auto it = m_mapGroups.begin();
        CVersionGroup& group = *it->second;
        const BOOL bDone = group.DeleteOldVersions(pfnStop, pfnOnDeleted);
        if (!bDone) {
            // What a stopped pass removed is gone and is counted; the pass
            // itself gets no line.
            m_nFilesDeleted += group.m_nDeleted;
            return false;
        }
        m_log.AddResultLine((m_bDryRun ? "Would purge " : "Purged ") + std::to_string(group.m_nDeleted)
                                + " files for " + it->first + " .",
                            false);
        m_nFilesDeleted += group.m_nDeleted;
        m_mapGroups.erase(it);
    }
    return true;
}

void CFolderPruner::DropGroups()
{
    for (auto& [strStem, pGroup] : m_mapGroups)
        m_setDroppedStems.insert(strStem);
    m_mapGroups.clear();
}

void CFolderPruner::ReportFileError(std::string strFolder, const CFileException& e)
{
    m_log.AddErrorLine(FormatFileError(e, strFolder));
}
