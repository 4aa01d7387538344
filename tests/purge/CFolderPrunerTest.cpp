#include <algorithm>
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/CFileSystemWrapper.h"
#include "tests/purge/PurgeTestSupport.h"

namespace {

constexpr CTime T = 1'600'000'000;

struct CTestFile {
    std::string strName;
    CTime mtime;
};

struct CRuleCase {
    const char* pszWhat;
    std::vector<CTestFile> files;
    std::set<std::string> remaining;
    std::vector<std::string> purgedLines; // relative stems and counts, "<n> <stem>"
};

// Fails the wrapped removal of one name after that name has been made to
// vanish, or with a chosen errno.
class CFaultyFileSystem final : public CFileSystemWrapper {
public:
    CFaultyFileSystem(std::string strName, int nErrno, bool bVanish = false)
        : CFileSystemWrapper(CFileSystem::Default()), m_strName(std::move(strName)), m_nErrno(nErrno),
          m_bVanish(bVanish)
    {
    }
    int RemoveEntry(int nDirFd, const char* pszName) override
    {
        if (m_strName != pszName)
            return m_target.RemoveEntry(nDirFd, pszName);
        if (m_bVanish) {
            ::unlinkat(nDirFd, pszName, 0);
            return m_target.RemoveEntry(nDirFd, pszName);
        }
        return m_nErrno;
    }
    int StatEntry(int nDirFd, const char* pszName, struct stat& st) override
    {
        return m_target.StatEntry(nDirFd, pszName, st);
    }
    int OpenFolder(int nDirFd, const char* pszName, bool bFollowLink, int& nFd) override
    {
        if (m_nOpenErrno != 0 && m_strName == pszName)
            return m_nOpenErrno;
        const int nError = m_target.OpenFolder(nDirFd, pszName, bFollowLink, nFd);
        if (nError == 0 && m_strName == pszName)
            m_nNamedFd = nFd;
        return nError;
    }
    // Reads the named folder's entries, then fails with m_nReadErrno.
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override
    {
        const int nError = m_target.ReadFolder(nFd, entries);
        return m_nReadErrno != 0 && nFd == m_nNamedFd ? m_nReadErrno : nError;
    }
    int m_nOpenErrno = 0;
    int m_nReadErrno = 0;

private:
    std::string m_strName;
    int m_nErrno;
    bool m_bVanish;
    int m_nNamedFd = -1;
};

} // namespace

