// Stopping a run: what CPurgeCommand makes of the stop flag whenever it is
// set (before the run, during it, after its last deletion).
#include <atomic>
#include <csignal>
#include <regex>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/CStopSignals.h"
#include "tests/cli/CliTestSupport.h"
#include "tests/purge/CThreadAwareFileSystem.h"
#include "tests/support/CTempTree.h"

using cli_test::Lines;

namespace {

constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

// Keeps what is written, and sets the flag to nSignal as soon as the text
// written so far holds strTrigger: a signal that arrives at that moment.
class CTriggerBuffer final : public std::stringbuf {
public:
    CTriggerBuffer(std::atomic<int>& nFlag, int nSignal, std::string strTrigger)
        : m_nFlag(nFlag), m_nSignal(nSignal), m_strTrigger(std::move(strTrigger))
    {
    }

protected:
    std::streamsize xsputn(const char* psz, std::streamsize nCount) override
    {
        const std::streamsize nDone = std::stringbuf::xsputn(psz, nCount);
        if (str().find(m_strTrigger) != std::string::npos)
            m_nFlag.store(m_nSignal);
        return nDone;
    }
    int_type overflow(int_type c) override
    {
        const int_type r = std::stringbuf::overflow(c);
        if (str().find(m_strTrigger) != std::string::npos)
            m_nFlag.store(m_nSignal);
        return r;
    }

private:
    std::atomic<int>& m_nFlag;
    int m_nSignal;
    std::string m_strTrigger;
};

TEST(PurgeCommandStop, TheStatusTellsTheSignalWheneverItArrived)
{
    constexpr int kStems = 50;
    struct Case {
        std::string strTrigger; // empty: set before the run starts
        int nSignal;
        bool bSomeGone;
        bool bAllGone;
    };
    const std::vector<Case> cases{
        {"", SIGTERM, false, false},
        {"Purged 1 files", SIGINT, true, false},
        {"Deleted ", SIGHUP, true, true}, // during the summary: the work is done
    };
    const std::regex summary("Deleted ([0-9]+) files from [0-9]+ folders\\.");
    for (const Case& c : cases) {
        SCOPED_TRACE("at [" + c.strTrigger + "]");
        CTempTree tree;
        for (int nStem = 0; nStem < kStems; ++nStem) {
            tree.File("s" + std::to_string(nStem) + ".1", kOld);
            tree.File("s" + std::to_string(nStem) + ".2", kNew);
        }
        std::atomic<int> nFlag{c.strTrigger.empty() ? c.nSignal : 0};
        CTriggerBuffer buffer(nFlag, c.nSignal, c.strTrigger.empty() ? std::string(1, '\0') : c.strTrigger);
        std::ostream out(&buffer);
        std::ostringstream err;
        CPurgeCommand::CEnvironment env;
        env.strWorkingDir = "/";
        CPurgeCommand command(out, err, env);
        command.SetStopFlag(&nFlag);
        CDriveClassifier classifier;

        const int nExit = command.Run({tree.Root()}, CFileSystem::Default(), classifier);

        EXPECT_EQ(nExit, 128 + c.nSignal);
        const std::vector<std::string> lines = Lines(buffer.str());
        ASSERT_FALSE(lines.empty());
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines.back(), match, summary)) << buffer.str();
        int nLeft = 0;
        for (int nStem = 0; nStem < kStems; ++nStem)
            nLeft += tree.Exists("s" + std::to_string(nStem) + ".1") ? 1 : 0;
        EXPECT_EQ(std::stoi(match[1]), kStems - nLeft);
        EXPECT_EQ(nLeft < kStems, c.bSomeGone);
        EXPECT_EQ(nLeft == 0, c.bAllGone);
        // Said whenever work was left undone, also when none was begun.
        EXPECT_EQ(buffer.str().find("Purge stopped before the end.") != std::string::npos, !c.bAllGone);
    }
}

// A real stop signal while the next folder is being read ahead: the thread
// reading ahead sends it to the process while the purge is inside its first
// removal, and that removal waits until it has. The run stops at its next
// step, as it would without reading ahead, and the status tells the signal.
TEST(PurgeCommandStop, ASignalWhileTheNextFolderIsReadAheadStopsTheRunAtItsNextStep)
{
    CTempTree tree;
    for (const char* pszStem : {"one/a", "one/c", "two/b"}) {
        tree.File(std::string(pszStem) + ".1", kOld);
        tree.File(std::string(pszStem) + ".2", kNew);
    }
    const std::set<std::string> before = tree.List();

    CStopSignals signals;
    CThreadAwareFileSystem fs;
    fs.StopDuringFirstRemoval(ECall::stat, [] { ::kill(::getpid(), SIGTERM); });
    std::ostringstream out;
    std::ostringstream err;
    CPurgeCommand::CEnvironment env;
    env.strWorkingDir = "/";
    CPurgeCommand command(out, err, env);
    command.SetStopFlag(signals.GetFlag());
    CDriveClassifier classifier;

    const int nExit = command.Run({"-s", tree.Root()}, fs, classifier);

    EXPECT_TRUE(fs.Hooked());
    EXPECT_EQ(nExit, 128 + SIGTERM);
    EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{
                                    "Purging " + tree.Root(),
                                    "checking " + tree.Path("one"),
                                    "Purged 1 files for " + tree.Path("one/a") + " .",
                                    "Purge stopped before the end.",
                                    "",
                                    "Deleted 1 files from 1 folders and 1 sub folders.",
                                }));
    std::set<std::string> expected = before;
    expected.erase("one/a.1");
    EXPECT_EQ(tree.List(), expected);
}

} // namespace
