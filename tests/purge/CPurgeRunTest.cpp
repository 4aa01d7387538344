#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/CDriveClassifier.h"
#include "platform/CFileSystemWrapper.h"
#include "purge/CPurgeRun.h"
#include "purge/CPurgeRunView.h"
#include "tests/purge/PurgeTestSupport.h"
#include "tests/support/LibraryFolder.h"

namespace {

constexpr CTime T = 1'600'000'000;

// Drive types by path; everything else is fixed. An open folder has the type
// of the path that names the same folder now.
class CFakeClassifier final : public CDriveClassifier {
public:
    UINT GetDriveType(const std::string& strPath) override
    {
        m_asked.push_back(strPath);
        auto it = m_types.find(strPath);
        return it != m_types.end() ? it->second : DRIVE_FIXED;
    }
    UINT GetFolderDriveType(int nFolderFd) override
    {
        struct stat folder {};
        EXPECT_EQ(::fstat(nFolderFd, &folder), 0);
        for (const auto& [strPath, nType] : m_types) {
            struct stat st {};
            if (::stat(strPath.c_str(), &st) == 0 && st.st_dev == folder.st_dev && st.st_ino == folder.st_ino) {
                m_asked.push_back(strPath);
                return nType;
            }
        }
        m_asked.push_back("an open folder");
        return DRIVE_FIXED;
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

// Exchanges the location with a symbolic link to the system's libraries the
// first time the location is opened, just before or just after the open: a
// neighbour who can write the location's parent folder racing the run. It
// removes nothing itself, whatever it is asked.
class CSwappingFileSystem final : public CFileSystemWrapper {
public:
    CSwappingFileSystem(std::string strLocation, std::string strLink, bool bAfterOpen)
        : CFileSystemWrapper(CFileSystem::Default()),
          m_strLocation(std::move(strLocation)),
          m_strLink(std::move(strLink)),
          m_bAfterOpen(bAfterOpen)
    {
    }
    int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd) override
    {
        const bool bSwapNow = nDirFd == AT_FDCWD && m_strLocation == pszName && !m_bSwapped;
        if (bSwapNow && !m_bAfterOpen)
            Swap();
        const int nError = m_target.OpenFolder(nDirFd, pszName, bFollowLink, nFd);
        if (bSwapNow && m_bAfterOpen)
            Swap();
        return nError;
    }
    int RemoveEntry(int, const char*) override { return EPERM; }
    void Swap()
    {
        ASSERT_EQ(::renameat2(AT_FDCWD, m_strLocation.c_str(), AT_FDCWD, m_strLink.c_str(), RENAME_EXCHANGE), 0)
            << std::strerror(errno);
        m_bSwapped = !m_bSwapped;
    }
    bool IsSwapped() const { return m_bSwapped; }

private:
    std::string m_strLocation;
    std::string m_strLink;
    bool m_bAfterOpen;
    bool m_bSwapped = false;
};

} // namespace

// Whatever the location's name means by the time of a check, the folder the
// run judges is the folder it lists: swapped for a link to the libraries
// before the open, the libraries are refused; swapped after it, the folder
// that was opened is purged, and nothing of the libraries is named.
TEST_F(PurgeRunTest, TheFolderJudgedIsTheFolderPurged)
{
    m_tree.File("loc/a.1", T);
    m_tree.File("loc/a.2", T + 1);
    m_tree.Symlink(LibraryFolder(), "swap");
    const std::string strLoc = R("loc");
    const struct {
        bool bAfterOpen;
        std::vector<std::string> lines;
    } cases[] = {
        {false,
         {"Purging " + strLoc, "ERROR: Purging of this location is not allowed.", "",
          "Would delete 0 files from 1 folders.", "1 error(s) reported."}},
        {true,
         {"Purging " + strLoc, "Would delete " + strLoc + "/a.1", "Would purge 1 files for " + strLoc + "/a .", "",
          "Would delete 1 files from 1 folders."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bAfterOpen ? "swapped after the open" : "swapped before the open");
        CSwappingFileSystem fs(strLoc, R("swap"), c.bAfterOpen);
        CDriveClassifier classifier;
        CPurgeRun run(m_log, classifier, fs, true);
        run.Run({{strLoc, 0}});
        ASSERT_TRUE(fs.IsSwapped());
        fs.Swap();
        EXPECT_EQ(Lines(), c.lines);
    }
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"loc/", "loc/a.1", "loc/a.2", "swap"}));
}

namespace {

// Fails the open of one location with an error a real disk gives only rarely.
class CFailingOpenFileSystem final : public CFileSystemWrapper {
public:
    CFailingOpenFileSystem(std::string strPath, int nErrno)
        : CFileSystemWrapper(CFileSystem::Default()), m_strPath(std::move(strPath)), m_nErrno(nErrno)
    {
    }
    int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd) override
    {
        if (nDirFd == AT_FDCWD && m_strPath == pszName)
            return m_nErrno;
        return m_target.OpenFolder(nDirFd, pszName, bFollowLink, nFd);
    }

private:
    std::string m_strPath;
    int m_nErrno;
};

} // namespace

// A location that cannot be opened has nothing to purge; which lines it gets
// is decided by its name: none for a folder that is not there or not a
// folder, the refusal for a place of the system, the two lines for a path
// without a root, and the error line of any other failure to open.
TEST_F(PurgeRunTest, ALocationThatCannotBeOpenedIsJudgedByItsName)
{
    m_tree.File("file");
    m_tree.File("w/a.1", T);
    m_tree.File("w/a.2", T + 1);
    const std::string strUnknown =
        "ERROR: Check that your have fully specified the location (e.g. 'c:\\location') and that it is available.";
    const struct {
        std::string strPath;
        int nOpenErrno; // injected; 0: the real open's answer
        std::vector<std::string> lines;
    } cases[] = {
        {R("gone"), 0, {"Purging " + R("gone"), ""}},
        {R("file"), 0, {"Purging " + R("file"), ""}},
        {"/usr/nonexistent", 0, {"Purging /usr/nonexistent", "ERROR: Purging of this location is not allowed.", ""}},
        {"data", 0, {"Purging data", "ERROR: Unable to check location type.", strUnknown, ""}},
        {R("w"), EMFILE,
         {"Purging " + R("w"),
          "ERROR: 4, 24, 'The permitted number of open files was\texceeded.' checking " + R("w") + " ", ""}},
        {R("w"), EIO, {"Purging " + R("w"), "ERROR: 10, 5, 'There was a hardware error.' checking " + R("w") + " ", ""}},
        {R("w"), EACCES, {"Purging " + R("w"), ""}},
        {"/usr/lib", EMFILE, {"Purging /usr/lib", "ERROR: Purging of this location is not allowed.", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath + " " + std::to_string(c.nOpenErrno));
        CFailingOpenFileSystem fs(c.strPath, c.nOpenErrno);
        CDriveClassifier classifier;
        CResultsLog log;
        CPurgeRun run(log, classifier, c.nOpenErrno != 0 ? static_cast<CFileSystem&>(fs) : CFileSystem::Default());
        run.Run({{c.strPath, 0}});
        std::vector<std::string> lines = LogLines(log);
        lines.pop_back(); // the summary, and the error count when there is one
        if (log.m_nErrors > 0)
            lines.pop_back();
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_TRUE(m_tree.Exists("w/a.1"));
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