// Each case is one folder, purged without subfolders. The exact set of files
// left catches a rule that deletes one file too many.
TEST_F(PurgeTest, DeletionRules)
{
    const std::vector<CRuleCase> cases = {
        {"numbered in order", {{"a.1", T}, {"a.2", T + 1}, {"a.3", T + 2}}, {"a.3"}, {"2 a"}},
        {"old number written last", {{"a.1", T + 2}, {"a.2", T}, {"a.3", T + 1}}, {"a.1", "a.3"}, {"1 a"}},
        {"same second: first listed is newest", {{"a.1", T}, {"a.2", T}, {"a.3", T}}, {"a.1", "a.3"}, {"1 a"}},
        {"equal numbers: first listed is highest", {{"a.07", T + 1}, {"a.7", T}}, {"a.07"}, {"1 a"}},
        {"equal numbers, later one newer", {{"a.07", T}, {"a.7", T + 1}}, {"a.07", "a.7"}, {"0 a"}},
        {"unversioned match goes", {{"a.7", T}, {"a.txt", T + 9}}, {"a.7"}, {"1 a"}},
        {"single version", {{"a.7", T}}, {"a.7"}, {"0 a"}},
        {"zero is not a version", {{"a.0", T}, {"b.txt", T}}, {"a.0", "b.txt"}, {}},
        {"zero beside a version goes", {{"a.0", T + 5}, {"a.1", T}}, {"a.1"}, {"1 a"}},
        {"minus one outranks all", {{"a.-1", T}, {"a.5", T + 1}, {"a.99", T + 2}}, {"a.-1", "a.99"}, {"1 a"}},
        {"digits then text", {{"a.3", T + 1}, {"a.5x", T}}, {"a.3", "a.5x"}, {"0 a"}},
        {"multiple extensions", {{"model.abc.1", T}, {"model.abc.2", T + 1}, {"model.xyz.3", T}},
         {"model.abc.2", "model.xyz.3"}, {"1 model.abc", "0 model.xyz"}},
        {"nested stems keep their own files",
         {{"model.1", T}, {"model.2", T + 1}, {"model.abc.1", T + 2}, {"model.abc.2", T + 3}, {"model.txt", T}},
         {"model.2", "model.abc.2"}, {"2 model", "1 model.abc"}},
        {"a later pass skips what an earlier one removed",
         {{"model.1", T}, {"model.2", T + 1}, {"model.abc.1", T}, {"model.abc.2", T + 1}, {"model.abc.txt", T}},
         {"model.2", "model.abc.2"}, {"2 model", "1 model.abc"}},
        {"bare stem stays", {{"model.abc", T + 9}, {"model.abc.1", T}, {"model.abc.2", T + 1}},
         {"model.abc", "model.abc.2"}, {"1 model.abc"}},
        {"bare stem of another group stays",
         {{"drawing.1", T}, {"drawing.dwg", T + 9}, {"drawing.dwg.1", T}, {"drawing.dwg.2", T + 1}},
         {"drawing.1", "drawing.dwg", "drawing.dwg.2"}, {"0 drawing", "1 drawing.dwg"}},
        {"letter case makes two stems", {{"Report.1", T + 5}, {"report.2", T}, {"report.3", T + 1}},
         {"Report.1", "report.3"}, {"0 Report", "1 report"}},
        {"other names untouched", {{"a.1", T}, {"a.2", T + 1}, {"ab.1x", T}, {"a-1", T}, {"A.1", T}},
         {"A.1", "a-1", "a.2", "ab.1x"}, {"0 A", "1 a", "0 ab"}},
        {"hidden names are not versions", {{".1", T}, {".2", T + 1}, {".bashrc", T}}, {".1", ".2", ".bashrc"}, {}},
        {"a star is a letter", {{"*.1", T}, {"*.2", T + 1}, {"keep.txt", T}}, {"*.2", "keep.txt"}, {"1 *"}},
        {"spaces, dashes, newlines, raw bytes",
         {{"my file.1", T}, {"my file.2", T + 1}, {"-x.1", T}, {"-x.2", T + 1}, {"new\nline.1", T},
          {"new\nline.2", T + 1}, {"\xff\xfe.1", T}, {"\xff\xfe.2", T + 1}},
         {"my file.2", "-x.2", "new\nline.2", "\xff\xfe.2"}, {"1 -x", "1 my file", "1 new\nline", "1 \xff\xfe"}},
    };
    for (const CRuleCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CTempTree tree;
        for (const CTestFile& file : c.files)
            tree.File(file.strName, file.mtime);
        CResultsLog log;
        CFolderPruner pruner(log);
        pruner.m_strPath = tree.Root();
        EXPECT_TRUE(PurgeOpened(pruner));
        EXPECT_EQ(tree.List(), c.remaining);

        std::vector<std::string> expected;
        std::int64_t nTotal = 0;
        for (const std::string& strPurged : c.purgedLines) {
            std::size_t nBlank = strPurged.find(' ');
            expected.push_back("Purged " + strPurged.substr(0, nBlank) + " files for "
                               + tree.Path(strPurged.substr(nBlank + 1)) + " .");
            nTotal += std::stoi(strPurged.substr(0, nBlank));
        }
        EXPECT_EQ(LogLines(log), expected);
        EXPECT_EQ(pruner.m_nFilesDeleted, nTotal);
        EXPECT_EQ(pruner.m_nFilesDeleted + c.remaining.size(), c.files.size());
    }
}

TEST_F(PurgeTest, SymbolicLinksAreEntriesNeverFollowed)
{
    CTempTree outside;
    outside.File("a.1", T);
    outside.File("z.1", T);
    outside.File("z.2", T + 1);
    m_tree.Symlink(outside.Path("a.1"), "a.1"); // an old version that is a link
    m_tree.File("a.2", T + 1);
    m_tree.Symlink(outside.Root(), "out");     // a folder outside the location
    m_tree.Symlink(R(), "sub/loop");           // a loop back to the location
    m_tree.File("sub/b.1", T);

    Purge(R(), true);
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "out", "sub/", "sub/b.1", "sub/loop"}));
    EXPECT_EQ(outside.List(), (std::set<std::string>{"a.1", "z.1", "z.2"}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"checking " + R("sub"), "Purged 1 files for " + R("a") + " .",
                                                 "Purged 0 files for " + R("sub/b") + " ."}));
    EXPECT_EQ(m_nSubFolders, 1u);
}

