#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CDriveClassifier.h"
#include "platform/CFileSystemWrapper.h"
#include "purge/CPurgeRun.h"
#include "purge/CPurgeRunView.h"
#include "tests/purge/PurgeTestSupport.h"

namespace {

constexpr CTime T = 1'600'000'000;

// Drive types by path; everything else is fixed.
class CFakeClassifier final : public CDriveClassifier {
public:
    UINT GetDriveType(const std::string& strPath) override
    {
        m_asked.push_back(strPath);
        auto it = m_types.find(strPath);
        return it != m_types.end() ? it->second : DRIVE_FIXED;
    }
    std::map<std::string, UINT> m_types;
    std::vector<std::string> m_asked;
};

class CRecordingView final : public CPurgeRunView {
public:
    void BeginWaitCursor() override { m_events.push_back("wait"); }
    void EndWaitCursor() override { m_events.push_back("done"); }
    void ShowMessage(const std::string& strMessage) override { m_events.push_back("box " + strMessage); }
    std::vector<std::string> m_events;
};

} // namespace

class PurgeRunTest : public PurgeTest {
protected:
    std::string Run(const std::vector<LocationEntry>& rows, CPurgeRunView* pView = nullptr, BOOL bDryRun = false)
    {
        CPurgeRun run(m_log, m_classifier, CFileSystem::Default(), bDryRun);
        return run.Run(rows, pView);
    }
    CFakeClassifier m_classifier;
};

TEST_F(PurgeRunTest, EmptyListWritesOnlyTheSummary)
{
    CRecordingView view;
    EXPECT_EQ(Run({}, &view), "Deleted 0 files from 0 folders.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Deleted 0 files from 0 folders."}));
    EXPECT_TRUE(m_log.GetFormatAt(0).bBold);
    EXPECT_EQ(view.m_events,
              (std::vector<std::string>{"wait", "box Deleted 0 files from 0 folders.", "done"}));
}

// A purged location and a CD-ROM, as the window's run shows them.
TEST_F(PurgeRunTest, RefusedDriveCountsAsAFolderAndAnError)
{
    m_tree.File("w/a.1", T);
    m_tree.File("w/a.2", T + 1);
    m_tree.File("cd/a.1", T);
    m_tree.File("cd/a.2", T + 1);
    m_classifier.m_types[R("cd")] = DRIVE_CDROM;
    m_classifier.m_types[R("proc")] = DRIVE_PSEUDO;

    CRecordingView view;
    const std::string strMessage =
        Run({{R("cd"), 1}, {R("proc"), 0}, {R("w"), 0}}, &view);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Purging " + R("cd"),
                           "ERROR: Purging of this location is not allowed.",
                           "",
                           "Purging " + R("proc"),
                           "ERROR: Purging of this location is not allowed.",
                           "",
                           "Purging " + R("w"),
                           "Purged 1 files for " + R("w/a") + " .",
                           "",
                           "Deleted 1 files from 3 folders.",
                           "2 error(s) reported.",
                       }));
    EXPECT_EQ(strMessage, "2 error(s) reported.");
    EXPECT_EQ(view.m_events.at(1), "box 2 error(s) reported.");
    EXPECT_EQ(m_log.m_nErrors, 2u);
    EXPECT_TRUE(m_tree.Exists("cd/a.1"));
    EXPECT_FALSE(m_tree.Exists("w/a.1"));
    // Both summary lines are bold, the lines before them are not.
    const std::size_t nSummary = m_log.GetText().find("Deleted");
    EXPECT_TRUE(m_log.GetFormatAt(nSummary).bBold);
    EXPECT_TRUE(m_log.GetFormatAt(m_log.GetText().find("2 error(s)")).bBold);
    EXPECT_FALSE(m_log.GetFormatAt(m_log.GetText().find("Purged")).bBold);
}

TEST_F(PurgeRunTest, UnknownOrRootlessLocationsGetTwoErrorLines)
{
    m_tree.File("data/a.1", T);
    m_tree.File("data/a.2", T + 1);
    m_classifier.m_types["data"] = DRIVE_NO_ROOT_DIR;
    m_classifier.m_types[R("gone")] = DRIVE_UNKNOWN;
    Run({{"data", 1}, {R("gone"), 0}});
    const std::vector<std::string> expected = {
        "Purging data",
        "ERROR: Unable to check location type.",
        "ERROR: Check that your have fully specified the location (e.g. 'c:\\location') and that it is available.",
        "",
        "Purging " + R("gone"),
        "ERROR: Unable to check location type.",
        "ERROR: Check that your have fully specified the location (e.g. 'c:\\location') and that it is available.",
        "",
        "Deleted 0 files from 2 folders.",
        "4 error(s) reported.",
    };
    EXPECT_EQ(Lines(), expected);
    EXPECT_TRUE(m_tree.Exists("data/a.1"));
}

TEST_F(PurgeRunTest, RealClassifierRefusesARelativeLocation)
{
    CDriveClassifier classifier;
    CPurgeRun run(m_log, classifier, CFileSystem::Default());
    run.Run({{"data", 0}});
    EXPECT_EQ(m_log.m_nErrors, 2u);
}

