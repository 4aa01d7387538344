// The "&Purge" command: runs the folder purger over every row of a location
// list, in row order, and writes the whole record into the results log:
// "Purging <path>", what the purger did, an empty line per location, then the
// bold summary and, when errors occurred, the bold error count.
//
// Each location is classified first: fixed, removable, remote and RAM drives
// are purged; CD-ROMs and every other type are refused with one error line; a
// path without a root or on an unknown drive gets two error lines.
//
// The window and the command line call this same code.
#pragma once

#include <string>
#include <vector>

#include "purge/LocationEntry.h"
#include "platform/Types.h"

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

private:
    void PurgeRow(class CFolderPruner& pruner, const LocationEntry& row);

    CResultsLog& m_log;
    CDriveClassifier& m_classifier;
    CFileSystem& m_fs;
    BOOL m_bDryRun;
};