// The walk of a location with subfolders: one "checking" line and one count
// per folder at any depth, and a subfolder's scan ending also purges the
// groups the enclosing scans have gathered so far.
TEST_F(PurgeTest, SubfoldersArePurgedAsTheyAreMet)
{
    for (const char* psz : {"a.1", "m/b.1", "m/deep/c.1", "z.1"})
        m_tree.File(psz, T);
    for (const char* psz : {"a.2", "m/b.2", "m/deep/c.2", "z.2"})
        m_tree.File(psz, T + 1);

    EXPECT_TRUE(Purge(R(), true));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "checking " + R("m"),
                           "checking " + R("m/deep"),
                           "Purged 1 files for " + R("a") + " .",
                           "Purged 1 files for " + R("m/b") + " .",
                           "Purged 1 files for " + R("m/deep/c") + " .",
                           "Purged 1 files for " + R("z") + " .",
                       }));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "m/", "m/b.2", "m/deep/", "m/deep/c.2", "z.2"}));
    EXPECT_EQ(m_nSubFolders, 2u);
    EXPECT_EQ(m_nFilesDeleted, 4);
}

TEST_F(PurgeTest, WithoutSubfoldersDirectoriesAreSkipped)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    m_tree.File("m/b.1", T);
    m_tree.File("m/b.2", T + 1);
    Purge(R() + "/", false);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Purged 1 files for " + R("a") + " ."}));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "m/", "m/b.1", "m/b.2"}));
    EXPECT_EQ(m_nSubFolders, 0u);
}

TEST_F(PurgeTest, MissingAndUnreadableFoldersAreSilent)
{
    EXPECT_TRUE(Purge(R("missing"), true));
    EXPECT_TRUE(Purge("relative/folder", true));
    EXPECT_TRUE(Lines().empty());

    // Missing, not readable, not a folder (ELOOP: a subfolder swapped for a
    // link, which is never entered), whether opening or reading says so.
    for (const int nErrno : {EACCES, EPERM, ENOENT, ENOTDIR, ELOOP}) {
        for (const bool bAtRead : {false, true}) {
            SCOPED_TRACE(std::to_string(nErrno) + (bAtRead ? " reading" : " opening"));
            CTempTree tree;
            tree.File("locked/a.1", T);
            tree.File("locked/a.2", T + 1);
            CFaultyFileSystem fs("locked", 0);
            (bAtRead ? fs.m_nReadErrno : fs.m_nOpenErrno) = nErrno;
            CResultsLog log;
            CFolderPruner pruner(log, fs);
            pruner.m_strPath = tree.Root();
            pruner.m_bSubFolders = true;
            EXPECT_TRUE(PurgeOpened(pruner, fs));
            EXPECT_EQ(log.m_nErrors, 0u);
            // A listing cut short by a silent reason still serves what it read.
            EXPECT_EQ(tree.Exists("locked/a.1"), !bAtRead);
        }
    }
}

