// The purge with its next folder read ahead on a second thread, held to the
// purge without: the same record and the same files left, whatever befalls
// the reading ahead (a failure, a stop, the folder going away).
#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CDriveClassifier.h"
#include "purge/CListingPrefetch.h"
#include "purge/CPurgeRun.h"
#include "tests/purge/CThreadAwareFileSystem.h"
#include "tests/purge/PurgeTestSupport.h"
#include "tests/support/ReplaceAll.h"

namespace {

constexpr CTime T = 1'600'000'000;

class CFixedClassifier final : public CDriveClassifier {
public:
    UINT GetDriveType(const std::string&) override { return DRIVE_FIXED; }
    UINT GetFolderDriveType(int) override { return DRIVE_FIXED; }
};

struct CRunResult {
    std::string strLog; // the tree's root written as "ROOT"
    std::set<std::string> left;
    int nAheadCalls = 0;
};

// Builds a fresh tree, purges the rows (paths relative to its root, "" for
// the root) with or without reading ahead, and reports what came of it.
CRunResult PurgeFreshTree(const std::function<void(const CTempTree&)>& build,
                          const std::vector<LocationEntry>& rows, BOOL bOverlapped, BOOL bDryRun = false,
                          const std::function<void(CThreadAwareFileSystem&)>& configure = {},
                          const std::atomic<int>* pnStop = nullptr)
{
    CTempTree tree;
    build(tree);
    std::vector<LocationEntry> located = rows;
    for (LocationEntry& row : located)
        row.strPath = row.strPath.empty() ? tree.Root() : tree.Path(row.strPath);
    CThreadAwareFileSystem fs;
    if (configure)
        configure(fs);
    CFixedClassifier classifier;
    CResultsLog log;
    CPurgeRun run(log, classifier, fs, bDryRun);
    run.SetOverlapped(bOverlapped);
    run.SetStopFlag(pnStop);
    run.Run(located);
    return {ReplaceAll(log.GetText(), tree.Root(), "ROOT"), tree.List(), fs.AheadCalls()};
}

void Versions(const CTempTree& tree, const std::string& strStem)
{
    // .1 is the newest, .3 the highest: .2 is the one to go.
    tree.File(strStem + ".1", T + 9);
    tree.File(strStem + ".2", T + 1);
    tree.File(strStem + ".3", T + 2);
}

// Folders among the files in name order, at several depths; a folder named
// like a version inside a stem's run of names (its removal fails and ends the
// scan); a link to a folder; empty folders; files after the last folder.
void NestedTree(const CTempTree& tree)
{
    Versions(tree, "a");
    Versions(tree, "b/x");
    Versions(tree, "b");
    tree.Dir("c");
    Versions(tree, "d/e/f");
    Versions(tree, "d/g");
    Versions(tree, "d/h/k");
    tree.Dir("d/i");
    tree.File("m.1", T);
    Versions(tree, "m.3/n");
    tree.File("m.5", T + 1);
    tree.Symlink("d", "l");
    Versions(tree, "z/y");
    Versions(tree, "zz");
}

// A chain of folders with a sibling after it at every level: each scan's end
// reads ahead a folder one level further up.
void ChainTree(const CTempTree& tree)
{
    std::string strPath;
    for (const char* pszLevel : {"a", "b", "c", "d"}) {
        strPath += std::string(pszLevel) + "/";
        Versions(tree, strPath + "v" + pszLevel);
        Versions(tree, strPath + "~sibling/w" + pszLevel);
    }
}

void WideTree(const CTempTree& tree)
{
    for (int i = 0; i < 30; ++i) {
        const std::string strFolder = "s" + std::to_string(100 + i) + "/";
        for (const char* pszStem : {"p.prt", "q.asm", "r"})
            Versions(tree, strFolder + pszStem);
    }
}

int FailAheadWith(ECall nCall, int nErrno, ECall nWhich)
{
    return nCall == nWhich ? nErrno : 0;
}

// The threads of this process that read ahead (a sanitizer may run threads
// of its own, so they are told by name).
std::size_t CountReadingAheadThreads()
{
    std::size_t nCount = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string strName;
        std::getline(comm, strName);
        nCount += strName == CListingPrefetch::kThreadName;
    }
    return nCount;
}

} // namespace

