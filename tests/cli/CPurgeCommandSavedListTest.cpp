// vorlund-purge without FOLDER: the locations the window saved in the
// settings file, loaded as the window loads them, purged in list order with
// their own subfolders flags; the settings file itself is never written.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CProfileFile.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

using cli_test::Lines;
using cli_test::RunCommand;

namespace fs = std::filesystem;

namespace {

// As in the other purge tests, each ".1" file gets the older stamp and is the version a purge
// deletes.
constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

// Holds everything about the settings file that a write could change: its bytes, mode,
// modification time to the nanosecond, and inode, which a replace by rename would change even with
// the same bytes. The defaulted == compares all four.
struct CFileState {
    std::string strText;
    mode_t nMode = 0;
    std::int64_t nMtimeNs = 0;
    ino_t nInode = 0;
    friend bool operator==(const CFileState&, const CFileState&) = default;
};

CFileState StateOf(const std::string& strPath)
{
    struct stat st {};
    EXPECT_EQ(::stat(strPath.c_str(), &st), 0) << strPath;
    // The time is folded into one count of nanoseconds. A stamp of 1.5e9 seconds gives 1.5e18,
    // well inside the int64 range of about 9.2e18.
    return {ReadAll(strPath), st.st_mode, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec, st.st_ino};
}

// Three locations, each with an old version at its top and one in a
// subfolder, saved out of order: zeta with subfolders, beta with the state 2
// (this folder only), Alpha without a SubFolders key.
class PurgeCommandSavedListTest : public ::testing::Test {
protected:
    // Every location gets an old version in its top folder and another in sub, so which files
    // disappear shows which locations ran and whether the run went into sub.
    void SetUp() override
    {
        for (const char* pszLocation : {"Alpha", "beta", "zeta"}) {
            const std::string strLocation = std::string("locs/") + pszLocation;
            m_tree.File(strLocation + "/v.1", kOld);
            m_tree.File(strLocation + "/v.2", kNew);
            m_tree.File(strLocation + "/sub/s.1", kOld);
            m_tree.File(strLocation + "/sub/s.2", kNew);
        }
        m_strIni = m_tree.Path("conf/vorlund.INI");
        // The file is written the way a hand edit might leave it: a comment line, CRLF endings,
        // keys out of index order, and a Path3 beyond Count=3 naming a folder that does not exist.
        // ExpectedLines has no "stale" entry, so entries past Count are not purged.
        WriteAll(m_strIni, "; written by hand\r\n"
                           "[Locations]\r\n"
                           "Count=3\r\n"
                           "Path0=" + Loc("zeta") + "\r\n"
                           "SubFolders0=1\r\n"
                           "SubFolders1=2\r\n"
                           "Path2=" + Loc("Alpha") + "\r\n"
                           "Path1=" + Loc("beta") + "\r\n"
                           "Path3=" + Loc("stale") + "\r\n");
        m_before = m_tree.List();
    }

    std::string Loc(const std::string& strName) const { return m_tree.Path("locs/" + strName); }

    // Any non-empty argument switches to the dry-run wording. The lines run Alpha, beta, zeta
    // rather than Path0, Path1, Path2. Only zeta, whose SubFolders is 1, has a "checking" line and
    // a purge in sub, listed before its top-level file. The totals follow: 4 files, 3 folders, 1
    // sub folder.
    std::vector<std::string> ExpectedLines(const std::string& strWould = "") const
    {
        const std::string strPurged = strWould.empty() ? "Purged" : "Would purge";
        return {
            "Purging " + Loc("Alpha"),
            strPurged + " 1 files for " + Loc("Alpha/v") + " .",
            "",
            "Purging " + Loc("beta"),
            strPurged + " 1 files for " + Loc("beta/v") + " .",
            "",
            "Purging " + Loc("zeta"),
            "checking " + Loc("zeta/sub"),
            strPurged + " 1 files for " + Loc("zeta/sub/s") + " .",
            strPurged + " 1 files for " + Loc("zeta/v") + " .",
            "",
            (strWould.empty() ? "Deleted" : "Would delete") + std::string(" 4 files from 3 folders and 1 sub folders."),
        };
    }