// Any other reason a folder cannot be listed is a failure of that folder's
// scan: its error line, its count, the pending groups dropped, and nothing
// of the folder touched, not even the entries read before the failure.
TEST_F(PurgeTest, FolderThatFailsToListForAnyOtherReasonIsAnError)
{
    const struct {
        int nErrno;
        bool bAtRead;
        const char* pszCause;
    } cases[] = {
        {EMFILE, false, "4, 24, 'The permitted number of open files was\texceeded.'"},
        {ENFILE, false, "4, 23, 'The permitted number of open files was\texceeded.'"},
        {ENOMEM, false, "1, 12, 'An unspecified error occurred.'"},
        {EIO, true, "10, 5, 'There was a hardware error.'"},
        {EMFILE, true, "4, 24, 'The permitted number of open files was\texceeded.'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nErrno) + (c.bAtRead ? " reading" : " opening"));
        CTempTree tree;
        for (const char* psz : {"a.1", "m/b.1", "z.1"})
            tree.File(psz, T);
        for (const char* psz : {"a.2", "m/b.2", "z.2"})
            tree.File(psz, T + 1);
        CFaultyFileSystem fs("m", 0);
        (c.bAtRead ? fs.m_nReadErrno : fs.m_nOpenErrno) = c.nErrno;
        CResultsLog log;
        CFolderPruner pruner(log, fs);
        pruner.m_strPath = tree.Root();
        pruner.m_bSubFolders = true;
        EXPECT_TRUE(PurgeOpened(pruner, fs));
        EXPECT_EQ(LogLines(log), (std::vector<std::string>{
                                     "checking " + tree.Path("m"),
                                     "ERROR: " + std::string(c.pszCause) + " checking " + tree.Path("m") + " ",
                                     "Purged 1 files for " + tree.Path("z") + " .",
                                 }));
        EXPECT_EQ(log.m_nErrors, 1u);
        EXPECT_EQ(tree.List(), (std::set<std::string>{"a.1", "a.2", "m/", "m/b.1", "m/b.2", "z.2"}));
    }
}

// The same on a real disk: a walk deeper than the descriptors a process may
// hold open reports where it ran out instead of passing over the rest.
TEST_F(PurgeTest, RunningOutOfDescriptorsIsReported)
{
    std::string strDeep;
    for (int i = 0; i < 64; ++i)
        strDeep += "d/";
    m_tree.File(strDeep + "a.1", T);
    m_tree.File(strDeep + "a.2", T + 1);

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    struct CLimitGuard {
        const struct rlimit& saved;
        ~CLimitGuard() { ::setrlimit(RLIMIT_NOFILE, &saved); }
    } guard{saved};
    int nHighest = ::open("/dev/null", O_RDONLY | O_CLOEXEC); // the lowest free descriptor
    ASSERT_GE(nHighest, 0);
    ::close(nHighest);
    struct rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(nHighest) + 24;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    const BOOL bResult = Purge(R(), true);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    EXPECT_TRUE(bResult);
    EXPECT_EQ(m_log.m_nErrors, 1u);
    const std::string strError = "ERROR: 4, 24, 'The permitted number of open files was\texceeded.' checking ";
    const std::vector<std::string> lines = Lines();
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& s) { return s.starts_with(strError); });
    ASSERT_NE(it, lines.end());
    EXPECT_TRUE(it->starts_with(strError + R("d/d/")));
    EXPECT_TRUE(m_tree.Exists(strDeep + "a.1"));
}

TEST_F(PurgeTest, UnreadableSubfolderOnDisk)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder; the injected EACCES above covers this";
    m_tree.File("locked/a.1", T);
    m_tree.File("locked/a.2", T + 1);
    ::chmod(R("locked").c_str(), 0);
    EXPECT_TRUE(Purge(R(), true));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"checking " + R("locked")}));
}

// A failed removal ends the scan it happened in: one error line naming that
// folder, every pending group dropped, the enclosing scan going on.
TEST_F(PurgeTest, ReadOnlyOldVersionEndsOnlyTheInnermostScan)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    m_tree.File("m/b.1", T, 0444);
    m_tree.File("m/b.2", T + 1);
    m_tree.File("m/c.1", T);
    m_tree.File("m/c.2", T + 1);
    m_tree.File("z.1", T);
    m_tree.File("z.2", T + 1);

    EXPECT_TRUE(Purge(R(), true));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "checking " + R("m"),
                           "Purged 1 files for " + R("a") + " .",
                           "ERROR: 5, 13, 'The file could not be accessed.' checking " + R("m") + " ",
                           "Purged 1 files for " + R("z") + " .",
                       }));
    EXPECT_EQ(m_tree.List(),
              (std::set<std::string>{"a.2", "m/", "m/b.1", "m/b.2", "m/c.1", "m/c.2", "z.2"}));
    EXPECT_EQ(m_log.m_nErrors, 1u);
    EXPECT_EQ(m_nFilesDeleted, 2);
}

TEST_F(PurgeTest, FailureInAParentsGroupNamesTheSubfolderAndDropsEverything)
{
    m_tree.File("a.1", T, 0444);
    m_tree.File("a.2", T + 1);
    m_tree.File("m/b.1", T);
    m_tree.File("m/b.2", T + 1);
    EXPECT_TRUE(Purge(R() + "/", true)); // the location's own scan went on
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "checking " + R("m"),
                           "ERROR: 5, 13, 'The file could not be accessed.' checking " + R("m") + " ",
                       }));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.1", "a.2", "m/", "m/b.1", "m/b.2"}));
}