TEST(OverlappedPurgeTest, RecordAndFilesLeftAreThoseOfThePurgeWithoutReadingAhead)
{
    using Configure = std::function<void(CThreadAwareFileSystem&)>;
    const auto failRemoval = [](const char* pszName) {
        return Configure([strName = std::string(pszName)](CThreadAwareFileSystem& fs) { fs.m_strFailRemove = strName; });
    };
    // A reading ahead that fails, whatever the reason, leaves the folder to
    // be read when the scan reaches it.
    const auto failAhead = [](ECall nWhich, int nErrno) {
        return Configure([=](CThreadAwareFileSystem& fs) {
            fs.m_pfnAhead = [=](ECall nCall) { return FailAheadWith(nCall, nErrno, nWhich); };
        });
    };
    const struct {
        const char* pszName;
        std::function<void(const CTempTree&)> build;
        std::vector<LocationEntry> rows;
        BOOL bDryRun;
        Configure configure;
    } cases[] = {
        {"nested", NestedTree, {{"", 1}}, false, {}},
        {"nested, dry run", NestedTree, {{"", 1}}, true, {}},
        {"nested, a removal refused", NestedTree, {{"", 1}}, false, failRemoval("g.2")},
        {"nested, two locations", NestedTree, {{"d", 1}, {"", 0}, {"b", 1}}, false, {}},
        {"chain", ChainTree, {{"", 1}}, false, {}},
        {"chain, a removal refused", ChainTree, {{"", 1}}, false, failRemoval("vb.2")},
        {"wide", WideTree, {{"", 1}}, false, {}},
        {"wide, no descriptor ahead", WideTree, {{"", 1}}, false, failAhead(ECall::open, EMFILE)},
        {"wide, reading ahead fails", WideTree, {{"", 1}}, false, failAhead(ECall::read, EIO)},
        {"wide, statuses ahead fail", WideTree, {{"", 1}}, false, failAhead(ECall::stat, ENOMEM)},
        {"wide, versions gone ahead", WideTree, {{"", 1}}, false, failAhead(ECall::stat, ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const CRunResult sequential = PurgeFreshTree(c.build, c.rows, false, c.bDryRun, c.configure);
        const CRunResult overlapped = PurgeFreshTree(c.build, c.rows, true, c.bDryRun, c.configure);

        EXPECT_EQ(overlapped.strLog, sequential.strLog);
        EXPECT_EQ(overlapped.left, sequential.left);
        // Both runs did purge, and only the overlapped one read ahead.
        EXPECT_NE(sequential.strLog.find(c.bDryRun ? "Would purge 1 files" : "Purged 1 files"), std::string::npos)
            << sequential.strLog;
        EXPECT_EQ(sequential.nAheadCalls, 0);
        EXPECT_GT(overlapped.nAheadCalls, 0);
    }
}

// Random trees, of folders and files whose names share stems and look like
// versions (folders too), compared the same way. A fixed seed: every run
// builds the same trees.
TEST(OverlappedPurgeTest, RandomTreesGiveTheSameRecordBothWays)
{
    static const char* const kNames[] = {"a", "a.1", "a.2", "a.10", "a.b", "a.b.1", "a.b.2", "b.1", "b.3",
                                         "b.x", "c.1.1", "c.1.2", ".1", "d", "d.0", "d.7", "e.1", "e.2"};
    std::mt19937 random(20261212);
    int nPurging = 0;  // trees where files went
    int nReadAhead = 0; // trees where a folder was read ahead
    const auto pick = [&random](std::size_t nCount) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, nCount - 1)(random));
    };
    for (int nTree = 0; nTree < 40; ++nTree) {
        SCOPED_TRACE(nTree);
        // Folders first (each inside an earlier one), then files in any
        // folder, each name used once per folder.
        std::vector<std::string> folders{""};
        std::set<std::string> used;
        const auto freshName = [&](const std::string& strFolder) -> std::string {
            for (int nTry = 0; nTry < 8; ++nTry) {
                const std::string strPath = strFolder + kNames[pick(std::size(kNames))];
                if (used.insert(strPath).second)
                    return strPath;
            }
            return {};
        };
        const std::size_t nFolders = pick(8);
        for (std::size_t i = 0; i < nFolders; ++i)
            if (std::string strPath = freshName(folders[pick(folders.size())]); !strPath.empty())
                folders.push_back(strPath + "/");
        std::vector<std::pair<std::string, CTime>> files;
        const std::size_t nFiles = 5 + pick(40);
        for (std::size_t i = 0; i < nFiles; ++i)
            if (std::string strPath = freshName(folders[pick(folders.size())]); !strPath.empty())
                files.emplace_back(strPath, T + static_cast<CTime>(pick(4)));
        const auto build = [&](const CTempTree& tree) {
            for (const std::string& strFolder : folders)
                if (!strFolder.empty())
                    tree.Dir(strFolder);
            for (const auto& [strPath, mtime] : files)
                tree.File(strPath, mtime);
        };

        const CRunResult sequential = PurgeFreshTree(build, {{"", 1}}, false);
        const CRunResult overlapped = PurgeFreshTree(build, {{"", 1}}, true);
        EXPECT_EQ(overlapped.strLog, sequential.strLog);
        EXPECT_EQ(overlapped.left, sequential.left);
        nPurging += sequential.strLog.find("Purged ") != std::string::npos;
        nReadAhead += overlapped.nAheadCalls > 0;
    }
    // The trees are not all trivial.
    EXPECT_GE(nPurging, 20);
    EXPECT_GE(nReadAhead, 10);
}

