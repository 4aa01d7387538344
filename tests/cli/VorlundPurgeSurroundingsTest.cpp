// The built vorlund-purge in surroundings that work against it: a working
// directory that was removed, few descriptors, a reader that goes away, a
// signal in the middle of a run, no memory left, no second thread. Each is
// set up in the child before exec, as a shell or a parent program would
// leave it.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "tests/cli/CliTestSupport.h"
#include "tests/cli/ProgramRunner.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"
#include "tests/support/ReplaceAll.h"

namespace fs = std::filesystem;

using cli_test::Lines;
using program_test::CChildSetup;
using program_test::EOutput;
using program_test::RunProgram;

namespace {

constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

// nFolders subfolders "dNN" of the root, each with nStems stems "sNNNN" of an
// old version ".1" that a purge deletes and a newer ".2" that it keeps.
void MakeVersions(const CTempTree& tree, int nFolders, int nStems)
{
    char szName[32];
    for (int nFolder = 0; nFolder < nFolders; ++nFolder) {
        for (int nStem = 0; nStem < nStems; ++nStem) {
            std::snprintf(szName, sizeof szName, "d%02d/s%04d", nFolder, nStem);
            tree.File(std::string(szName) + ".1", kOld);
            tree.File(std::string(szName) + ".2", kNew);
        }
    }
}

int CountEnding(const std::set<std::string>& entries, const std::string& strEnd)
{
    int nCount = 0;
    for (const std::string& strEntry : entries)
        nCount += strEntry.ends_with(strEnd) ? 1 : 0;
    return nCount;
}

class VorlundPurgeSurroundingsTest : public ::testing::Test {
protected:
    void SetUp() override { m_strRoot = fs::canonical(m_tree.Root()).native(); }

    CTempTree m_tree;
    std::string m_strRoot;
};

// The program starts in a folder that was removed: getcwd fails, and a
// relative FOLDER names nothing. It must not be taken from any other folder.
TEST_F(VorlundPurgeSurroundingsTest, ARelativeFolderInARemovedWorkingDirectoryIsAUsageError)
{
    m_tree.File("ok/a.1", kOld);
    m_tree.File("ok/a.2", kNew);
    m_tree.Dir("gone");
    CChildSetup setup;
    setup.strWorkingDir = m_strRoot + "/gone";
    setup.bRemoveWorkingDir = true;

    // A dry run, so that a program that guesses the folder cannot harm anything.
    for (const std::string& strRelative : {std::string("."), std::string("tmp")}) {
        m_tree.Dir("gone");
        const auto result = RunProgram({"-s", "-n", strRelative}, setup);
        EXPECT_EQ(result.nExit, 2);
        EXPECT_EQ(result.strOut, "");
        EXPECT_NE(result.strErr.find("'" + strRelative + "'"), std::string::npos) << result.strErr;
    }

    // An absolute FOLDER needs no working directory.
    m_tree.Dir("gone");
    const auto result = RunProgram({m_strRoot + "/ok"}, setup);
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_FALSE(m_tree.Exists("ok/a.1"));
}

// Every level of a tree holds a descriptor while the levels below it are
// purged; the program raises its soft limit to the hard one before it starts.
TEST_F(VorlundPurgeSurroundingsTest, ATreeDeeperThanTheSoftDescriptorLimitIsPurgedWhole)
{
    constexpr int kDepth = 60;
    std::string strFolder;
    for (int nLevel = 0; nLevel < kDepth; ++nLevel) {
        strFolder += "d/";
        m_tree.File(strFolder + "f.1", kOld);
        m_tree.File(strFolder + "f.2", kNew);
    }
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    ASSERT_GE(limit.rlim_max, rlim_t{2 * kDepth}) << "the hard limit is too low for this test";
    CChildSetup setup;
    setup.descriptors = program_test::CLimit{20, limit.rlim_max};

    const auto result = RunProgram({"-s", m_strRoot + "/d"}, setup);

    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_EQ(Lines(result.strOut).back(),
              "Deleted " + std::to_string(kDepth) + " files from 1 folders and " + std::to_string(kDepth - 1)
                  + " sub folders.");
    EXPECT_EQ(CountEnding(m_tree.List(), "f.1"), 0);
    EXPECT_EQ(CountEnding(m_tree.List(), "f.2"), kDepth);
}

// No second thread can be had (the user is at the process limit): the purge
// reads every folder itself and does all its work, and prints what the run
// without reading ahead prints.
TEST_F(VorlundPurgeSurroundingsTest, WithoutASecondThreadEveryFolderIsReadByThePurgeItself)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root is not held to the process limit";
    constexpr int kFolders = 5;
    constexpr int kStems = 10;
    MakeVersions(m_tree, kFolders, kStems);
    CTempTree twin;
    MakeVersions(twin, kFolders, kStems);
    const std::string strTwin = fs::canonical(twin.Root()).native();
    CChildSetup limited;
    limited.nProcesses = 1;

