// CPurgeCommand over real temporary folders: what a run deletes, what it
// prints, and how FOLDER arguments become locations.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/support/CTempTree.h"

using cli_test::CFixedClassifier;
using cli_test::Lines;
using cli_test::RunCommand;
using cli_test::Text;

namespace {

// Three modification times 100 seconds apart. The tests use only their order: which version of a
// group is the newest, with kMid for a version that is neither the newest nor the oldest.
constexpr CTime kOld = 1'500'000'000;
constexpr CTime kMid = 1'500'000'100;
constexpr CTime kNew = 1'500'000'200;

// The part of before that is missing from after, as full paths.
std::set<std::string> Removed(const CTempTree& tree, const std::set<std::string>& before,
                              const std::set<std::string>& after)
{
    // Walks before in order and keeps each entry that after lacks. It maps the entry through
    // tree.Path so the set can be compared with the full paths the command prints. Entries are in
    // the form CTempTree::List gives them, so folders keep their trailing "/".
    std::set<std::string> removed;
    for (const std::string& strEntry : before)
        if (!after.contains(strEntry))
            removed.insert(tree.Path(strEntry));
    return removed;
}

// gtest builds a new fixture for each TEST_F, so every test starts with its own empty m_tree.
class PurgeCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test here relies on the temporary folder being purgeable.
        const UINT nType = CDriveClassifier().GetDriveType(m_tree.Root());
        // An ASSERT in SetUp ends the test before its body runs. These four types are the ones
        // DriveTypeDecidesWhetherTheLocationIsPurged shows being purged, so any other type would
        // make every expectation below fail for the wrong reason.
        ASSERT_TRUE(nType == DRIVE_FIXED || nType == DRIVE_REMOVABLE || nType == DRIVE_REMOTE
                    || nType == DRIVE_RAMDISK)
            << "drive type " << nType << " for " << m_tree.Root();
    }

    // A path below the tree as the log shows it.
    std::string P(const std::string& strRelative) const { return m_tree.Path(strRelative); }

    CTempTree m_tree;
};

TEST_F(PurgeCommandTest, RealRunDeletesExactlyTheSupersededVersions)
{
    // "a": the newest (a.1) and the highest (a.3) stay; a.2, the
    // non-versioned a.0 and "a." match "a.*" and go; the bare stem stays.
    m_tree.File("a", kOld);
    // For the "a" group, three files go: "a.", a.0 and a.2. a.1 stays as the newest (kNew) and a.3
    // stays as the highest version, so the line reads "Purged 3 files".
    m_tree.File("a.", kOld);
    m_tree.File("a.0", kOld);
    m_tree.File("a.1", kNew);
    m_tree.File("a.2", kOld);
    m_tree.File("a.3", kMid);
    // "model.abc.*" are versions of their own stem: "model" leaves them alone.
    m_tree.File("model.1", kOld);
    // model.2 (kMid) is both the newest and the highest version of "model", so both model.1 and
    // model.bak go: 2 files.
    m_tree.File("model.2", kMid);
    // model.abc.1 is the newest and model.abc.2 is the highest, so the group keeps both. It still
    // gets a line, "Purged 0 files".
    m_tree.File("model.abc.1", kNew);
    m_tree.File("model.abc.2", kOld);
    m_tree.File("model.bak", kOld);
    // Equal times: the first seen in byte order ("x.10") is the newest, and
    // 10 > 9 numerically although "10" < "9" as text.
    m_tree.File("x.9", kOld);
    // x.10 counts as both the newest and the highest, so only x.9 goes. The total is 3 + 2 + 0 + 1
    // = 6.
    m_tree.File("x.10", kOld);
    // No version: never a group.
    m_tree.File(".1", kOld);
    m_tree.File("b.txt", kOld);
    m_tree.File("noext", kOld);

    // One FOLDER and no option: a real run over the top folder only, with the default working
    // directory "/".
    const auto result = RunCommand({m_tree.Root()});

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    EXPECT_EQ(result.strErr, "");
    // Group lines follow the stems in byte order, and a blank line separates them from the
    // summary.
    EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                        "Purging " + m_tree.Root(),
                                        "Purged 3 files for " + P("a") + " .",
                                        "Purged 2 files for " + P("model") + " .",
                                        "Purged 0 files for " + P("model.abc") + " .",
                                        "Purged 1 files for " + P("x") + " .",
                                        "",
                                        "Deleted 6 files from 1 folders.",
                                    }));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a", "a.1", "a.3", "model.2", "model.abc.1",
                                                    "model.abc.2", "x.10", ".1", "b.txt", "noext"}));
}

