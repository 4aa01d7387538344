#include "purge/CFolderPruner.h"

#include <algorithm>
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

// The pending groups of one folder, in the order they were formed, found by
// stem through an open-addressing table of their indices: a versioned file
// costs no allocation of its own, only the amortised growth of two vectors.
class CFolderPruner::CFolderGroups final {
public:
    std::shared_ptr<CFolderListing> m_pListing;
    std::vector<CVersionGroup> m_vecGroups;
    std::size_t m_nPurged = 0; // groups at the front whose pass went through
    // While a subfolder's scan runs: the index of the listing's entry after
    // that subfolder, where this folder's scan goes on.
    std::size_t m_nResume = 0;
    // No folder lies between m_nResume and here: a search for the next
    // folder starts at the later of the two.
    std::size_t m_nNoFolderBefore = 0;

    CVersionGroup* Find(std::string_view strStemName)
    {
        if (m_vecSlots.empty())
            return nullptr;
        const std::size_t nMask = m_vecSlots.size() - 1;
        for (std::size_t i = Hash(strStemName) & nMask;; i = (i + 1) & nMask) {
            const std::uint32_t nSlot = m_vecSlots[i];
            if (nSlot == 0)
                return nullptr;
            CVersionGroup& group = m_vecGroups[nSlot - 1];
            if (group.GetStemName(*m_pListing) == strStemName)
                return &group;
        }
    }

    // A group whose stem Find does not know.
    void Add(const CVersionGroup& group)
    {
        // At most half full, so probe runs stay short.
        if ((m_vecGroups.size() + 1) * 2 > m_vecSlots.size()) {
            m_vecSlots.assign(std::max<std::size_t>(16, m_vecSlots.size() * 2), 0);
            for (std::size_t i = 0; i < m_vecGroups.size(); ++i)
                Insert(i);
        }
        m_vecGroups.push_back(group);
        Insert(m_vecGroups.size() - 1);
    }

    // Puts the groups in byte order of their stems for the deletion passes.
    // Find is not asked again before Clear.
    void SortForPurge()
    {
        const CFolderListing& listing = *m_pListing;
        std::sort(m_vecGroups.begin(), m_vecGroups.end(), [&listing](const CVersionGroup& a, const CVersionGroup& b) {
            return a.GetStemName(listing) < b.GetStemName(listing);
        });
    }

    void Clear()
    {
        m_vecGroups.clear();
        std::fill(m_vecSlots.begin(), m_vecSlots.end(), 0);
        m_nPurged = 0;
    }

private:
    static std::size_t Hash(std::string_view strStemName) { return std::hash<std::string_view>{}(strStemName); }

    void Insert(std::size_t nGroup)
    {
        const std::size_t nMask = m_vecSlots.size() - 1;
        std::size_t i = Hash(m_vecGroups[nGroup].GetStemName(*m_pListing)) & nMask;
        while (m_vecSlots[i] != 0)
            i = (i + 1) & nMask;
        // The listing has fewer than 2^32 entries, and so fewer groups.
        m_vecSlots[i] = static_cast<std::uint32_t>(nGroup + 1);
    }

    std::vector<std::uint32_t> m_vecSlots; // 0: free; otherwise a group's index + 1
};

CFolderPruner::CFolderPruner(CResultsLog& log, CFileSystem& fs, BOOL bDryRun)
    : m_log(log),
      m_pDryRunFs(MakeDryRunFs(fs, bDryRun)),
      m_fs(m_pDryRunFs ? *m_pDryRunFs : fs),
      m_bDryRun(bDryRun)
{
}

CFolderPruner::~CFolderPruner() = default;

BOOL CFolderPruner::PurgeLocation(CFolderListing::CLocationHandle location)
{
    m_setDroppedStems.clear();
    // A stop unwinds every scan with its groups: nothing of theirs is
    // removed or reported.
    BOOL bResult = ScanFolder(m_strPath, m_bSubFolders, std::move(location));
    m_setDroppedStems.clear();
    // Nothing prepared outlives its location (a stop can leave one behind).
    m_prefetch.Cancel();
    return bResult;
}

BOOL CFolderPruner::ScanFolder(std::string strFolder, BOOL bSubFolders, CFolderListing::CLocationHandle location)
{
    return GuardedScan(strFolder, bSubFolders, nullptr, {}, std::move(location));
}

BOOL CFolderPruner::GuardedScan(const std::string& strFolder, BOOL bSubFolders, const CFolderListing* pParent,
                                std::string_view strName, CFolderListing::CLocationHandle location)
{
    // The folder's groups outlive its scan until a failure has dropped them.
    CFolderGroups groups;
    m_vecScans.push_back(&groups);
    struct CPop {
        std::vector<CFolderGroups*>& vecScans;
        ~CPop() { vecScans.pop_back(); }
    } pop{m_vecScans};
    try {
        return DoScanFolder(groups, strFolder, bSubFolders, pParent, strName, std::move(location));
    } catch (const CFileException& e) {
        ReportFileError(strFolder, e);
        DropGroups();
        return false;
    }
}

