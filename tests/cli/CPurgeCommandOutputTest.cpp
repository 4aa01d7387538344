// What CPurgeCommand writes to a terminal and elsewhere: when the bold and
// red escapes appear, and how bytes of odd file names reach the output.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/support/CTempTree.h"

using cli_test::RunCommand;
using cli_test::Text;

namespace {

constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

CPurgeCommand::CEnvironment Env(bool bTerminal, bool bNoColor, const std::string& strWorkingDir = "/")
{
    CPurgeCommand::CEnvironment env;
    env.bOutIsTerminal = bTerminal;
    env.bNoColor = bNoColor;
    env.strWorkingDir = strWorkingDir;
    return env;
}

TEST(PurgeCommandColour, FollowsTheOptionTheTerminalAndNoColor)
{
    struct Case {
        std::vector<std::string> options;
        bool bTerminal;
        bool bNoColor;
        bool bColour;
    };
    const std::vector<Case> cases{
        {{}, false, false, false},
        {{}, true, false, true},
        {{}, true, true, false},
        {{"--color=auto"}, false, false, false},
        {{"--color=auto"}, true, false, true},
        {{"--color=auto"}, true, true, false},
        {{"--color=always"}, false, false, true},
        {{"--color=always"}, true, true, true},
        {{"--color"}, false, true, true},
        {{"--color=never"}, true, false, false},
        {{"--color=always", "--color=never"}, true, false, false},
        {{"--color=never", "--color=always"}, false, false, true},
    };
    for (const Case& c : cases) {
        std::string strTrace;
        for (const std::string& strOption : c.options)
            strTrace += strOption + " ";
        SCOPED_TRACE(strTrace + (c.bTerminal ? "terminal" : "no terminal")
                     + (c.bNoColor ? ", NO_COLOR" : ""));
        // "b" is purged, then the read-only old version of "z" fails.
        CTempTree tree;
        tree.File("b.1", kOld);
        tree.File("b.2", kNew);
        tree.File("z.1", kOld, 0444);
        tree.File("z.2", kNew);
        std::vector<std::string> args = c.options;
        args.push_back(tree.Root());
        CDriveClassifier classifier;

        const auto result = RunCommand(args, Env(c.bTerminal, c.bNoColor), classifier);

        const std::string strBold = c.bColour ? "\033[1m" : "";
        const std::string strRed = c.bColour ? "\033[1;31m" : "";
        const std::string strOff = c.bColour ? "\033[0m" : "";
        EXPECT_EQ(result.strOut,
                  Text({
                      "Purging " + tree.Root(),
                      "Purged 1 files for " + tree.Path("b") + " .",
                      strRed + "ERROR: " + strOff + "5, 13, 'The file could not be accessed.' checking "
                          + tree.Root() + " ",
                      "",
                      strBold + "Deleted 1 files from 1 folders." + strOff,
                      strBold + "1 error(s) reported." + strOff,
                  }));
        EXPECT_EQ(result.nExit, CPurgeCommand::kExitErrors);
    }
}

TEST(PurgeCommandNames, ControlBytesBecomeQuestionMarksOnlyOnATerminal)
{
    struct Stem {
        std::string strRaw;
        std::string strOnTerminal;
    };
    // In byte order, the order of their lines.
    const std::vector<Stem> stems{
        {"c\tr\r", "c?r?"},
        {"esc\x1b[2J\x1b]0;x\x07", "esc?[2J?]0;x?"},
        {"n\nl", "n?l"},
        {"x\x7f", "x?"},
        {"y\x9b", "y?"},                             // CSI of 8-bit terminals
        {"z\xc3\x9b\xff", "z\xc3\x9b\xff"},             // U+00DB, and a stray 0xFF
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"}, // printable UTF-8 stays
    };
    for (bool bTerminal : {true, false}) {
        SCOPED_TRACE(bTerminal ? "terminal" : "no terminal");
        CTempTree tree;
        std::vector<std::string> expected{"Purging " + tree.Root()};
        for (const Stem& stem : stems) {
            tree.File(stem.strRaw + ".1", kOld);
            tree.File(stem.strRaw + ".2", kNew);
            const std::string& strShown = bTerminal ? stem.strOnTerminal : stem.strRaw;
            expected.push_back("Would delete " + tree.Path(strShown + ".1"));
            expected.push_back("Would purge 1 files for " + tree.Path(strShown) + " .");
        }
        expected.insert(expected.end(), {"", "Would delete 7 files from 1 folders."});
        CDriveClassifier classifier;

        const auto result =
            RunCommand({"--dry-run", "--color=never", tree.Root()}, Env(bTerminal, false), classifier);

        EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
        EXPECT_EQ(result.strOut, Text(expected));
    }
}

// A name must not be able to drive the terminal. The C1 control CSI, written
// as UTF-8 (C2 9B), starts an escape sequence on terminals that honour C1
// controls, exactly as ESC [ does.
TEST(PurgeCommandNames, OnATerminalC1ControlsAreNotPrintedAsIs)
{
    CTempTree tree;
    tree.File("c1\xc2\x9b"
              "2J.1",
              kOld);
    tree.File("c1\xc2\x9b"
              "2J.2",
              kNew);
    CDriveClassifier classifier;

    const auto result = RunCommand({"--color=never", tree.Root()}, Env(true, false), classifier);

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    // The output itself is never shown: it would reach the terminal running the test.
    ASSERT_NE(result.strOut.find("Purged 1 files for " + tree.Path("c1")), std::string::npos);
    EXPECT_EQ(result.strOut.find("\xc2\x9b"), std::string::npos);
}

// The edges of the control ranges, one byte either side: a name that is
// printable must stay readable, a control must never reach the terminal.
TEST(PurgeCommandNames, OnATerminalTheControlRangesEndExactlyAtTheirEdges)
{
    struct Case {
        std::string strStem;
        std::string strShown;
    };
    const std::vector<Case> cases{
        {"a\x1f", "a?"},
        {"a\x20z", "a\x20z"},
        {"a\x7e", "a\x7e"},
        {"a\x7f", "a?"},
        // Stray bytes: 0x80 to 0x9F are C1 controls to an 8-bit terminal.
        {"a\x80", "a?"},
        {"a\x9f", "a?"},
        {"a\xa0", "a\xa0"},
        // UTF-8: U+0080 to U+009F are C1 controls, U+00A0 (no-break space) is not.
        {"a\xc2\x80", "a?"},
        {"a\xc2\x9f", "a?"},
        {"a\xc2\xa0", "a\xc2\xa0"},
        {"a\xc2\xbf", "a\xc2\xbf"},
    };
    for (const Case& c : cases) {
        CTempTree tree;
        SCOPED_TRACE(::testing::PrintToString(c.strStem));
        tree.File(c.strStem + ".1", kOld);
        tree.File(c.strStem + ".2", kNew);
        CDriveClassifier classifier;

        const auto result = RunCommand({"--dry-run", "--color=never", tree.Root()}, Env(true, false), classifier);

        EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
        EXPECT_EQ(result.strOut, Text({
                                     "Purging " + tree.Root(),
                                     "Would delete " + tree.Path(c.strShown + ".1"),
                                     "Would purge 1 files for " + tree.Path(c.strShown) + " .",
                                     "",
                                     "Would delete 1 files from 1 folders.",
                                 }));
    }
}

// The purge is done when output fails; only its record is lost, and a script
// must not take the silence for a clean run.
TEST(PurgeCommandNames, LostOutputIsAnError)
{
    CTempTree tree;
    tree.File("a.1", kOld);
    tree.File("a.2", kNew);
    std::ostringstream out;
    std::ostringstream err;
    out.setstate(std::ios::badbit);
    CDriveClassifier classifier;
    CPurgeCommand command(out, err, Env(false, false));

    EXPECT_EQ(command.Run({tree.Root()}, CFileSystem::Default(), classifier), CPurgeCommand::kExitErrors);
    EXPECT_NE(err.str().find("could not be written"), std::string::npos);
    EXPECT_EQ(tree.List(), (std::set<std::string>{"a.2"}));
}

} // namespace
