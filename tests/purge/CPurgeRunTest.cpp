#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CDriveClassifier.h"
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
