// The built vorlund-purge program run as a separate process: what main()
// itself adds to CPurgeCommand (arguments, working directory, terminal and
// NO_COLOR detection, exit status).
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/cli/ProgramRunner.h"
#include "tests/support/CTempTree.h"

namespace fs = std::filesystem;

using program_test::CChildSetup;
using program_test::EOutput;
using program_test::ProgramPath;

namespace {

// a.1 files get kOld and a.2 files get kNew, 100 seconds later, so a purge treats a.1 as the old
// version it deletes and keeps a.2.
constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

// The child gets exactly the given environment, so an empty list starts the program with no
// variables at all; output goes to a terminal or else to a file.
program_test::CProcessResult RunProgram(const std::vector<std::string>& args, const std::string& strWorkingDir,
                                        const std::vector<std::string>& environment = {}, bool bTerminal = false)
{
    CChildSetup setup;
    setup.strWorkingDir = strWorkingDir;
    setup.environment = environment;
    setup.nOutput = bTerminal ? EOutput::terminal : EOutput::file;
    return program_test::RunProgram(args, setup);
}

class VorlundPurgeProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Checked before each test so that a missing build stops with this hint instead of every
        // run exiting 127.
        ASSERT_EQ(::access(ProgramPath().c_str(), X_OK), 0)
            << ProgramPath() << " is missing: build the vorlund-purge target first";
        // getcwd in the program reports the resolved path.
        m_strRoot = fs::canonical(m_tree.Root()).native();
    }

    // Expected output is built from the resolved root, because the program prints resolved paths.
    std::string R(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }

    CTempTree m_tree;
    std::string m_strRoot;
};

TEST_F(VorlundPurgeProgramTest, ExitStatusTellsSuccessErrorsAndUsageErrors)
{
    m_tree.File("ok/a.1", kOld);
    m_tree.File("ok/a.2", kNew);
    // The read-only a.1 makes the run on "ro" report one error and exit 1, and the final listing
    // shows it still there.
    m_tree.File("ro/a.1", kOld, 0444);
    m_tree.File("ro/a.2", kNew);

    // An unknown option must stop before any work: status 2, nothing on standard output, and the
    // old version in "ok" left in place.
    const auto usage = RunProgram({R("ok"), "--no-such-option"}, m_strRoot);
    EXPECT_EQ(usage.nExit, 2);
    EXPECT_EQ(usage.strOut, "");
    EXPECT_NE(usage.strErr.find("Usage:"), std::string::npos) << usage.strErr;
    EXPECT_TRUE(m_tree.Exists("ok/a.1"));

    const auto errors = RunProgram({R("ro")}, m_strRoot);
    EXPECT_EQ(errors.nExit, 1);
    EXPECT_EQ(errors.strOut, "Purging " + R("ro") + "\n"
                                 "ERROR: 5, 13, 'The file could not be accessed.' checking " + R("ro") + " \n"
                                 "\n"
                                 "Deleted 0 files from 1 folders.\n"
                                 "1 error(s) reported.\n");
    EXPECT_EQ(errors.strErr, "");

    // A relative FOLDER is read from the program's working directory.
    const auto success = RunProgram({"ok"}, m_strRoot);
    EXPECT_EQ(success.nExit, 0);
    EXPECT_EQ(success.strOut, "Purging " + R("ok") + "\n"
                                  "Purged 1 files for " + R("ok/a") + " .\n"
                                  "\n"
                                  "Deleted 1 files from 1 folders.\n");
    EXPECT_EQ(success.strErr, "");

    // After all three runs only ok/a.1 is gone; the usage error and the failed run removed
    // nothing.
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"ok/", "ok/a.2", "ro/", "ro/a.1", "ro/a.2"}));
}

TEST_F(VorlundPurgeProgramTest, ColoursOnATerminalUnlessNoColorIsSet)
{
    struct Case {
        std::vector<std::string> environment;
        bool bTerminal;
        bool bColour;
    };
    // Colour is expected only on a terminal with NO_COLOR unset or empty; a file never gets
    // colour, even without NO_COLOR.
    const std::vector<Case> cases{
        {{}, true, true},
        {{"NO_COLOR="}, true, true}, // set but empty counts as unset
        {{"NO_COLOR=1"}, true, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.bTerminal ? "terminal " : "file ")
                     + (c.environment.empty() ? std::string("no NO_COLOR") : c.environment[0]));
        // The root is given as an absolute path and the tree is empty, so the dry run finds
        // nothing and exits 0.
        const auto result = RunProgram({"--dry-run", m_strRoot}, "/", c.environment, c.bTerminal);
        EXPECT_EQ(result.nExit, 0);
        const std::string strSummary = "Would delete 0 files from 1 folders.";
        // Only the summary line is wrapped in bold and reset codes; the "Purging" line and the
        // blank line stay plain.
        EXPECT_EQ(result.strOut, "Purging " + m_strRoot + "\n\n"
                                     + (c.bColour ? "\033[1m" + strSummary + "\033[0m" : strSummary)
                                     + "\n");
    }
}

} // namespace