TEST_F(PurgeTest, LocationErrorNamesTheLocationAsGiven)
{
    m_tree.File("a.1", T, 0444);
    m_tree.File("a.2", T + 1);
    m_tree.File("a.3", T + 2);
    EXPECT_FALSE(Purge(R() + "/", false));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ERROR: 5, 13, 'The file could not be accessed.' checking "
                                                 + R() + "/ "}));
    EXPECT_EQ(m_nFilesDeleted, 0); // the failed group's count is not added
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.1", "a.2", "a.3"}));
}

TEST_F(PurgeTest, DirectoryMatchingAPatternIsNeverRemoved)
{
    m_tree.File("report.1", T);
    m_tree.File("report.2", T + 1);
    m_tree.File("report.old/inner.1", T);
    EXPECT_FALSE(Purge(R(), false));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ERROR: 5, 21, 'The file could not be accessed.' checking "
                                                 + R() + " "}));
    EXPECT_EQ(m_tree.List(),
              (std::set<std::string>{"report.2", "report.old/", "report.old/inner.1"}));
}

// A subfolder listed among a stem's files ends that stem's pass with an
// error; files of the stem listed after it were never weighed, so they and
// the versions already kept must survive the rest of the scan.
TEST_F(PurgeTest, StemInterruptedByASubfolderKeepsItsVersions)
{
    m_tree.File("a.1", T);
    m_tree.File("a.10", T + 1); // highest
    m_tree.File("a.1x/b.1", T);
    m_tree.File("a.2", T + 5); // newest, listed after the subfolder
    EXPECT_TRUE(Purge(R(), true));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "checking " + R("a.1x"),
                           "ERROR: 5, 21, 'The file could not be accessed.' checking " + R("a.1x") + " ",
                       }));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.10", "a.1x/", "a.1x/b.1", "a.2"}));
}

TEST_F(PurgeTest, InjectedRemovalFailuresGiveTheirCauses)
{
    const struct {
        int nErrno;
        const char* pszCause;
    } cases[] = {{EBUSY, "11, 16, 'SHARE.EXE was not loaded, or a shared region was locked.'"},
                 {EIO, "10, 5, 'There was a hardware error.'"},
                 {ENOSPC, "13, 28, 'The disk is full.'"},
                 {EMFILE, "4, 24, 'The permitted number of open files was\texceeded.'"},
                 {EXDEV, "1, 18, 'An unspecified error occurred.'"}};
    for (const auto& c : cases) {
        CTempTree tree;
        tree.File("a.1", T);
        tree.File("a.2", T + 1);
        tree.File("a.3", T + 2);
        CResultsLog log;
        CFaultyFileSystem fs("a.2", c.nErrno);
        CFolderPruner pruner(log, fs);
        pruner.m_strPath = tree.Root();
        EXPECT_FALSE(PurgeOpened(pruner, fs));
        EXPECT_EQ(LogLines(log),
                  (std::vector<std::string>{"ERROR: " + std::string(c.pszCause) + " checking " + tree.Root() + " "}));
        // a.1 went before the failure: it stays gone and counted.
        EXPECT_EQ(tree.List(), (std::set<std::string>{"a.2", "a.3"}));
        EXPECT_EQ(pruner.m_nFilesDeleted, 1);
    }
}

TEST_F(PurgeTest, FileVanishingBeforeItsRemovalIsReported)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    m_tree.File("b.1", T);
    m_tree.File("b.2", T + 1);
    CFaultyFileSystem fs("a.1", 0, true);
    EXPECT_FALSE(Purge(R(), false, fs));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ERROR: 2, 2, 'The file could not be located.' checking "
                                                 + R() + " "}));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "b.1", "b.2"}));
}

