// The "&Purge" command: runs the folder purger over every row of a location
// list, in row order, and writes the whole record into the results log:
// "Purging <path>", what the purger did, an empty line per location, then the
// bold summary and, when errors occurred, the bold error count.
//
// Each location is classified first: fixed, removable, remote and RAM drives
// are purged; CD-ROMs, the system's own folders and every other type are
// refused with one error line; a path without a root or on an unknown drive
// gets two error lines. The location is opened once, before it is judged,
// and the refusal, the drive type and the purge all go by that one open
// folder, never by its name again. A location that cannot be opened is
// judged by its name, which decides its lines only: nothing is purged there.
//
// A stop flag, when set, is polled before each location, before each entry
// of a folder scan and before each removal: once it reads non-zero the run
// removes and scans nothing more, drops the groups still pending, writes
// "Purge stopped before the end." for the location under way and then the
// summary, which counts the files that did go and the locations begun.
//
// The window and the command line call this same code.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/CFolderListing.h"
#include "platform/Types.h"
#include "purge/LocationEntry.h"

class CDriveClassifier;
class CFileSystem;
class CPurgeRunView;
class CResultsLog;

class CPurgeRun final {
public:
    CPurgeRun(CResultsLog& log, CDriveClassifier& classifier, CFileSystem& fs, BOOL bDryRun = false);

    // Clears the log, runs, and returns the message for the final box: the
    // summary, or the error count when errors were reported. pView (may be
    // null) shows the wait cursor meanwhile and the message at the end.
    std::string Run(const std::vector<LocationEntry>& rows, CPurgeRunView* pView = nullptr);

    // pnStop (not owned; nullptr for none) may be set from a signal handler:
    // it is only ever read, with atomic loads, which are async-signal-safe
    // for a lock-free std::atomic<int>.
    void SetStopFlag(const std::atomic<int>* pnStop);

    // On by default: the next folder of a scan is read on a second thread
    // while the previous one's files are removed (see CFolderPruner). The
    // record and the files removed are the same either way; the file system
    // must then take reads from two threads at once.
    void SetOverlapped(BOOL bOverlapped) { m_bOverlapped = bOverlapped; }

private:
    // FALSE when the location was stopped before its end.
    BOOL PurgeRow(class CFolderPruner& pruner, const LocationEntry& row);
    // The drive type the row's location is treated as, DRIVE_SYSTEM_FOLDER
    // for a folder of the system itself.
    UINT JudgeLocation(const std::string& strPath, const CFolderListing::CLocationHandle& location);
    BOOL IsStopRequested() const;

    CResultsLog& m_log;
    CDriveClassifier& m_classifier;
    CFileSystem& m_fs;
    BOOL m_bDryRun;
    BOOL m_bOverlapped = true;
    const std::atomic<int>* m_pnStop = nullptr;
};
