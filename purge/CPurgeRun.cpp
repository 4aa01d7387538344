#include "purge/CPurgeRun.h"

#include "platform/CDriveClassifier.h"
#include "platform/SystemFolders.h"
#include "purge/CFolderPruner.h"
#include "purge/CPurgeRunView.h"
#include "results/CResultsLog.h"

namespace {

constexpr const char* kStoppedLine = "Purge stopped before the end.";

// Restores the cursor on every way out of a run, exceptions included.
class CWaitCursorGuard final {
public:
    explicit CWaitCursorGuard(CPurgeRunView* pView) : m_pView(pView)
    {
        if (m_pView)
            m_pView->BeginWaitCursor();
    }
    ~CWaitCursorGuard()
    {
        if (m_pView)
            m_pView->EndWaitCursor();
    }
    CWaitCursorGuard(const CWaitCursorGuard&) = delete;
    CWaitCursorGuard& operator=(const CWaitCursorGuard&) = delete;

private:
    CPurgeRunView* m_pView;
};

std::string FormatSummary(BOOL bDryRun, std::int64_t nFiles, std::size_t nFolders, std::uint64_t nSubFolders)
{
    std::string strLine = bDryRun ? "Would delete " : "Deleted ";
    strLine += std::to_string(nFiles) + " files from " + std::to_string(nFolders) + " folders";
    if (nSubFolders > 0)
        strLine += " and " + std::to_string(nSubFolders) + " sub folders";
    strLine += '.';
    return strLine;
}

} // namespace

CPurgeRun::CPurgeRun(CResultsLog& log, CDriveClassifier& classifier, CFileSystem& fs, BOOL bDryRun)
    : m_log(log), m_classifier(classifier), m_fs(fs), m_bDryRun(bDryRun)
{
}

std::string CPurgeRun::Run(const std::vector<LocationEntry>& rows, CPurgeRunView* pView)
{
    CWaitCursorGuard waitCursor(pView);
    CFolderPruner pruner(m_log, m_fs, m_bDryRun);
    m_log.Clear();
    m_log.m_nErrors = 0;

    pruner.SetStopFlag(m_pnStop);
    pruner.SetOverlapped(m_bOverlapped);

    // Only the locations begun count as folders: after a stop the rest of
    // the list was never looked at.
    std::size_t nBegun = 0;
    for (const LocationEntry& row : rows) {
        if (IsStopRequested()) {
            // Stopped between two locations: the record says so all the same.
            m_log.AddResultLine(kStoppedLine, false);
            m_log.AddResultLine("", false);
            break;
        }
        ++nBegun;
        if (!PurgeRow(pruner, row))
            break;
    }

    std::string strMessage =
        FormatSummary(m_bDryRun, pruner.m_nFilesDeleted, nBegun, pruner.m_nSubFolders);
    m_log.AddResultLine(strMessage, true);
    if (m_log.m_nErrors > 0) {
        strMessage = std::to_string(m_log.m_nErrors) + " error(s) reported.";
        m_log.AddResultLine(strMessage, true);
    }
    if (pView)
        pView->ShowMessage(strMessage);
    return strMessage;
}

void CPurgeRun::SetStopFlag(const std::atomic<int>* pnStop)
{
    m_pnStop = pnStop;
}

BOOL CPurgeRun::IsStopRequested() const
{
    return m_pnStop && m_pnStop->load(std::memory_order_acquire) != 0;
}

UINT CPurgeRun::JudgeLocation(const std::string& strPath, const CFolderListing::CLocationHandle& location)
{
    // A UNC name is remote without asking; on Linux it is not an absolute
    // path, so nothing was opened and the purger finds nothing there.
    if (strPath.starts_with("\\\\"))
        return DRIVE_REMOTE;
    // The operating system's own folders are refused whatever drive holds
    // them, however the location reached the list.
    if (location.handle.IsOpen()) {
        if (IsSystemFolder(location.handle.Get()))
            return DRIVE_SYSTEM_FOLDER;
        return m_classifier.GetFolderDriveType(location.handle.Get());
    }
    // Nothing is open, so nothing can be purged whatever the answer: the name
    // only decides which lines the log gets, as it did before the open.
    if (IsSystemLocation(strPath))
        return DRIVE_SYSTEM_FOLDER;
    return m_classifier.GetDriveType(strPath);
}

BOOL CPurgeRun::PurgeRow(CFolderPruner& pruner, const LocationEntry& row)
{
    pruner.m_strPath = row.strPath;
    pruner.m_bSubFolders = row.nCheck == 1;
    m_log.AddResultLine("Purging " + row.strPath, false);

    // The location is opened here, once; the refusal, the drive type and the
    // purge all go by that descriptor. A check by name followed by an open by
    // name would purge whatever the name meant by the time of the open: a
    // folder swapped for a link to the system's libraries, say.
    CFolderListing::CLocationHandle location = CFolderListing::OpenLocation(m_fs, row.strPath);
    switch (JudgeLocation(row.strPath, location)) {
    case DRIVE_UNKNOWN:
    case DRIVE_NO_ROOT_DIR:
        m_log.AddErrorLine("Unable to check location type.");
        m_log.AddErrorLine("Check that your have fully specified the location (e.g. 'c:\\location') "
                           "and that it is available.");
        break;
    case DRIVE_REMOVABLE:
    case DRIVE_FIXED:
    case DRIVE_REMOTE:
    case DRIVE_RAMDISK:
        pruner.PurgeLocation(std::move(location));
        break;
    default:
        m_log.AddErrorLine("Purging of this location is not allowed.");
        break;
    }
    const BOOL bStopped = pruner.IsStopped();
    if (bStopped)
        m_log.AddResultLine(kStoppedLine, false);
    m_log.AddResultLine("", false);
    return !bStopped;
}