TEST_F(PurgeRunTest, UncLocationIsRemoteWithoutAskingAndFindsNothing)
{
    Run({{"\\\\server\\share\\folder", 1}});
    EXPECT_TRUE(m_classifier.m_asked.empty());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Purging \\\\server\\share\\folder", "",
                                                 "Deleted 0 files from 1 folders."}));
}

TEST_F(PurgeRunTest, OnlyCheckStateOneIncludesSubfoldersAndCountersAddUp)
{
    for (const char* psz : {"one/a.1", "one/s/b.1", "two/s/c.1", "zero/s/d.1"})
        m_tree.File(psz, T);
    for (const char* psz : {"one/a.2", "one/s/b.2", "two/s/c.2", "zero/s/d.2"})
        m_tree.File(psz, T + 1);
    EXPECT_EQ(Run({{R("one"), 1}, {R("two"), 2}, {R("zero"), 0}}),
              "Deleted 2 files from 3 folders and 1 sub folders.");
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"one/", "one/a.2", "one/s/", "one/s/b.2", "two/", "two/s/",
                                                    "two/s/c.1", "two/s/c.2", "zero/", "zero/s/", "zero/s/d.1",
                                                    "zero/s/d.2"}));
}

TEST_F(PurgeRunTest, CheckedRowsWithoutSubfoldersUseTheShortSummary)
{
    m_tree.Dir("w");
    EXPECT_EQ(Run({{R("w"), 1}}), "Deleted 0 files from 1 folders.");
}

TEST_F(PurgeRunTest, SecondRunStartsAfresh)
{
    m_tree.File("a.1", T, 0444);
    m_tree.File("a.2", T + 1);
    Run({{R(), 0}});
    EXPECT_EQ(m_log.m_nErrors, 1u);
    ::chmod(R("a.1").c_str(), 0644);
    EXPECT_EQ(Run({{R(), 0}}), "Deleted 1 files from 1 folders.");
    EXPECT_EQ(m_log.m_nErrors, 0u);
    EXPECT_EQ(Lines().front(), "Purging " + R());
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2"}));
}

// The summary counts what a failed pass removed before it failed, although
// that pass gets no "Purged" line.
TEST_F(PurgeRunTest, FilesRemovedBeforeAFailureAreCounted)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T);
    m_tree.File("a.3", T, 0444);
    m_tree.File("a.4", T + 1);
    EXPECT_EQ(Run({{R(), 0}}), "1 error(s) reported.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Purging " + R(),
                           "ERROR: 5, 13, 'The file could not be accessed.' checking " + R() + " ",
                           "",
                           "Deleted 2 files from 1 folders.",
                           "1 error(s) reported.",
                       }));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.3", "a.4"}));
}

TEST_F(PurgeRunTest, DryRunUsesItsOwnSummary)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    m_tree.File("s/b.1", T);
    EXPECT_EQ(Run({{R(), 1}}, nullptr, true), "Would delete 1 files from 1 folders and 1 sub folders.");
    EXPECT_TRUE(m_tree.Exists("a.1"));
}

// However a location reached the list, the system's own folders are refused:
// shared libraries there carry exactly the names a purge deletes.
TEST_F(PurgeRunTest, SystemFoldersAreRefusedEvenThroughALink)
{
    m_tree.Symlink("/usr/lib", "lib-link");
    m_tree.File("w/a.1", T);
    m_tree.File("w/a.2", T + 1);
    CDriveClassifier classifier;
    CPurgeRun run(m_log, classifier, CFileSystem::Default(), true);
    run.Run({{"/", 1}, {"/usr/lib", 1}, {R("lib-link"), 0}, {R("w"), 0}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Purging /",
                           "ERROR: Purging of this location is not allowed.",
                           "",
                           "Purging /usr/lib",
                           "ERROR: Purging of this location is not allowed.",
                           "",
                           "Purging " + R("lib-link"),
                           "ERROR: Purging of this location is not allowed.",
                           "",
                           "Purging " + R("w"),
                           "Would delete " + R("w/a.1"),
                           "Would purge 1 files for " + R("w/a") + " .",
                           "",
                           "Would delete 1 files from 4 folders.",
                           "3 error(s) reported.",
                       }));
}

namespace {

// Requests a stop, as a signal handler would, right after the k-th removal,
// or as soon as the listing of the folder named pszStopAtRead is read.
class CStoppingFileSystem final : public CFileSystemWrapper {
public:
    explicit CStoppingFileSystem(int nStopAfter) : CFileSystemWrapper(CFileSystem::Default()), m_nStopAfter(nStopAfter)
    {
    }
    int RemoveEntry(int nDirFd, const char* pszName) override
    {
        const int nError = m_target.RemoveEntry(nDirFd, pszName);
        if (nError == 0 && ++m_nRemoved == m_nStopAfter)
            m_nStop.store(1, std::memory_order_relaxed);
        return nError;
    }
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override
    {
        const int nError = m_target.ReadFolder(nFd, entries);
        if (++m_nReads == m_nStopAtRead)
            m_nStop.store(1, std::memory_order_relaxed);
        return nError;
    }
    std::atomic<int> m_nStop{0};
    int m_nStopAtRead = 0;

private:
    int m_nStopAfter;
    int m_nRemoved = 0;
    std::atomic<int> m_nReads{0}; // also bumped by the thread reading ahead
};

std::size_t CountOpenDescriptors()
{
    std::size_t nCount = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++nCount;
    return nCount;
}

} // namespace