// The refused removal and the failed reading ahead must show in the record
// compared above; otherwise the table would compare two clean runs.
TEST(OverlappedPurgeTest, TheFaultsOfTheTableReachTheRecord)
{
    const CRunResult refused = PurgeFreshTree(NestedTree, {{"", 1}}, true, false, [](CThreadAwareFileSystem& fs) {
        fs.m_strFailRemove = "g.2";
    });
    EXPECT_NE(refused.strLog.find("ERROR: "), std::string::npos) << refused.strLog;
    EXPECT_TRUE(refused.left.contains("d/g.2"));

    const CRunResult noDescriptor = PurgeFreshTree(WideTree, {{"", 1}}, true, false, [](CThreadAwareFileSystem& fs) {
        fs.m_pfnAhead = [](ECall nCall) { return FailAheadWith(nCall, EMFILE, ECall::open); };
    });
    EXPECT_EQ(noDescriptor.strLog.find("ERROR: "), std::string::npos) << noDescriptor.strLog;
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(noDescriptor.left.contains("s" + std::to_string(100 + i) + "/p.prt.2"));
}

// The folder read ahead is the one the scan enters next, read once: the
// first subfolder of a folder is entered straight from its parent's scan, and
// every other one is read while the folder before it is purged, even when
// several scans end before it is entered.
TEST(OverlappedPurgeTest, TheNextFolderIsReadAheadInTheOrderTheScanEntersIt)
{
    CTempTree tree;
    Versions(tree, "a/x");
    Versions(tree, "b/c/y");
    Versions(tree, "d/z");
    CThreadAwareFileSystem fs;
    CFixedClassifier classifier;
    CResultsLog log;
    CPurgeRun run(log, classifier, fs);
    run.Run({{tree.Root(), 1}});

    EXPECT_EQ(fs.OwnOpens(), (std::vector<std::string>{tree.Root(), "a", "c"}));
    EXPECT_EQ(fs.AheadOpens(), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(tree.List(), (std::set<std::string>{"a/", "a/x.1", "a/x.3", "b/", "b/c/", "b/c/y.1", "b/c/y.3", "d/",
                                                  "d/z.1", "d/z.3"}));
}

// A stop that arrives while the next folder is being read ahead ends the run
// at the next removal, exactly as without reading ahead: the removal under
// way completes, nothing after it goes, the folder read ahead is never
// entered, and the thread is gone when the run returns.
TEST(OverlappedPurgeTest, AStopWhileTheNextFolderIsReadAheadEndsTheRunAtTheNextRemoval)
{
    for (const ECall nAt : {ECall::read, ECall::stat}) {
        SCOPED_TRACE(nAt == ECall::read ? "stopped while listing" : "stopped while looking up statuses");
        CTempTree tree;
        Versions(tree, "one/a");
        Versions(tree, "one/c");
        Versions(tree, "two/b");
        const std::set<std::string> before = tree.List();

        std::atomic<int> nStop{0};
        CThreadAwareFileSystem fs;
        // The thread reading "two" ahead asks for the stop while the purge is
        // inside its first removal: the stop comes while the thread is busy
        // and before the purge's next step.
        fs.StopDuringFirstRemoval(nAt, [&nStop] {
            EXPECT_EQ(CountReadingAheadThreads(), 1u); // the one asking
            nStop.store(SIGINT);
        });
        CFixedClassifier classifier;
        CResultsLog log;
        CPurgeRun run(log, classifier, fs);
        run.SetStopFlag(&nStop);
        run.Run({{tree.Root(), 1}});

        EXPECT_EQ(LogLines(log), (std::vector<std::string>{
                                     "Purging " + tree.Root(),
                                     "checking " + tree.Path("one"),
                                     "Purged 1 files for " + tree.Path("one/a") + " .",
                                     "Purge stopped before the end.",
                                     "",
                                     "Deleted 1 files from 1 folders and 1 sub folders.",
                                 }));
        std::set<std::string> expected = before;
        expected.erase("one/a.2"); // one/c.2 stays: its pass never began
        EXPECT_EQ(tree.List(), expected);
        EXPECT_TRUE(fs.Hooked());
        EXPECT_EQ(CountReadingAheadThreads(), 0u); // ended with the run
    }
}

// A folder removed (by someone else) while it is read ahead is purged as the
// empty folder it now is, as the scan would find it without reading ahead:
// no error, nothing of it acted on, and the folders around it purged.
TEST(OverlappedPurgeTest, AFolderRemovedWhileItIsReadAheadIsAnEmptyFolder)
{
    const auto build = [](const CTempTree& tree) {
        Versions(tree, "one/a");
        Versions(tree, "two/b");
        Versions(tree, "three/d");
    };
    const CRunResult emptied = PurgeFreshTree(
        [&](const CTempTree& tree) {
            build(tree);
            std::filesystem::remove_all(tree.Path("two"));
            tree.Dir("two");
        },
        {{"", 1}}, false);

    for (const ECall nAt : {ECall::read, ECall::stat}) {
        SCOPED_TRACE(nAt == ECall::read ? "removed while listing" : "removed while looking up statuses");
        std::atomic<bool> bRemoved{false};
        std::string strTwo;
        const CRunResult removed = PurgeFreshTree(
            [&](const CTempTree& tree) {
                build(tree);
                strTwo = tree.Path("two");
            },
            {{"", 1}}, true, false, [&](CThreadAwareFileSystem& fs) {
                // The first folder read ahead is "two".
                fs.m_pfnAhead = [&, nAt](ECall nCall) {
                    if (nCall == nAt && !bRemoved.exchange(true))
                        std::filesystem::remove_all(strTwo);
                    return 0;
                };
            });

        EXPECT_TRUE(bRemoved.load());
        EXPECT_EQ(removed.strLog, emptied.strLog);
        EXPECT_EQ(removed.strLog.find("ERROR: "), std::string::npos);
        EXPECT_EQ(removed.left, (std::set<std::string>{"one/", "one/a.1", "one/a.3", "three/", "three/d.1",
                                                       "three/d.3"}));
    }
}
