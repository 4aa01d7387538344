// Purges one location after another for a purge run: lists each folder (and,
// when asked, every subfolder below it, never through a symbolic link),
// gathers versioned files into one CVersionGroup per stem, and at the end of
// every folder's scan runs the deletion pass of every pending group, in byte
// order of the stems. Counters add up over all locations of the run.
//
// A failed removal ends the innermost running folder scan: one error line
// names that folder, and every pending group is dropped with its files left
// as they are. Files of a dropped stem met later in the same location form no
// new group: such a group would not know the versions already seen and could
// delete the one that should stay.
//
// A stop flag (see SetStopFlag) is polled before each entry of a scan and
// before each removal. Once it is seen set, nothing more is scanned or
// removed: every scan unwinds, the pending groups are dropped without their
// "Purged" lines, and the files already removed stay counted.
//
// With overlapping on (SetOverlapped), the listing and the statuses of the
// next folder the scan will enter are read on a second thread while the
// deletion passes at the end of a folder's scan run. Only the reading moves:
// the decisions, the removals and the lines of the log, and their order, are
// those of a purge without it.
//
// With bDryRun nothing on disk changes: every removal is assumed to succeed
// and is logged as "Would delete <path>".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CFileSystem.h"
#include "platform/CFolderListing.h"
#include "platform/Types.h"
#include "purge/CListingPrefetch.h"

class CFileException;
class CResultsLog;

class CFolderPruner final {
public:
    explicit CFolderPruner(CResultsLog& log, CFileSystem& fs = CFileSystem::Default(),
                           BOOL bDryRun = false);
    ~CFolderPruner();
    CFolderPruner(const CFolderPruner&) = delete;
    CFolderPruner& operator=(const CFolderPruner&) = delete;

    // Purges m_strPath, with its subfolders when m_bSubFolders, through
    // location: the folder opened from m_strPath for this purge (see
    // CFolderListing::OpenLocation), which the caller has judged. The name is
    // never opened again; m_strPath only begins the paths the log shows.
    // TRUE when the location's own scan completed, FALSE when a file error
    // ended it.
    BOOL PurgeLocation(CFolderListing::CLocationHandle location);

    // The guarded scan of a location folder: DoScanFolder with file errors
    // reported and pending groups dropped.
    BOOL ScanFolder(std::string strFolder, BOOL bSubFolders, CFolderListing::CLocationHandle location);

    // Writes the error line for e caught by the scan of strFolder.
    void ReportFileError(std::string strFolder, const CFileException& e);

    // pnStop is not owned; nullptr for none. It may be set from a signal
    // handler and is only read, with atomic loads.
    void SetStopFlag(const std::atomic<int>* pnStop)
    {
        m_pnStop = pnStop;
        m_prefetch.SetStopFlag(pnStop);
    }
    // Off by default. The file system given to the constructor is then read
    // from two threads at once (see CListingPrefetch).
    void SetOverlapped(BOOL bOverlapped) { m_bOverlapped = bOverlapped; }
    // TRUE once a stop has been seen: the last PurgeLocation ended early.
    BOOL IsStopped() const { return m_bStopped; }

    std::string m_strPath;
    BOOL m_bSubFolders = false;
    // 64 bits: a long run over big trees must not wrap.
    std::uint64_t m_nSubFolders = 0;  // subfolders scanned, all depths, all locations
    std::int64_t m_nFilesDeleted = 0; // every removal, as it happens, failed passes' included

private:
    class CFolderGroups;

    // pParent == nullptr: strFolder is a location, open as location;
    // otherwise the subfolder strName of pParent, whose full path is
    // strFolder, and location is not used.
    BOOL GuardedScan(const std::string& strFolder, BOOL bSubFolders, const CFolderListing* pParent,
                     std::string_view strName, CFolderListing::CLocationHandle location = {});
    BOOL DoScanFolder(CFolderGroups& groups, const std::string& strFolder, BOOL bSubFolders,
                      const CFolderListing* pParent, std::string_view strName,
                      CFolderListing::CLocationHandle location);
    // FALSE when a stop ended the purge.
    BOOL PurgeGroups();
    void DropGroups();
    // Asks the prefetch for the next folder the scans on m_vecScans will
    // enter once the innermost one has ended, if there is one.
    void PrefetchNextFolder();
    // Reads the stop flag; once it has been seen set, the answer stays TRUE.
    BOOL StopRequested();

    CResultsLog& m_log;
    std::unique_ptr<CFileSystem> m_pDryRunFs;
    CFileSystem& m_fs;
    BOOL m_bDryRun;
    // The pending groups of every folder whose scan runs, outermost folder
    // first. A folder's stems all sort before the paths of the subfolder it
    // is scanning (they come from names listed before that subfolder's), so
    // purging the folders in this order and each one's groups in order of
    // their stems purges in byte order of the stems' full paths.
    std::vector<CFolderGroups*> m_vecScans;
    // Full paths of stems, within the current location. Only a file error
    // fills it, so it is looked at only when it is not empty.
    std::set<std::string> m_setDroppedStems;
    const std::atomic<int>* m_pnStop = nullptr;
    BOOL m_bStopped = false;
    BOOL m_bOverlapped = false;
    // Declared last: destroyed first, so its thread is gone before anything
    // it might read.
    CListingPrefetch m_prefetch;
};