// A plain TEST, not the fixture, because each option spelling needs its own fresh tree.
TEST(PurgeCommandSubfolders, AreScannedOnlyWithTheOption)
{
    // Old versions in a folder reached through a symbolic link must survive
    // every run: links are never followed.
    CTempTree outside;
    outside.File("o.1", kOld);
    outside.File("o.2", kNew);
    const std::set<std::string> outsideBefore = outside.List();

    // The empty string stands for "no option" here; it is never passed as an argument.
    for (const char* pszOption : {"-s", "--subfolders", ""}) {
        const bool bSubFolders = *pszOption != '\0';
        SCOPED_TRACE(bSubFolders ? pszOption : "no option");
        CTempTree tree;
        tree.File("a.1", kOld);
        tree.File("a.2", kNew);
        tree.File("sub/b.1", kOld);
        tree.File("sub/b.2", kNew);
        tree.File("sub/deeper/c.1", kOld);
        tree.File("sub/deeper/c.2", kNew);
        tree.File("z.1", kOld);
        tree.File("z.2", kNew);
        tree.Symlink(outside.Root(), "ln");

        // The empty spelling is left out of the arguments because an empty FOLDER is itself
        // reported and ignored (see FoldersFormASortedCaseBlindListWithoutDuplicates).
        const auto result = bSubFolders ? RunCommand({pszOption, tree.Root()}) : RunCommand({tree.Root()});

        EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
        if (bSubFolders) {
            // The end of every folder's scan purges every pending group:
            // "a" and "sub/b", met before "sub/deeper", go with its groups,
            // in byte order; "z" waits for the end of the location.
            EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                                "Purging " + tree.Root(),
                                                "checking " + tree.Path("sub"),
                                                "checking " + tree.Path("sub/deeper"),
                                                "Purged 1 files for " + tree.Path("a") + " .",
                                                "Purged 1 files for " + tree.Path("sub/b") + " .",
                                                "Purged 1 files for " + tree.Path("sub/deeper/c") + " .",
                                                "Purged 1 files for " + tree.Path("z") + " .",
                                                "",
                                                "Deleted 4 files from 1 folders and 2 sub folders.",
                                            }));
            // List marks folders with a trailing "/". "ln" has none, so the link itself stays and
            // is not walked into.
            EXPECT_EQ(tree.List(), (std::set<std::string>{"a.2", "ln", "sub/", "sub/b.2", "sub/deeper/",
                                                          "sub/deeper/c.2", "z.2"}));
        } else {
            // Without the option only the top folder's groups are purged, and the summary counts
            // no sub folders.
            EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                                "Purging " + tree.Root(),
                                                "Purged 1 files for " + tree.Path("a") + " .",
                                                "Purged 1 files for " + tree.Path("z") + " .",
                                                "",
                                                "Deleted 2 files from 1 folders.",
                                            }));
            EXPECT_EQ(tree.List(),
                      (std::set<std::string>{"a.2", "ln", "sub/", "sub/b.1", "sub/b.2", "sub/deeper/",
                                             "sub/deeper/c.1", "sub/deeper/c.2", "z.2"}));
        }
        // Checked on every pass: no spelling of the option reaches the linked folder.
        EXPECT_EQ(outside.List(), outsideBefore);
    }
}

