// How CPurgeCommand reads its arguments: usage errors purge nothing, "--" ends
// the options, short options combine, options may follow the FOLDERs.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/support/ReplaceAll.h"
#include "tests/support/CTempTree.h"

using cli_test::Lines;
using cli_test::RunCommand;

namespace {

// Stamps for the two versions of a stem: each ".1" file gets kOld and each ".2" file gets kNew.
// The runs below delete the ".1" file and keep the ".2" one, as the expected listings show.
constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

// A folder with one deletable old version at the top and one in a subfolder,
// so that a run of any kind would change it.
class PurgeCommandOptionsTest : public ::testing::Test {
protected:
    // m_before is taken last, once every file exists. Each test compares m_tree.List() with it to
    // prove a run left the tree alone, or builds its expected listing from it. In that listing,
    // folders carry a trailing slash, as in "sub/".
    void SetUp() override
    {
        m_tree.File("a.1", kOld);
        m_tree.File("a.2", kNew);
        m_tree.File("sub/b.1", kOld);
        m_tree.File("sub/b.2", kNew);
        m_before = m_tree.List();
    }

    CTempTree m_tree;
    std::set<std::string> m_before;
};

// Every case must end with kExitUsage, nothing on stdout, its own message and the usage text on
// stderr, and an unchanged tree. The cases cover an unknown long option, a bad letter after good
// ones, a bad or empty --color value, -s with no FOLDER, and --help followed by a bad option.
TEST_F(PurgeCommandOptionsTest, UsageErrorsPrintUsageAndPurgeNothing)
{
    const std::string strRoot = m_tree.Root();
    struct Case {
        std::vector<std::string> args;
        std::string strMessage;
    };
    const std::vector<Case> cases{
        {{strRoot, "--bogus"}, "unrecognized option '--bogus'"},
        {{"--subfolder", strRoot}, "unrecognized option '--subfolder'"},
        {{"-x", strRoot}, "invalid option -- 'x'"},
        // The valid letters before the bad one must not start a run either.
        {{"-snx", strRoot}, "invalid option -- 'x'"},
        {{strRoot, "--color=sometimes"}, "invalid argument 'sometimes' for '--color'"},
        {{"--color=", strRoot}, "invalid argument '' for '--color'"},
        // Without FOLDER the saved locations are purged with their own flags.
        {{"-s", "--dry-run", "--color=never"}, "--subfolders applies to FOLDERs only"},
        // Help does not excuse a bad option met anywhere.
        {{"--help", "--bogus"}, "unrecognized option '--bogus'"},
    };
    for (const Case& c : cases) {
        std::string strTrace;
        for (const std::string& strArg : c.args)
            strTrace += "[" + strArg + "] ";
        SCOPED_TRACE(strTrace);

        const auto result = RunCommand(c.args, m_tree.Root());

        EXPECT_EQ(result.nExit, CPurgeCommand::kExitUsage);
        EXPECT_EQ(result.strOut, "");
        EXPECT_NE(result.strErr.find(c.strMessage), std::string::npos) << result.strErr;
        EXPECT_NE(result.strErr.find("Usage:"), std::string::npos) << result.strErr;
        EXPECT_EQ(m_tree.List(), m_before);
    }
}

// The folders are named like options: "-s", "--dry-run" and "--". The extra "-s/deep" holds an old
// version that must survive, which shows that "-s" after "--" was taken as a folder and did not
// switch subfolders on.
TEST_F(PurgeCommandOptionsTest, DoubleDashMakesEveryFollowingArgumentAFolder)
{
    for (const char* pszDir : {"-s/", "--dry-run/", "--/", "-s/deep/"}) {
        m_tree.File(std::string(pszDir) + "f.1", kOld);
        m_tree.File(std::string(pszDir) + "f.2", kNew);
    }

    // Only the first "--" ends the options; the second one is a FOLDER like the other two words.
    const auto result = RunCommand({"--", "-s", "--dry-run", "--"}, m_tree.Root());

    // A real run of three folders, none with subfolders; the working folder
    // itself was never named.
    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    // The folders come out as "--", "--dry-run", "-s", which is byte order, not the order they
    // were given in. Since '-' sorts before 's', "-s" comes last.
    EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                        "Purging " + m_tree.Path("--"),
                                        "Purged 1 files for " + m_tree.Path("--/f") + " .",
                                        "",
                                        "Purging " + m_tree.Path("--dry-run"),
                                        "Purged 1 files for " + m_tree.Path("--dry-run/f") + " .",
                                        "",
                                        "Purging " + m_tree.Path("-s"),
                                        "Purged 1 files for " + m_tree.Path("-s/f") + " .",
                                        "",
                                        "Deleted 3 files from 3 folders.",
                                    }));
    // Each new folder keeps only its f.2, except -s/deep, which was never entered and so keeps f.1
    // as well.
    std::set<std::string> expected = m_before;
    expected.insert({"--/", "--/f.2", "--dry-run/", "--dry-run/f.2", "-s/", "-s/f.2", "-s/deep/",
                     "-s/deep/f.1", "-s/deep/f.2"});
    EXPECT_EQ(m_tree.List(), expected);
}

