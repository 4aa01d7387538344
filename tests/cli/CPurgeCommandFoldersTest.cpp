// Which FOLDER arguments CPurgeCommand accepts: every one is checked before
// anything is purged, a relative one needs a known working directory, and
// one dropped as a duplicate ignoring case is named.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/support/CTempTree.h"

using cli_test::Lines;
using cli_test::RunCommand;

namespace {

constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

// "ok", "Work" and "work" hold an old version each, so any run would change them.
class PurgeCommandFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* pszFolder : {"ok", "Work", "work"}) {
            m_tree.File(std::string(pszFolder) + "/a.1", kOld);
            m_tree.File(std::string(pszFolder) + "/a.2", kNew);
        }
        m_tree.File("plain-file");
        ASSERT_EQ(::mkfifo(m_tree.Path("fifo").c_str(), 0644), 0);
        m_tree.Symlink("ok", "link-to-folder");
        m_tree.Symlink("missing", "dangling");
        m_tree.Symlink("plain-file", "link-to-file");
        m_before = m_tree.List();
    }

    CTempTree m_tree;
    std::set<std::string> m_before;
};

TEST_F(PurgeCommandFoldersTest, AFolderThatIsNotAFolderIsAUsageErrorAndNothingIsPurged)
{
    struct Case {
        std::string strArg;
        std::string strReason;
    };
    const std::vector<Case> cases{
        {m_tree.Path("missing"), "No such file or directory"},
        {"missing", "No such file or directory"}, // relative, from the working directory
        {m_tree.Path("plain-file"), "not a folder"},
        {m_tree.Path("fifo"), "not a folder"},
        {m_tree.Path("dangling"), "No such file or directory"},
        {m_tree.Path("link-to-file"), "not a folder"},
        {m_tree.Path("plain-file/sub"), "Not a directory"},
        {"-leading-dash", "No such file or directory"},
        {"new\nline", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.strArg + "]");
        // The good folder comes first in the list: it must not be purged either.
        for (bool bDryRun : {false, true}) {
            std::vector<std::string> args{"-s", m_tree.Path("ok"), "--", c.strArg};
            if (bDryRun)
                args.insert(args.begin(), "-n");

            const auto result = RunCommand(args, m_tree.Root());

            EXPECT_EQ(result.nExit, CPurgeCommand::kExitUsage);
            EXPECT_EQ(result.strOut, "");
            EXPECT_NE(result.strErr.find("'" + c.strArg + "'"), std::string::npos) << result.strErr;
            EXPECT_NE(result.strErr.find(c.strReason), std::string::npos) << result.strErr;
            EXPECT_EQ(m_tree.List(), m_before);
        }
    }
}

// A symbolic link to a folder is a folder: the run goes through it as the
// user named it.
TEST_F(PurgeCommandFoldersTest, ALinkToAFolderIsAFolder)
{
    const auto result = RunCommand({"link-to-folder"}, m_tree.Root());

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_EQ(Lines(result.strOut).front(), "Purging " + m_tree.Path("link-to-folder"));
    EXPECT_FALSE(m_tree.Exists("ok/a.1"));
}

// Without a working directory (it was removed) a relative FOLDER names
// nothing; taking any other folder in its place would purge what the user
// never pointed at.
TEST_F(PurgeCommandFoldersTest, ARelativeFolderWithoutAWorkingDirectoryIsAUsageError)
{
    for (const std::string& strRelative : {std::string("."), std::string("ok"), std::string("./ok/")}) {
        SCOPED_TRACE(strRelative);
        const auto result = RunCommand({"-n", m_tree.Path("ok"), strRelative}, "");

        EXPECT_EQ(result.nExit, CPurgeCommand::kExitUsage);
        EXPECT_EQ(result.strOut, "");
        EXPECT_NE(result.strErr.find("'" + strRelative + "'"), std::string::npos) << result.strErr;
        EXPECT_NE(result.strErr.find("working directory"), std::string::npos) << result.strErr;
    }
    // Absolute FOLDERs need no working directory.
    const auto result = RunCommand({m_tree.Path("ok")}, "");
    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk) << result.strErr;
    EXPECT_FALSE(m_tree.Exists("ok/a.1"));
}

// The list keeps one of two names that differ only in case, although both
// are folders here: the one dropped is left as it is, and the user is told.
TEST_F(PurgeCommandFoldersTest, AFolderDroppedAsADuplicateIsNamed)
{
    const auto result = RunCommand({"Work", m_tree.Path("work"), "./Work", "ok"}, m_tree.Root());

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk) << result.strErr;
    EXPECT_EQ(result.strErr, "vorlund-purge: '" + m_tree.Path("work") + "' dropped: the same as 'Work' ignoring case\n"
                             "vorlund-purge: './Work' dropped: the same as 'Work' ignoring case\n");
    EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                        "Purging " + m_tree.Path("ok"),
                                        "Purged 1 files for " + m_tree.Path("ok/a") + " .",
                                        "",
                                        "Purging " + m_tree.Path("Work"),
                                        "Purged 1 files for " + m_tree.Path("Work/a") + " .",
                                        "",
                                        "Deleted 2 files from 2 folders.",
                                    }));
    EXPECT_TRUE(m_tree.Exists("work/a.1"));
}

} // namespace