// A dry run prints one "Would delete" line per file ahead of its group's line, and the exit status
// is unchanged.
TEST_F(PurgeCommandTest, DryRunPrintsEveryDeletionAndChangesNothing)
{
    m_tree.File("a.1", kOld);
    m_tree.File("a.2", kMid);
    m_tree.File("a.3", kNew);
    m_tree.File("a.bak", kOld);
    m_tree.File("sub/b.1", kOld);
    m_tree.File("sub/b.2", kNew);
    const std::set<std::string> before = m_tree.List();

    // Options come before the FOLDER here. The cross-check below puts "-n" after it.
    const auto result = RunCommand({"--dry-run", "--subfolders", m_tree.Root()});

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    // "a" loses a.1, a.2 and a.bak; a.3 is the newest and the highest. "sub/b" loses b.1. That
    // makes 3 + 1 = 4 in the summary.
    EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                        "Purging " + m_tree.Root(),
                                        "checking " + P("sub"),
                                        "Would delete " + P("a.1"),
                                        "Would delete " + P("a.2"),
                                        "Would delete " + P("a.bak"),
                                        "Would purge 3 files for " + P("a") + " .",
                                        "Would delete " + P("sub/b.1"),
                                        "Would purge 1 files for " + P("sub/b") + " .",
                                        "",
                                        "Would delete 4 files from 1 folders and 1 sub folders.",
                                    }));
    EXPECT_EQ(m_tree.List(), before);
}

