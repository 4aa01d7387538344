// The program started by a person, as a person meets it: the list saved when
// the window is closed, signals that end it in the middle of a purge, a
// start with no display, and an automation start with no bus to serve on.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tests/process/CProgramTestBed.h"

namespace {

bool Exists(const std::string& strPath)
{
    struct stat st {};
    return ::lstat(strPath.c_str(), &st) == 0;
}

// "p00000.prt.1" ... : three versions of each stem, the highest written last,
// so a purge keeps the third and deletes the other two, stem after stem in
// the order of their names.
std::string VersionName(int nStem, int nVersion)
{
    char szName[32];
    std::snprintf(szName, sizeof szName, "p%05d.prt.%d", nStem, nVersion);
    return szName;
}

void MakeVersions(const std::string& strFolder, int nStems)
{
    for (int nStem = 0; nStem < nStems; ++nStem) {
        for (int nVersion = 1; nVersion <= 3; ++nVersion) {
            const std::string strPath = strFolder + "/" + VersionName(nStem, nVersion);
            const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_NE(fd, -1) << strPath;
            const timespec times[2] = {{1'600'000'000 + nVersion, 0}, {1'600'000'000 + nVersion, 0}};
            ::futimens(fd, times);
            ::close(fd);
        }
    }
}

} // namespace

class UserStartTest : public CProgramTestBed {
protected:
    // The line the settings file holds for a folder of the list.
    static std::string EntryFor(const std::string& strFolder) { return "=" + strFolder + "\n"; }
};

class UserStartCloseTest : public UserStartTest, public ::testing::WithParamInterface<ECloseBy> {};

// The first start, with no settings file yet: closing saves the list and
// ends the program.
TEST_P(UserStartCloseTest, SavesTheListAndEnds)
{
    StartDisplay();
    StartBus();
    m_tree.Dir("cad");
    const std::string strFolder = m_tree.Path("cad");
    const std::unique_ptr<CChildProcess> pProgram = StartProgram({strFolder}, ProgramEnvironment());
    std::string strWhy;
    const unsigned long nWindow = WaitForMainWindow(pProgram->GetPid(), pProgram.get(), &strWhy);
    ASSERT_NE(nWindow, 0u) << strWhy;

    ASSERT_EQ(Close(nWindow, GetParam()), "");
    ASSERT_TRUE(pProgram->WaitForExit(kDeadline))
        << "the program still runs " << kDeadline.count() << " s after " << NameOf(GetParam());
    EXPECT_TRUE(pProgram->ExitedWith(0)) << pProgram->DescribeEnd() << "; it wrote: " << ProgramOutput();
    EXPECT_NE(ReadIni().find(EntryFor(strFolder)), std::string::npos) << GetIniPath() << " holds: " << ReadIni();
}

INSTANTIATE_TEST_SUITE_P(Closing, UserStartCloseTest,
                         ::testing::Values(ECloseBy::Esc, ECloseBy::CloseButton, ECloseBy::CloseBox),
                         [](const ::testing::TestParamInfo<ECloseBy>& info) { return NameOf(info.param); });

// SIGTERM in the middle of a purge: the run stops at its next step, the list
// is saved, and the program ends with 128 + 15 as vorlund-purge does.
TEST_F(UserStartTest, SigtermMidPurgeStopsTheRunAndSaves)
{
    StartDisplay();
    StartBus();
    m_tree.Dir("big");
    const std::string strFolder = m_tree.Path("big");
    // Enough that the purge is still busy when the signal comes: it deletes
    // 60,000 files, the first stem's first.
    constexpr int kStems = 30'000;
    ASSERT_NO_FATAL_FAILURE(MakeVersions(strFolder, kStems));
    const std::string strFirst = strFolder + "/" + VersionName(0, 1);
    const std::string strLast = strFolder + "/" + VersionName(kStems - 1, 1);

    const std::unique_ptr<CChildProcess> pProgram = StartProgram({strFolder}, ProgramEnvironment());
    std::string strWhy;
    const unsigned long nWindow = WaitForMainWindow(pProgram->GetPid(), pProgram.get(), &strWhy);
    ASSERT_NE(nWindow, 0u) << strWhy;
    // Alt+P rather than Enter: Enter presses the button that has the focus.
    ASSERT_EQ(Type(nWindow, "alt+p"), "");
    ASSERT_TRUE(WaitUntil([&] { return !Exists(strFirst); }, kDeadline))
        << "no file was deleted " << kDeadline.count() << " s after Alt+P";
    pProgram->Signal(SIGTERM);

    ASSERT_TRUE(pProgram->WaitForExit(kDeadline))
        << "the program still runs " << kDeadline.count() << " s after SIGTERM";
    EXPECT_TRUE(pProgram->ExitedWith(128 + SIGTERM)) << pProgram->DescribeEnd() << "; it wrote: " << ProgramOutput();
    EXPECT_TRUE(Exists(strLast)) << "the purge ran to its end: no stop was seen";
    EXPECT_NE(ReadIni().find(EntryFor(strFolder)), std::string::npos) << GetIniPath() << " holds: " << ReadIni();
}

