// The program started by a person, as a person meets it: the list saved when
// the window is closed, and signals that end it in the middle of a purge.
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

class UserStartTest : public CProgramTestBed {};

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