    CTempTree m_tree;
    std::string m_strIni;
    std::set<std::string> m_before;
};

TEST_F(PurgeCommandSavedListTest, PurgesTheSavedLocationsInListOrderWithTheirFlags)
{
    // Captured before either run, so the final comparison covers both the dry run and the real
    // one.
    const CFileState iniBefore = StateOf(m_strIni);
    CPurgeCommand::CEnvironment env;
    env.strWorkingDir = "/";
    env.strSettingsPath = m_strIni;
    CDriveClassifier classifier;

    const auto dryRun = RunCommand({"--dry-run"}, env, classifier);
    EXPECT_EQ(dryRun.nExit, CPurgeCommand::kExitOk);
    // ExpectedLines has no per-file lines, so the dry run's "Would delete /..." lines, each with
    // an absolute path, are dropped. The summary starts "Would delete 4", not with a slash, so it
    // stays.
    std::vector<std::string> dryLines;
    for (const std::string& strLine : Lines(dryRun.strOut))
        if (!strLine.starts_with("Would delete /"))
            dryLines.push_back(strLine);
    EXPECT_EQ(dryLines, ExpectedLines("dry"));
    EXPECT_EQ(m_tree.List(), m_before);

    const auto result = RunCommand({}, env, classifier);
    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    EXPECT_EQ(Lines(result.strOut), ExpectedLines());
    EXPECT_EQ(result.strErr, "");
    std::set<std::string> expected = m_before;
    for (const char* pszGone : {"locs/Alpha/v.1", "locs/beta/v.1", "locs/zeta/v.1", "locs/zeta/sub/s.1"})
        expected.erase(pszGone);
    EXPECT_EQ(m_tree.List(), expected);

    EXPECT_EQ(StateOf(m_strIni), iniBefore) << "the settings file was written";
}

TEST_F(PurgeCommandSavedListTest, FoldersGivenOnTheCommandLineReplaceTheSavedList)
{
    CPurgeCommand::CEnvironment env;
    env.strWorkingDir = "/";
    env.strSettingsPath = m_strIni;
    CDriveClassifier classifier;
    const auto result = RunCommand({Loc("beta")}, env, classifier);
    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    EXPECT_EQ(Lines(result.strOut).front(), "Purging " + Loc("beta"));
    EXPECT_TRUE(m_tree.Exists("locs/Alpha/v.1"));
    EXPECT_TRUE(m_tree.Exists("locs/zeta/v.1"));
    EXPECT_FALSE(m_tree.Exists("locs/beta/v.1"));
}

// An absent settings file and an empty settings path are treated alike: exit kExitOk, only the
// zero summary on stdout, a note on stderr, and the missing file is not created.
TEST_F(PurgeCommandSavedListTest, NoSavedLocationsIsAnEmptyRunWithANote)
{
    CDriveClassifier classifier;
    for (const std::string& strSettings : {m_tree.Path("conf/missing.INI"), std::string()}) {
        SCOPED_TRACE("settings '" + strSettings + "'");
        CPurgeCommand::CEnvironment env;
        env.strWorkingDir = "/";
        env.strSettingsPath = strSettings;
        const auto result = RunCommand({}, env, classifier);
        EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
        EXPECT_EQ(result.strOut, "Deleted 0 files from 0 folders.\n");
        EXPECT_NE(result.strErr.find("no locations saved in"), std::string::npos) << result.strErr;
        EXPECT_EQ(m_tree.List(), m_before);
    }
    EXPECT_FALSE(fs::exists(m_tree.Path("conf/missing.INI")));
}

// A settings file that is there but cannot be read is not an empty list: the
// user saved locations and must hear why they were not purged.
TEST_F(PurgeCommandSavedListTest, ASettingsFileThatCannotBeReadIsReportedWithItsReason)
{
    // Beside the tree, whose listing and clean-up do not take link loops:
    // the loop goes before its folder does.
    CTempTree bad;
    struct CLoop {
        std::string strFirst, strSecond;
        ~CLoop() { ::unlink(strFirst.c_str()), ::unlink(strSecond.c_str()); }
    } loop{bad.Path("loop1.INI"), bad.Path("loop2.INI")};
    bad.Dir("folder.INI");
    ASSERT_EQ(::mkfifo(bad.Path("fifo.INI").c_str(), 0644), 0);
    // Each link points at the other by a relative name, resolved in bad's folder, so opening
    // either one runs into ELOOP.
    ASSERT_EQ(::symlink("loop2.INI", loop.strFirst.c_str()), 0);
    ASSERT_EQ(::symlink("loop1.INI", loop.strSecond.c_str()), 0);
    // Mode 0000 denies the owner reading; this case is only tested when not running as root,
    // below.
    bad.File("private.INI", kOld, 0000);
    // Sparse: a settings file too large to be one costs its maker nothing.
    bad.File("huge.INI", kOld);
    // Truncating past the end leaves a hole, so the file is one byte over
    // CProfileFile::kMaxFileSize without that much being written. The read is expected to fail
    // with EFBIG.
    ASSERT_EQ(::truncate(bad.Path("huge.INI").c_str(), static_cast<off_t>(CProfileFile::kMaxFileSize) + 1), 0);
    struct Case {
        std::string strName;
        std::string strReason;
    };
    // The reasons come from std::strerror, so the expected text is the C library's own wording for
    // each errno; the fifo has a text of its own.
    std::vector<Case> cases{{"folder.INI", std::strerror(EISDIR)},
                            {"fifo.INI", "not a regular file"},
                            {"loop1.INI", std::strerror(ELOOP)},
                            {"huge.INI", std::strerror(EFBIG)}};
    if (::geteuid() != 0) // the owner's permission bits do not bind root
        cases.push_back({"private.INI", std::strerror(EACCES)});
    CDriveClassifier classifier;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName);
        CPurgeCommand::CEnvironment env;
        env.strWorkingDir = "/";
        env.strSettingsPath = bad.Path(c.strName);