// A dry run takes the decisions of the real run that follows it over the same
// tree: same lines in their "Would" form, same counts, same errors, and its
// "Would delete" paths are exactly the files the real run removes.
TEST(PurgeCommandDryRun, MatchesTheRealRunOverTheSameTree)
{
    // pszName names the case in the trace, build fills the new tree, and options go before the
    // FOLDER.
    struct Case {
        const char* pszName;
        std::function<void(const CTempTree&)> build;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases{
        {"versions at several depths",
         [](const CTempTree& t) {
             t.File("a.1", kOld);
             t.File("a.2", kNew);
             t.File("a.txt", kOld);
             t.File("m.1", kMid);
             t.File("m.x.1", kOld);
             t.File("m.x.2", kOld);
             t.File("m.x.3", kNew);
             t.File("s/a.1", kNew);
             t.File("s/a.5", kOld);
             t.File("s/a.4", kMid);
             t.File("s/t/q.-1", kOld); // wraps to 4294967295: the highest
             t.File("s/t/q.7", kNew);
             t.File("s/t/q.3", kOld);
         },
         {"-s"}},
        {"read-only version and a folder named like a version",
         [](const CTempTree& t) {
             t.File("r.1", kOld);
             // The read-only r.2 makes both runs report the same error and end with the same exit
             // status.
             t.File("r.2", kOld, 0444);
             t.File("r.3", kNew);
             t.File("ok.1", kOld);
             t.File("ok.2", kNew);
             // Sorts before the root's groups, which a subfolder's error
             // would otherwise drop along with its own.
             t.File("a_sub/d.1", kOld);
             t.File("a_sub/d.2", kNew);
             // A folder whose name matches "d.*" inside the group's folder makes the pass end with
             // an error in both runs.
             t.Dir("a_sub/d.dir");
             t.File("a_sub/e.1", kOld);
             t.File("a_sub/e.2", kNew);
         },
         {"-s"}},
        {"without subfolders", [](const CTempTree& t) {
             t.File("a.1", kOld);
             t.File("a.2", kNew);
             t.File("s/a.1", kOld);
             t.File("s/a.2", kNew);
         },
         {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTempTree tree;
        c.build(tree);
        std::vector<std::string> args = c.options;
        args.push_back(tree.Root());
        std::vector<std::string> dryArgs = args;
        // "-n" goes after the FOLDER, so the dry run also depends on options being accepted behind
        // a folder argument.
        dryArgs.push_back("-n");

        const std::set<std::string> before = tree.List();
        const auto dry = RunCommand(dryArgs);
        // ASSERT, because if the dry run removed anything, the real run's removals could no longer
        // be compared with it.
        ASSERT_EQ(tree.List(), before);
        const auto real = RunCommand(args);
        const std::set<std::string> removed = Removed(tree, before, tree.List());
        ASSERT_FALSE(removed.empty()); // else the comparison proves nothing

        // Only per-file lines start with the root path. The dry summary "Would delete N files ..."
        // does not, so it falls through to the conversion below.
        const std::string strPathLine = "Would delete " + tree.Root() + "/";
        std::set<std::string> wouldDelete;
        std::vector<std::string> dryAsReal;
        for (const std::string& strLine : Lines(dry.strOut)) {
            // This test has to come first: per-file lines also start with "Would delete ", and the
            // last branch would otherwise turn them into "Deleted" lines.
            if (strLine.starts_with(strPathLine))
                EXPECT_TRUE(wouldDelete.insert(strLine.substr(13)).second) << "twice: " << strLine;
            else if (strLine.starts_with("Would purge "))
                dryAsReal.push_back("Purged " + strLine.substr(12));
            else if (strLine.starts_with("Would delete "))
                dryAsReal.push_back("Deleted " + strLine.substr(13));
            else
                dryAsReal.push_back(strLine);
        }
        // Per-file lines are missing from the real output, so they are checked against the files
        // that disappeared rather than against the real run's lines.
        EXPECT_EQ(wouldDelete, removed);
        EXPECT_EQ(dryAsReal, Lines(real.strOut));
        EXPECT_EQ(dry.nExit, real.nExit);
    }
}

TEST_F(PurgeCommandTest, FoldersFormASortedCaseBlindListWithoutDuplicates)
{
    // Each folder holds one group with one old version, so every location that is purged shows
    // exactly one "Purged 1 files" line.
    for (const char* pszDir : {"a", "B", "Dir", "dir"}) {
        m_tree.File(std::string(pszDir) + "/f.1", kOld);
        m_tree.File(std::string(pszDir) + "/f.2", kNew);
    }

    // "dir" repeats "Dir" ignoring case and "./a" and the absolute path
    // repeat "a": the first spelling stays, the repeats are never purged.
    // (Every FOLDER must exist, so a spelling that names no folder on a
    // case-sensitive disk, such as "A", is a usage error instead.)
    const auto result =
        RunCommand({"Dir", "", "B", "dir", "a", "./a", m_tree.Path("a")}, m_tree.Root());

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    EXPECT_NE(result.strErr.find("an empty FOLDER names no folder; ignored"), std::string::npos) << result.strErr;
    // Sorted without regard to case, "a" comes before "B" and "B" before "Dir". "dir" and both
    // other spellings of "a" add no location, so the summary counts 3 folders.
    EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                        "Purging " + P("a"),
                                        "Purged 1 files for " + P("a/f") + " .",
                                        "",
                                        "Purging " + P("B"),
                                        "Purged 1 files for " + P("B/f") + " .",
                                        "",
                                        "Purging " + P("Dir"),
                                        "Purged 1 files for " + P("Dir/f") + " .",
                                        "",
                                        "Deleted 3 files from 3 folders.",
                                    }));
    // dir/f.1 survives because "dir" was dropped as a repeat of "Dir".
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a/", "a/f.2", "B/", "B/f.2", "Dir/", "Dir/f.2",
                                                    "dir/", "dir/f.1", "dir/f.2"}));
}