// A stop signal while no purge runs: the list is saved and the program ends
// with 128 + the signal's number.
TEST_F(UserStartTest, StopSignalsSaveAndEnd)
{
    StartDisplay();
    StartBus();
    m_tree.Dir("cad");
    const std::string strFolder = m_tree.Path("cad");
    for (int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(::sigabbrev_np(nSignal));
        ::unlink(GetIniPath().c_str());
        const std::unique_ptr<CChildProcess> pProgram = StartProgram({strFolder}, ProgramEnvironment());
        std::string strWhy;
        ASSERT_NE(WaitForMainWindow(pProgram->GetPid(), pProgram.get(), &strWhy), 0u) << strWhy;

        pProgram->Signal(nSignal);
        ASSERT_TRUE(pProgram->WaitForExit(kDeadline))
            << "the program still runs " << kDeadline.count() << " s after the signal";
        EXPECT_TRUE(pProgram->ExitedWith(128 + nSignal)) << pProgram->DescribeEnd() << "; it wrote: " << ProgramOutput();
        EXPECT_NE(ReadIni().find(EntryFor(strFolder)), std::string::npos) << GetIniPath() << " holds: " << ReadIni();
    }
}

// No X server behind DISPLAY: our own words on standard error and status 1,
// not the toolkit's abort and its advice to reinstall.
TEST_F(UserStartTest, NoDisplayIsReportedAndEndsWithStatusOne)
{
    // Servers of the tests take the lowest free numbers; this one is far
    // above them, and nothing may listen on it.
    int nDisplay = 4000 + static_cast<int>(::getpid() % 2000);
    while (Exists("/tmp/.X11-unix/X" + std::to_string(nDisplay)) || Exists("/tmp/.X" + std::to_string(nDisplay) + "-lock"))
        ++nDisplay;
    const std::string strDisplay = ":" + std::to_string(nDisplay);
    std::vector<std::string> env = ProgramEnvironment();
    env.push_back("DISPLAY=" + strDisplay);

    const std::unique_ptr<CChildProcess> pProgram = StartProgram({}, env);
    ASSERT_TRUE(pProgram->WaitForExit(kDeadline)) << "the program still runs without a display";
    const std::string strOutput = ProgramOutput();
    EXPECT_TRUE(pProgram->ExitedWith(1)) << pProgram->DescribeEnd() << "; it wrote: " << strOutput;
    EXPECT_EQ(strOutput.find("Reinstalling the application"), std::string::npos) << strOutput;
    EXPECT_NE(strOutput.find(strDisplay), std::string::npos) << "the message does not name the display: " << strOutput;
}

// An automation start that finds no bus runs as a person's start: the window
// under the user's control, saved and ended by closing it.
TEST_F(UserStartTest, AutomationStartWithoutABusRunsForTheUser)
{
    StartDisplay();
    m_tree.Dir("cad");
    const std::string strFolder = m_tree.Path("cad");
    std::vector<std::string> env = ProgramEnvironment();
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_tree.Path("no-bus"));

    const std::unique_ptr<CChildProcess> pProgram = StartProgram({"-Embedding", strFolder}, env);
    std::string strWhy;
    const unsigned long nWindow = WaitForMainWindow(pProgram->GetPid(), pProgram.get(), &strWhy);
    ASSERT_NE(nWindow, 0u) << strWhy;
    EXPECT_TRUE(pProgram->IsRunning()) << pProgram->DescribeEnd();

    ASSERT_EQ(Close(nWindow, ECloseBy::Esc), "");
    ASSERT_TRUE(pProgram->WaitForExit(kDeadline)) << "the program still runs " << kDeadline.count() << " s after Esc";
    EXPECT_TRUE(pProgram->ExitedWith(0)) << pProgram->DescribeEnd() << "; it wrote: " << ProgramOutput();
    EXPECT_NE(ReadIni().find(EntryFor(strFolder)), std::string::npos) << GetIniPath() << " holds: " << ReadIni();
}