TEST_F(PurgeCommandOptionsTest, ShortOptionsCombineAndOptionsMayFollowTheFolders)
{
    const std::string strRoot = m_tree.Root();
    // This is one dry run with subfolders: "checking" marks the descent into sub, and the summary
    // counts the top folder and the subfolder separately, 1 and 1.
    const std::vector<std::string> expected{
        "Purging " + strRoot,
        "checking " + m_tree.Path("sub"),
        "Would delete " + m_tree.Path("a.1"),
        "Would purge 1 files for " + m_tree.Path("a") + " .",
        "Would delete " + m_tree.Path("sub/b.1"),
        "Would purge 1 files for " + m_tree.Path("sub/b") + " .",
        "",
        "Would delete 2 files from 1 folders and 1 sub folders.",
    };
    // Six spellings of -s plus -n: combined in either order, given separately, placed after the
    // FOLDER, long forms around it, and letters repeated in "-ssnn", which must be read as the
    // same two flags.
    const std::vector<std::vector<std::string>> spellings{
        {"-sn", strRoot},
        {"-ns", strRoot},
        {"-s", "-n", strRoot},
        {strRoot, "-sn"},
        {"--subfolders", strRoot, "--dry-run"},
        {"-ssnn", strRoot},
    };
    for (const auto& args : spellings) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const auto result = RunCommand(args);
        EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
        EXPECT_EQ(result.strErr, "");
        EXPECT_EQ(Lines(result.strOut), expected);
        EXPECT_EQ(m_tree.List(), m_before);
    }
}

// Help and version win over the folders and -s given with them. Each case exits with kExitOk,
// writes only to stdout, and leaves the tree as it was.
TEST_F(PurgeCommandOptionsTest, HelpAndVersionPrintAndPurgeNothing)
{
    const std::string strRoot = m_tree.Root();
    struct Case {
        std::vector<std::string> args;
        std::regex expected;
    };
    // The exit statuses a script may see, the signal ones included.
    const std::regex help("^Usage: vorlund-purge [\\s\\S]*--dry-run[\\s\\S]*--version[\\s\\S]*"
                          "Exit status: 0 [\\s\\S]*; 1 [\\s\\S]*; 2 for a\\susage error[\\s\\S]*"
                          "128 \\+ the signal number[\\s\\S]*130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP[\\s\\S]*\n$");
    // regex_match needs the whole output to match, so the version must be three dot-separated
    // numbers and a newline. In the help pattern above, [\s\S]* stands where '.' would stop at
    // line breaks.
    const std::regex version("^vorlund-purge [0-9]+\\.[0-9]+\\.[0-9]+\n$");
    const std::vector<Case> cases{
        {{"--help"}, help},
        {{strRoot, "--help"}, help},
        {{"-s", "--help", strRoot}, help},
        {{"--version"}, version},
        {{"--version", strRoot}, version},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const auto result = RunCommand(c.args);
        EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
        EXPECT_TRUE(std::regex_match(result.strOut, c.expected)) << result.strOut;
        EXPECT_EQ(result.strErr, "");
        EXPECT_EQ(m_tree.List(), m_before);
    }
}

// Without reading ahead the run does the same: same output, same files left.
TEST_F(PurgeCommandOptionsTest, NoReadAheadPurgesAsTheDefaultDoes)
{
    // The twin is rebuilt from m_before. Entries ending in "/" are skipped because File creates
    // the folders it needs, and each ".1" name gets the old stamp, so both trees start alike.
    CTempTree twin;
    for (const std::string& strName : m_before)
        if (!strName.ends_with("/"))
            twin.File(strName, strName.ends_with(".1") ? kOld : kNew);

    const auto readingAhead = RunCommand({"-s", twin.Root()});
    const auto withoutIt = RunCommand({"-s", "--no-read-ahead", m_tree.Root()});

    EXPECT_EQ(withoutIt.nExit, CPurgeCommand::kExitOk);
    EXPECT_EQ(withoutIt.strErr, "");
    // The two trees sit at different roots, so the default run's output is compared after twin's
    // root is replaced by m_tree's.
    EXPECT_EQ(withoutIt.strOut, ReplaceAll(readingAhead.strOut, twin.Root(), m_tree.Root()));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "sub/", "sub/b.2"}));
    EXPECT_EQ(twin.List(), m_tree.List());
}

// A lone "-" is not an option: it names a folder like any other word.
TEST_F(PurgeCommandOptionsTest, LoneDashIsAFolder)
{
    m_tree.File("-/f.1", kOld);
    m_tree.File("-/f.2", kNew);

    // The run starts from the tree root, so the relative "-" resolves to the folder made above.
    const auto result = RunCommand({"-"}, m_tree.Root());

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    EXPECT_EQ(Lines(result.strOut).front(), "Purging " + m_tree.Path("-"));
    std::set<std::string> expected = m_before;
    expected.insert({"-/", "-/f.2"});
    EXPECT_EQ(m_tree.List(), expected);
}

} // namespace