    const auto result = RunProgram({"-s", m_strRoot}, limited);
    const auto reference = RunProgram({"-s", "--no-read-ahead", strTwin}, CChildSetup{});

    EXPECT_EQ(result.nSignal, 0) << "killed by signal " << result.nSignal;
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_EQ(result.strErr, "");
    EXPECT_EQ(result.strOut, ReplaceAll(reference.strOut, strTwin, m_strRoot));
    EXPECT_EQ(CountEnding(m_tree.List(), ".1"), 0);
    EXPECT_EQ(CountEnding(m_tree.List(), ".2"), kFolders * kStems);
}

// "vorlund-purge -s big | head -1": the reader goes away after the first
// lines. The purge is finished all the same; only its record is lost, which
// the exit status and the error stream say.
TEST_F(VorlundPurgeSurroundingsTest, AClosedPipeDoesNotStopTheRun)
{
    constexpr int kFolders = 20;
    constexpr int kStems = 100;
    MakeVersions(m_tree, kFolders, kStems);
    CChildSetup setup;
    setup.nOutput = EOutput::pipe;
    setup.fnOnOutput = [](pid_t, const std::string&) { return false; };

    const auto result = RunProgram({"-s", m_strRoot}, setup);

    EXPECT_EQ(result.nSignal, 0) << "killed by signal " << result.nSignal;
    EXPECT_EQ(result.nExit, 1);
    EXPECT_FALSE(result.strOut.empty());
    EXPECT_NE(result.strErr.find("could not be written"), std::string::npos) << result.strErr;
    EXPECT_EQ(CountEnding(m_tree.List(), ".1"), 0);
    EXPECT_EQ(CountEnding(m_tree.List(), ".2"), kFolders * kStems);
}

// A signal once output has begun stops the run at the next entry: what was
// done is printed whole, then the summary, and the status tells the signal.
TEST_F(VorlundPurgeSurroundingsTest, ASignalMidRunStopsItWithTheRecordOfWhatWasDone)
{
    constexpr int kFolders = 40;
    constexpr int kStems = 100;
    const std::regex summary("Deleted ([0-9]+) files from 1 folders( and [0-9]+ sub folders)?\\.");
    for (int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(nSignal));
        CTempTree tree;
        MakeVersions(tree, kFolders, kStems);
        CChildSetup setup;
        setup.nOutput = EOutput::pipe;
        bool bSent = false;
        setup.fnOnOutput = [&](pid_t nPid, const std::string&) {
            if (!bSent)
                bSent = ::kill(nPid, nSignal) == 0;
            return true;
        };

        const auto result = RunProgram({"-s", tree.Root()}, setup);

        ASSERT_TRUE(bSent);
        EXPECT_EQ(result.nSignal, 0) << "killed by signal " << result.nSignal;
        EXPECT_EQ(result.nExit, 128 + nSignal);
        const std::vector<std::string> lines = Lines(result.strOut);
        ASSERT_GE(lines.size(), 3u);
        // The summary ends the output, followed only by the error count when
        // the stop was counted as one.
        const bool bErrorCount = lines.back().ends_with("error(s) reported.");
        const std::string& strSummary = lines[lines.size() - (bErrorCount ? 2 : 1)];
        std::smatch match;
        ASSERT_TRUE(std::regex_match(strSummary, match, summary)) << strSummary;
        EXPECT_NE(result.strOut.find("Purge stopped before the end."), std::string::npos);

        const std::set<std::string> after = tree.List();
        const int nGone = kFolders * kStems - CountEnding(after, ".1");
        EXPECT_EQ(std::stoi(match[1]), nGone);
        EXPECT_LT(nGone, kFolders * kStems) << "the run was not stopped";
        EXPECT_EQ(CountEnding(after, ".2"), kFolders * kStems);
    }
}

// Memory runs out while the settings file is read (a huge sparse file under
// a small address-space limit): one line on the error stream and status 1,
// not an abort with a core dump.
TEST_F(VorlundPurgeSurroundingsTest, RunningOutOfMemoryIsReportedNotAnAbort)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizers map terabytes of shadow memory at start: under a small
    // address-space limit the program cannot even begin.
    GTEST_SKIP() << "needs a build without a sanitizer";
#endif
    const std::string strIni = m_strRoot + "/conf/vorlund.INI";
    WriteAll(strIni, "[Locations]\n");
    ASSERT_EQ(::truncate(strIni.c_str(), 4LL << 30), 0);
    CChildSetup setup;
    setup.environment = {"XDG_CONFIG_HOME=" + m_strRoot + "/conf"};
    setup.nAddressSpace = rlim_t{64} << 20;

    const auto result = RunProgram({}, setup);

    EXPECT_EQ(result.nSignal, 0) << "killed by signal " << result.nSignal;
    EXPECT_EQ(result.nExit, 1);
    EXPECT_EQ(Lines(result.strErr).size(), 1u) << result.strErr;
    EXPECT_TRUE(result.strErr.starts_with("vorlund-purge: ")) << result.strErr;
}

} // namespace