BOOL CFolderPruner::DoScanFolder(CFolderGroups& groups, const std::string& strFolder, BOOL bSubFolders,
                                 const CFolderListing* pParent, std::string_view strName,
                                 CFolderListing::CLocationHandle location)
{
    if (pParent && m_bOverlapped)
        groups.m_pListing = m_prefetch.Take(*pParent, strName);
    if (!groups.m_pListing)
        groups.m_pListing = pParent ? CFolderListing::ListSubFolder(*pParent, std::string(strName), strFolder)
                                    : CFolderListing::ListLocation(m_fs, strFolder, std::move(location));
    const CFolderListing& listing = *groups.m_pListing;

    CFileScan scan;
    scan.FindFile(groups.m_pListing);
    while (scan.FindNextFile()) {
        if (StopRequested())
            return false;
        if (scan.IsDirectory()) {
            if (!bSubFolders)
                continue;
            std::string strSub = scan.GetFilePath();
            m_log.AddResultLine("checking " + strSub, false);
            ++m_nSubFolders;
            groups.m_nResume = scan.GetIndex() + 1;
            GuardedScan(strSub, bSubFolders, &listing, scan.GetFileName());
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
        // Listings hold fewer than 2^32 entries, and names are shorter still.
        const auto nEntry = static_cast<std::uint32_t>(scan.GetIndex());
        if (CVersionGroup* pGroup = groups.Find(strStemName))
            pGroup->AddVersion(nEntry, nVersion, time);
        else if (m_setDroppedStems.empty() || !m_setDroppedStems.contains(listing.GetFilePath(strStemName)))
            groups.Add(CVersionGroup(nEntry, static_cast<std::uint32_t>(strStemName.size()), nVersion, time));
    }
    scan.Close();

    if (m_bOverlapped && bSubFolders)
        PrefetchNextFolder();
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
    // Every removal counts as it happens: a pass that fails or is stopped
    // later has still removed these files.
    auto pfnOnDeleted = [this](const CFileFind& find) {
        ++m_nFilesDeleted;
        if (m_bDryRun)
            m_log.AddResultLine("Would delete " + find.GetFilePath(), false);
    };
    auto pfnStop = [this] { return StopRequested(); };
    for (CFolderGroups* pGroups : m_vecScans) {
        if (pGroups->m_vecGroups.empty())
            continue;
        pGroups->SortForPurge();
        for (; pGroups->m_nPurged < pGroups->m_vecGroups.size(); ++pGroups->m_nPurged) {
            if (StopRequested())
                return false;
            CVersionGroup& group = pGroups->m_vecGroups[pGroups->m_nPurged];
            std::int64_t nDeleted = 0;
            if (!group.DeleteOldVersions(pGroups->m_pListing, nDeleted, pfnStop, pfnOnDeleted))
                return false; // stopped: the pass gets no line
            m_log.AddResultLine((m_bDryRun ? "Would purge " : "Purged ") + std::to_string(nDeleted) + " files for "
                                    + pGroups->m_pListing->GetFilePath(group.GetStemName(*pGroups->m_pListing))
                                    + " .",
                                false);
        }
        pGroups->Clear();
    }
    return true;
}

void CFolderPruner::PrefetchNextFolder()
{
    // The innermost scan has ended; each scan outside it goes on after the
    // subfolder it is in, so the first folder among their remaining entries,
    // innermost scan first, is the next one entered. The passes about to run
    // remove no folder, so that stays true.
    for (std::size_t nScan = m_vecScans.size() - 1; nScan-- > 0;) {
        CFolderGroups& groups = *m_vecScans[nScan];
        const CFolderListing& listing = *groups.m_pListing;
        std::size_t i = std::max(groups.m_nResume, groups.m_nNoFolderBefore);
        for (; i < listing.GetCount(); ++i) {
            if (listing.GetEntry(i).nType == EEntryType::directory) {
                groups.m_nNoFolderBefore = i;
                const std::string& strName = listing.GetEntry(i).strName;
                m_prefetch.Start(groups.m_pListing, strName, listing.GetFilePath(strName));
                return;
            }
        }
        groups.m_nNoFolderBefore = i;
    }
}

void CFolderPruner::DropGroups()
{
    for (CFolderGroups* pGroups : m_vecScans) {
        for (std::size_t i = pGroups->m_nPurged; i < pGroups->m_vecGroups.size(); ++i)
            m_setDroppedStems.insert(
                pGroups->m_pListing->GetFilePath(pGroups->m_vecGroups[i].GetStemName(*pGroups->m_pListing)));
        pGroups->Clear();
    }
}

void CFolderPruner::ReportFileError(std::string strFolder, const CFileException& e)
{
    m_log.AddErrorLine(FormatFileError(e, strFolder));
}
