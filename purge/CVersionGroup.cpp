/*
 * For one stem's versions in a folder, keeps the listing indices of the highest-numbered and the
 * newest file, then runs the deletion pass. In that pass a CFileScan walks the stem's pattern and
 * removes each entry DecidePassAction gives up. A group stores indices and a stem length, not
 * names, so the pass must get the listing the indices came from.
 */
#include "purge/CVersionGroup.h"

#include "platform/CFile.h"
#include "purge/CFileScan.h"
#include "purge/PassDecision.h"

CVersionGroup::CVersionGroup(std::uint32_t nEntry, std::uint32_t nStemSize, UINT nVersion, CTime time)
    : m_timeNewest(time),
      m_nHighest(nVersion),
      m_nStemEntry(nEntry),
      m_nStemSize(nStemSize),
      m_nHighestEntry(nEntry),
      m_nNewestEntry(nEntry)
{
}

void CVersionGroup::AddVersion(std::uint32_t nEntry, UINT nVersion, CTime time)
{
    if (nVersion > m_nHighest) {
        m_nHighest = nVersion;
        m_nHighestEntry = nEntry;
    }
    // The highest and the newest may be the same entry, and then only that one file stays.
    if (time > m_timeNewest) {
        m_timeNewest = time;
        m_nNewestEntry = nEntry;
    }
}

std::string_view CVersionGroup::GetStemName(const CFolderListing& listing) const
{
    // The stem is cut from the first versioned file's own name: "notes.txt.7" with a stem size of
    // 9 gives "notes.txt".
    return std::string_view(listing.GetEntry(m_nStemEntry).strName).substr(0, m_nStemSize);
}

BOOL CVersionGroup::DeleteOldVersions(const std::shared_ptr<CFolderListing>& pListing, std::int64_t& nDeleted,
                                      const std::function<BOOL()>& pfnStop,
                                      const std::function<void(const CFileFind&)>& pfnOnDeleted)
{
    // Reset first, so a stop or a thrown removal leaves nDeleted counting only this pass's
    // removals.
    nDeleted = 0;
    // A removal only marks its entry, so these names stay readable while
    // the pass runs.
    const CPassGroup group{GetStemName(*pListing), pListing->GetEntry(m_nHighestEntry).strName,
                           pListing->GetEntry(m_nNewestEntry).strName};

    CFileScan scan;
    scan.FindFile(pListing, group.strStemName);
    while (scan.FindNextFile()) {
        if (DecidePassAction(pListing->GetEntries(), scan.GetIndex(), group) == EPassAction::leave)
            continue;
        // Asked only for entries about to go, so left entries never consult pfnStop.
        if (pfnStop && pfnStop())
            return false;
        CFile::Remove(scan);
        // Counted only once Remove has returned, so a removal that throws is not counted.
        ++nDeleted;
        if (pfnOnDeleted)
            pfnOnDeleted(scan);
    }
    return true;
}