TEST_F(PurgeCommandTest, RelativeFoldersAreTakenFromTheWorkingDirectory)
{
    struct Case {
        std::string strFolder;
        std::string strLocation; // as "Purging" shows it
        std::string strPurged;   // the folder whose old version goes
    };
    // strPurged "" means the root itself. Each location keeps the FOLDER's trailing "/" but loses
    // "./" parts and doubled slashes, so "./x/./" shows as x/ and "x//y" as x/y.
    const std::vector<Case> cases{
        {".", m_tree.Root(), ""},
        {"./", m_tree.Root() + "/", ""},
        {"x", P("x"), "x/"},
        {"./x", P("x"), "x/"},
        {"x/", P("x/"), "x/"},
        {"./x/./", P("x/"), "x/"},
        {"x//y", P("x/y"), "x/y/"},
        {m_tree.Path("x/"), P("x/"), "x/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("FOLDER '" + c.strFolder + "'");
        // The three pairs are created again on each pass, so the f.1 that the previous case
        // removed is there again.
        for (const char* pszDir : {"", "x/", "x/y/"}) {
            m_tree.File(std::string(pszDir) + "f.1", kOld);
            m_tree.File(std::string(pszDir) + "f.2", kNew);
        }

        // No subfolder option, so only f.1 directly in the named folder goes.
        const auto result = RunCommand({c.strFolder}, m_tree.Root());

        EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
        // A trailing "/" stays in the location's name but is not doubled
        // in the paths below it.
        EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                            "Purging " + c.strLocation,
                                            "Purged 1 files for " + P(c.strPurged + "f") + " .",
                                            "",
                                            "Deleted 1 files from 1 folders.",
                                        }));
        std::set<std::string> expected{"f.1", "f.2", "x/", "x/f.1", "x/f.2", "x/y/", "x/y/f.1", "x/y/f.2"};
        // Only the named folder's f.1 goes; the same file names in the other folders stay.
        expected.erase(c.strPurged + "f.1");
        EXPECT_EQ(m_tree.List(), expected);
    }
}

TEST_F(PurgeCommandTest, ReadOnlyOldVersionIsReportedAndKept)
{
    // Mode 0444 makes a.1 read-only, so its removal fails.
    m_tree.File("a.1", kOld, 0444);
    m_tree.File("a.2", kNew);

    const auto result = RunCommand({m_tree.Root()});

    // The run still ends normally, but with kExitErrors. The summary shows 0 deleted, followed by
    // the count of errors.
    EXPECT_EQ(result.nExit, CPurgeCommand::kExitErrors);
    // The error line reports the failure for the folder being checked, with a trailing space, not
    // for the file name.
    EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                        "Purging " + m_tree.Root(),
                                        "ERROR: 5, 13, 'The file could not be accessed.' checking "
                                            + m_tree.Root() + " ",
                                        "",
                                        "Deleted 0 files from 1 folders.",
                                        "1 error(s) reported.",
                                    }));
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.1", "a.2"}));
}

TEST_F(PurgeCommandTest, FolderMatchingAStemEndsThePassWithAnError)
{
    // The pass removes a.1, then meets the folder a.d and stops: the group
    // gets no line, a.1 is counted in the summary, and later matches stay.
    m_tree.File("a.1", kOld);
    m_tree.File("a.2", kNew);
    m_tree.Dir("a.d");
    m_tree.File("a.e", kOld);

    const auto result = RunCommand({m_tree.Root()});

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitErrors);
    EXPECT_EQ(Lines(result.strOut), (std::vector<std::string>{
                                        "Purging " + m_tree.Root(),
                                        "ERROR: 5, 21, 'The file could not be accessed.' checking "
                                            + m_tree.Root() + " ",
                                        "",
                                        "Deleted 1 files from 1 folders.",
                                        "1 error(s) reported.",
                                    }));
    // a.e is older than a.2 but stays, because the pass ended at a.d before reaching it.
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2", "a.d/", "a.e"}));
}