// A stop ends the run at the next removal: nothing more goes, the pass that
// was under way and the groups still pending get no "Purged" line, what did
// go is counted, and the next location is never begun.
TEST_F(PurgeRunTest, StopAfterTheKthRemovalEndsTheRunThere)
{
    const struct {
        int nStopAfter;
        std::vector<std::string> purged; // "Purged" lines written before the stop
    } cases[] = {
        {1, {}},                    // inside the first pass
        {2, {"2 a"}},               // the first pass had nothing more to remove
        {3, {"2 a"}},               // inside the subfolder's group, pending at its scan's end
        {5, {"2 a", "2 one/m/b"}},  // inside the last group, after the subfolder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nStopAfter);
        CTempTree tree;
        for (const char* psz : {"one/a.1", "one/m/b.1", "one/z.1", "two/c.1"})
            tree.File(psz, T);
        for (const char* psz : {"one/a.2", "one/m/b.2", "one/z.2", "two/c.2"})
            tree.File(psz, T + 1);
        for (const char* psz : {"one/a.3", "one/m/b.3", "one/z.3"})
            tree.File(psz, T + 2);
        const std::set<std::string> before = tree.List();

        CStoppingFileSystem fs(c.nStopAfter);
        CResultsLog log;
        CPurgeRun run(log, m_classifier, fs);
        run.SetStopFlag(&fs.m_nStop);
        const std::string strMessage = run.Run({{tree.Path("one"), 1}, {tree.Path("two"), 1}});

        std::vector<std::string> expected = {"Purging " + tree.Path("one"), "checking " + tree.Path("one/m")};
        for (const std::string& strPurged : c.purged)
            expected.push_back("Purged " + strPurged.substr(0, 1) + " files for "
                               + tree.Path(strPurged == "2 a" ? "one/a" : "one/m/b") + " .");
        const std::string strSummary =
            "Deleted " + std::to_string(c.nStopAfter) + " files from 1 folders and 1 sub folders.";
        for (const std::string& strLine : {std::string("Purge stopped before the end."), std::string(), strSummary})
            expected.push_back(strLine);
        EXPECT_EQ(LogLines(log), expected);
        EXPECT_EQ(strMessage, strSummary);
        EXPECT_EQ(log.m_nErrors, 0u);
        // The stop line is plain, like every line but the summary.
        EXPECT_FALSE(log.GetFormatAt(log.GetText().find("Purge stopped")).bBold);

        const std::set<std::string> after = tree.List();
        EXPECT_EQ(before.size() - after.size(), static_cast<std::size_t>(c.nStopAfter));
        EXPECT_TRUE(tree.Exists("two/c.1"));
    }
}

// A stop met by the scan of a subfolder ends every scan above it too: no
// entry after it is looked at, no pending group is purged, and every folder
// opened on the way is closed again.
TEST_F(PurgeRunTest, StopDuringAScanUnwindsEveryLevel)
{
    for (const char* psz : {"a.1", "m/b.1", "m/deep/c.1", "z.1"})
        m_tree.File(psz, T);
    for (const char* psz : {"a.2", "m/b.2", "m/deep/c.2", "z.2"})
        m_tree.File(psz, T + 1);
    const std::set<std::string> before = m_tree.List();
    const std::size_t nDescriptors = CountOpenDescriptors();

    CStoppingFileSystem fs(0);
    fs.m_nStopAtRead = 2; // the listing of "m"
    CPurgeRun run(m_log, m_classifier, fs);
    run.SetStopFlag(&fs.m_nStop);
    EXPECT_EQ(run.Run({{R(), 1}, {R("m"), 1}}), "Deleted 0 files from 1 folders and 1 sub folders.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Purging " + R(), "checking " + R("m"),
                                                 "Purge stopped before the end.", "",
                                                 "Deleted 0 files from 1 folders and 1 sub folders."}));
    EXPECT_EQ(m_tree.List(), before);
    EXPECT_EQ(CountOpenDescriptors(), nDescriptors);
}

TEST_F(PurgeRunTest, StopBeforeTheFirstLocationBeginsNone)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    std::atomic<int> nStop{1};
    CPurgeRun run(m_log, m_classifier, CFileSystem::Default());
    run.SetStopFlag(&nStop);
    EXPECT_EQ(run.Run({{R(), 0}}), "Deleted 0 files from 0 folders.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Purge stopped before the end.", "",
                                                 "Deleted 0 files from 0 folders."}));
    EXPECT_TRUE(m_tree.Exists("a.1"));
}