        const auto result = RunCommand({}, env, classifier);

        // Unlike a missing file, an unreadable one is an error: kExitErrors, no summary on stdout,
        // and exactly one line on stderr naming the path and the reason.
        EXPECT_EQ(result.nExit, CPurgeCommand::kExitErrors);
        EXPECT_EQ(result.strOut, "");
        EXPECT_EQ(result.strErr,
                  "vorlund-purge: cannot read the settings file " + env.strSettingsPath + ": " + c.strReason + "\n");
        EXPECT_EQ(m_tree.List(), m_before);
    }
}

// The program finds its settings file through the environment, as a user's
// session hands it over.
std::string RunProgramWith(const std::vector<std::string>& environment)
{
    // Starts the built program with no arguments and with the given environment entries; a
    // non-zero exit fails the test and shows its stderr.
    program_test::CChildSetup setup;
    setup.environment = environment;
    const auto result = program_test::RunProgram({}, setup);
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    return result.strOut;
}

TEST_F(PurgeCommandSavedListTest, TheProgramReadsXdgConfigHomeElseHome)
{
    // $HOME/.config/vorlund.INI names only beta; $XDG_CONFIG_HOME wins over it.
    WriteAll(m_tree.Path("home/.config/vorlund.INI"), "[Locations]\nCount=1\nPath0=" + Loc("beta") + "\n");
    const std::string strHome = "HOME=" + m_tree.Path("home");
    const std::string strXdg = "XDG_CONFIG_HOME=" + m_tree.Path("conf");

    // $XDG_CONFIG_HOME points at conf, where the fixture's vorlund.INI lists all three locations.
    // Alpha coming first and zeta/sub/s.1 being gone show that this file was read, not the one
    // under $HOME.
    const std::string strBoth = RunProgramWith({strXdg, strHome, "PATH=/usr/bin:/bin"});
    EXPECT_EQ(Lines(strBoth).front(), "Purging " + Loc("Alpha")) << strBoth;
    EXPECT_FALSE(m_tree.Exists("locs/zeta/sub/s.1"));

    m_tree.File("locs/beta/v.1", kOld); // again something to purge
    // With only HOME set, the program falls back to $HOME/.config/vorlund.INI, which names beta
    // alone. The four lines are the "Purging" line, one "Purged" line, the blank line and the
    // total, so beta's sub, which has no SubFolders key there, is not entered.
    const std::string strHomeOnly = RunProgramWith({strHome});
    EXPECT_EQ(Lines(strHomeOnly).front(), "Purging " + Loc("beta")) << strHomeOnly;
    EXPECT_EQ(Lines(strHomeOnly).size(), 4u) << strHomeOnly;
    EXPECT_FALSE(m_tree.Exists("locs/beta/v.1"));
}

} // namespace