TEST_F(PurgeCommandTest, DriveTypeDecidesWhetherTheLocationIsPurged)
{
    // These texts are compared verbatim, so they must match what the command prints exactly.
    const std::string strUnknown1 = "ERROR: Unable to check location type.";
    const std::string strUnknown2 = "ERROR: Check that your have fully specified the location "
                                    "(e.g. 'c:\\location') and that it is available.";
    const std::string strRefused = "ERROR: Purging of this location is not allowed.";
    struct Case {
        UINT nType;
        std::vector<std::string> errors; // empty: purged
    };
    // Unknown and no-root types print two lines, and the refused types print one. 99 lands with
    // the refused ones.
    const std::vector<Case> cases{
        {DRIVE_UNKNOWN, {strUnknown1, strUnknown2}},
        {DRIVE_NO_ROOT_DIR, {strUnknown1, strUnknown2}},
        {DRIVE_CDROM, {strRefused}},
        {DRIVE_PSEUDO, {strRefused}},
        {99, {strRefused}},
        {DRIVE_REMOVABLE, {}},
        {DRIVE_FIXED, {}},
        {DRIVE_REMOTE, {}},
        {DRIVE_RAMDISK, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("drive type " + std::to_string(c.nType));
        // Created again on each pass, because a purged case removes a.1.
        m_tree.File("a.1", kOld);
        m_tree.File("a.2", kNew);
        // CFixedClassifier answers both drive-type queries with nType whatever the path, so the
        // real disk type plays no part.
        CFixedClassifier classifier(c.nType);
        CPurgeCommand::CEnvironment env;
        // The working directory only matters for relative FOLDERs; the root path here is absolute.
        env.strWorkingDir = "/";

        const auto result = RunCommand({m_tree.Root()}, env, classifier);

        std::vector<std::string> expected{"Purging " + m_tree.Root()};
        if (c.errors.empty()) {
            expected.push_back("Purged 1 files for " + P("a") + " .");
            expected.insert(expected.end(), {"", "Deleted 1 files from 1 folders."});
            EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
            EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.2"}));
        } else {
            expected.insert(expected.end(), c.errors.begin(), c.errors.end());
            expected.insert(expected.end(), {"", "Deleted 0 files from 1 folders.",
                                             std::to_string(c.errors.size()) + " error(s) reported."});
            EXPECT_EQ(result.nExit, CPurgeCommand::kExitErrors);
            // A refused or unclassified location loses nothing; a.1 stays.
            EXPECT_EQ(m_tree.List(), (std::set<std::string>{"a.1", "a.2"}));
        }
        EXPECT_EQ(Lines(result.strOut), expected);
    }
}

TEST_F(PurgeCommandTest, OddNamesArePurgedAndPrintedByteForByte)
{
    // Sorted by bytes, the order in which their groups are purged.
    const std::set<std::string> stems{
        "\t tab", "*",        "--dry-run", "-s",          "cr\r\nlf", "line\nbreak",
        "my file", "\x1b[2J", "\xc3\xa9t\xc3\xa9", "\xff\xfe",
    };
    std::set<std::string> expectedLeft;
    std::vector<std::string> expectedLines{"Purging " + m_tree.Root()};
    // std::set iterates in byte order, so expectedLines gets the group lines in the order the
    // command purges them.
    for (const std::string& strStem : stems) {
        m_tree.File(strStem + ".1", kOld);
        m_tree.File(strStem + ".2", kNew);
        expectedLeft.insert(strStem + ".2");
        // P joins the stem unchanged. Control bytes, line breaks and invalid UTF-8 must appear in
        // the output exactly as they do in the names.
        expectedLines.push_back("Purged 1 files for " + P(strStem) + " .");
    }
    expectedLines.insert(expectedLines.end(),
                         {"", "Deleted " + std::to_string(stems.size()) + " files from 1 folders."});

    const auto result = RunCommand({m_tree.Root()});

    EXPECT_EQ(result.nExit, CPurgeCommand::kExitOk);
    // Whole text: some names hold line breaks.
    EXPECT_EQ(result.strOut, Text(expectedLines));
    // Only the .2 of each pair is left, which shows that each name reached the file system
    // unaltered.
    EXPECT_EQ(m_tree.List(), expectedLeft);
}

} // namespace