TEST_F(PurgeTest, DryRunChangesNothingAndCountsLikeARealRun)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    m_tree.File("a.bak", T);
    m_tree.File("m/b.1", T);
    m_tree.File("m/b.2", T + 1);
    const std::set<std::string> before = m_tree.List();

    Purge(R(), true, CFileSystem::Default(), true);
    EXPECT_EQ(m_tree.List(), before);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "checking " + R("m"),
                           "Would delete " + R("a.1"),
                           "Would delete " + R("a.bak"),
                           "Would purge 2 files for " + R("a") + " .",
                           "Would delete " + R("m/b.1"),
                           "Would purge 1 files for " + R("m/b") + " .",
                       }));
    EXPECT_EQ(m_nFilesDeleted, 3);

    Purge(R(), true);
    EXPECT_EQ(m_nFilesDeleted, 3);
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "m/", "m/b.2"}));
}

namespace {

class CCountingFileSystem final : public CFileSystemWrapper {
public:
    CCountingFileSystem() : CFileSystemWrapper(CFileSystem::Default()) {}
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override
    {
        ++m_nReads;
        return m_target.ReadFolder(nFd, entries);
    }
    int m_nReads = 0;
};

} // namespace

// Every group pass of a folder searches the one listing its scan made.
TEST_F(PurgeTest, EachFolderIsListedOnce)
{
    for (const char* psz : {"a.1", "b.1", "c.1", "m/d.1", "m/e.1"})
        m_tree.File(psz, T);
    for (const char* psz : {"a.2", "b.2", "c.2", "m/d.2", "m/e.2"})
        m_tree.File(psz, T + 1);
    CCountingFileSystem fs;
    Purge(R(), true, fs);
    EXPECT_EQ(fs.m_nReads, 2);
    EXPECT_EQ(m_nFilesDeleted, 5);
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "b.2", "c.2", "m/", "m/d.2", "m/e.2"}));
}

// "a.+1" and "a.+2" sort before the directory "a.-5.1", and "a.-7" (version
// 4294967289, the highest) after it. The directory's scan ends before "a.-7"
// is seen, so the pass of "a" runs too early; it must stop at the directory
// (which matches its pattern) rather than step over it to the unseen file.
TEST_F(PurgeTest, DirectoryShapedLikeAnotherStemsVersionStopsAnEarlyPass)
{
    m_tree.File("a.+1", T);
    m_tree.File("a.+2", T + 1);
    m_tree.Dir("a.-5.1");
    m_tree.File("a.-7", T);
    EXPECT_TRUE(Purge(R(), true));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "checking " + R("a.-5.1"),
                           "ERROR: 5, 21, 'The file could not be accessed.' checking " + R("a.-5.1") + " ",
                       }));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.+2", "a.-5.1/", "a.-7"}));
}

namespace {

// Lists one name as a directory whatever the disk holds.
class CDirectoryClaimingFileSystem final : public CFileSystemWrapper {
public:
    explicit CDirectoryClaimingFileSystem(std::string strName)
        : CFileSystemWrapper(CFileSystem::Default()), m_strName(std::move(strName))
    {
    }
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override
    {
        const int nError = m_target.ReadFolder(nFd, entries);
        for (CDirEntry& entry : entries)
            if (entry.strName == m_strName)
                entry.nType = EEntryType::directory;
        return nError;
    }

private:
    std::string m_strName;
};

} // namespace

// The listing's word decides: an entry listed as a directory is refused even
// when a file of that name has taken its place since.
TEST_F(PurgeTest, EntryListedAsADirectoryIsNeverRemoved)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    m_tree.File("a.3", T + 2);
    CDirectoryClaimingFileSystem fs("a.1");
    EXPECT_FALSE(Purge(R(), false, fs));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ERROR: 5, 21, 'The file could not be accessed.' checking "
                                                 + R() + " "}));
    EXPECT_TRUE(m_tree.Exists("a.1"));
}

// A run's counters go on past 32 bits rather than wrap.
TEST_F(PurgeTest, CountersDoNotWrapAt32Bits)
{
    m_tree.File("a.1", T);
    m_tree.File("a.2", T + 1);
    m_tree.Dir("m");
    CFolderPruner pruner(m_log);
    pruner.m_nFilesDeleted = 0x7fffffff;
    pruner.m_nSubFolders = 0xffffffff;
    pruner.m_strPath = R();
    pruner.m_bSubFolders = true;
    PurgeOpened(pruner);
    EXPECT_EQ(std::to_string(pruner.m_nFilesDeleted), "2147483648");
    EXPECT_EQ(std::to_string(pruner.m_nSubFolders), "4294967296");
}
