// Starts that lack something the program would like to have: no display to
// open a window on, no bus to serve on (or the name someone else's), no
// help files beside the program. Each says so, or does without, in its own
// way; none of them aborts.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/process/CProgramTestBed.h"

namespace {

bool Exists(const std::string& strPath)
{
    struct stat st {};
    return ::lstat(strPath.c_str(), &st) == 0;
}

// A display number no X server listens on, on a socket file or an abstract
// one. The tests' own servers take the lowest free numbers; this starts far
// above them.
std::string UnusedDisplay()
{
    std::ifstream unixSockets("/proc/net/unix");
    const std::string strSockets{std::istreambuf_iterator<char>(unixSockets), {}};
    for (int nDisplay = 4000 + static_cast<int>(::getpid() % 2000);; ++nDisplay) {
        const std::string strNumber = std::to_string(nDisplay);
        const std::string strSocket = "/tmp/.X11-unix/X" + strNumber;
        if (!Exists(strSocket) && !Exists("/tmp/.X" + strNumber + "-lock") &&
            strSockets.find(strSocket + "\n") == std::string::npos)
            return ":" + strNumber;
    }
}

struct CDisplayCase {
    const char* pszName;
    // Empty: DISPLAY is not set at all.
    std::string strDisplay;
    // The first line on standard error; its display named as given.
    std::string strSaid;
};
// Failures name the case, not its bytes.
void PrintTo(const CDisplayCase& c, std::ostream* pStream)
{
    *pStream << c.pszName;
}

std::vector<CDisplayCase> DisplayCases()
{
    const std::string strUnused = UnusedDisplay();
    return {
        {"NoServerThere", strUnused,
         "vorlund: cannot connect to the display \"" + strUnused +
             "\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n"},
        {"NotADisplay", ":nonexistent",
         "vorlund: cannot connect to the display \":nonexistent\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n"},
        {"Unset", "", "vorlund: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"},
    };
}

struct CBuslessCase {
    const char* pszName;
    // nullptr: a person's start.
    const char* pszSwitch;
    // The program gets the bus where another program holds its name,
    // instead of an address where no bus answers.
    bool bNameTaken;
};
void PrintTo(const CBuslessCase& c, std::ostream* pStream)
{
    *pStream << c.pszName;
}

} // namespace

class NoDisplayTest : public CProgramTestBed, public ::testing::WithParamInterface<CDisplayCase> {};

// No X server behind DISPLAY, or none named: our own words on standard
// error and status 1, not the toolkit's abort and its advice to reinstall;
// nothing of the program ran, not even the service file.
TEST_P(NoDisplayTest, IsReportedAndEndsWithStatusOne)
{
    const CDisplayCase& c = GetParam();
    std::vector<std::string> env = ProgramEnvironment();
    // Folders the program would make were it to start at all.
    SetVariable(env, "XDG_CONFIG_HOME", m_tree.Path("unmade/config"));
    SetVariable(env, "XDG_DATA_HOME", m_tree.Path("unmade/data"));
    if (!c.strDisplay.empty())
        SetVariable(env, "DISPLAY", c.strDisplay);

    const std::unique_ptr<CChildProcess> pProgram = StartProgram({m_tree.Path("home")}, env);
    ASSERT_TRUE(pProgram->WaitForExit(kDeadline)) << "the program still runs without a display";
    const std::string strError = GetStandardError();
    EXPECT_TRUE(pProgram->ExitedWith(1)) << pProgram->DescribeEnd() << "; it wrote: " << ProgramOutput();
    EXPECT_EQ(strError.rfind(c.strSaid, 0), 0u) << strError;
    EXPECT_NE(strError.find("set DISPLAY to a running X server"), std::string::npos) << strError;
    EXPECT_EQ(strError.find("Reinstalling"), std::string::npos) << strError;
    EXPECT_EQ(strError.find("platform plugin"), std::string::npos) << strError;
    EXPECT_EQ(GetStandardOutput(), "");
    EXPECT_FALSE(Exists(m_tree.Path("unmade/config")));
    EXPECT_FALSE(Exists(m_tree.Path("unmade/data")));
}

INSTANTIATE_TEST_SUITE_P(Starts, NoDisplayTest, ::testing::ValuesIn(DisplayCases()),
                         [](const ::testing::TestParamInfo<CDisplayCase>& info) { return info.param.pszName; });

class NoBusTest : public CProgramTestBed, public ::testing::WithParamInterface<CBuslessCase> {};

// An automated start that cannot serve on the bus (none there, or the name
// someone else's) says nothing and comes up as started, its window showing;
// no client can hold it, so the user closes it and that ends it like a
// user start: the list saved, status 0. A person's start with no bus is the
// same, and only it writes the service file.
TEST_P(NoBusTest, TheWindowIsTheUsers)
{
    const CBuslessCase& c = GetParam();
    StartDisplay();
    StartBus();
    // Another program holding the name leaves none to take.
    CBusClient holder(QString::fromStdString(m_pBus->GetAddress()), QStringLiteral("holder"));
    ASSERT_TRUE(holder.TakeName(QString::fromLatin1(kBusName)));
    const std::string strServiceFile = ReadServiceFile();
    m_tree.Dir("cad");
    const std::string strFolder = m_tree.Path("cad");
    std::vector<std::string> env = ProgramEnvironment();
    if (!c.bNameTaken)
        SetVariable(env, "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_tree.Path("no-bus"));
    std::vector<std::string> args{strFolder};
    if (c.pszSwitch != nullptr)
        args.insert(args.begin(), c.pszSwitch);

    const std::unique_ptr<CChildProcess> pProgram = StartProgram(args, env);
    std::string strWhy;
    const unsigned long nWindow = WaitForMainWindow(pProgram->GetPid(), pProgram.get(), &strWhy);
    ASSERT_NE(nWindow, 0u) << strWhy;
    EXPECT_TRUE(pProgram->IsRunning()) << pProgram->DescribeEnd();
    EXPECT_EQ(holder.GetOwnerOf(QString::fromLatin1(kBusName)), holder.GetUniqueName())
        << "the name is no longer its holder's";

    ASSERT_EQ(Close(nWindow, ECloseBy::Esc), "");
    ASSERT_TRUE(pProgram->WaitForExit(kDeadline)) << "the program still runs " << kDeadline.count() << " s after Esc";
    EXPECT_TRUE(pProgram->ExitedWith(0)) << pProgram->DescribeEnd() << "; it wrote: " << ProgramOutput();
    EXPECT_NE(ReadIni().find(EntryFor(strFolder)), std::string::npos) << GetIniPath() << " holds: " << ReadIni();
    EXPECT_EQ(ReadServiceFile() != strServiceFile, c.pszSwitch == nullptr) << "the service file holds: "
                                                                            << ReadServiceFile();
}

INSTANTIATE_TEST_SUITE_P(Starts, NoBusTest,
                         ::testing::Values(CBuslessCase{"EmbeddingNoBus", "-Embedding", false},
                                           CBuslessCase{"AutomationNoBus", "-Automation", false},
                                           CBuslessCase{"EmbeddingNameTaken", "-Embedding", true},
                                           CBuslessCase{"AutomationNameTaken", "-Automation", true},
                                           CBuslessCase{"UserNoBus", nullptr, false}),
                         [](const ::testing::TestParamInfo<CBuslessCase>& info) { return info.param.pszName; });

class NoHelpFilesTest : public CProgramTestBed {};

// Once the window system has started, the start-up boxes are the toolkit's
// as ever: a copy of the program without its help files shows its three
// boxes in turn, each closed with Enter, and then ends with status 1.
TEST_F(NoHelpFilesTest, TheBoxesComeUpOnTheDisplay)
{
    StartDisplay();
    StartBus();
    const std::unique_ptr<CChildProcess> pProgram =
        StartProgram({}, ProgramEnvironment(), CopyProgramWithoutHelpFiles());

    // Bounded above the three expected, so that a box shown again and
    // again is counted, not pressed forever.
    std::vector<unsigned long> closed;
    while (closed.size() < 5) {
        std::string strWhy;
        const unsigned long nBox = WaitForWindow(pProgram->GetPid(), kMessageBox, pProgram.get(), &strWhy, closed);
        if (nBox == 0)
            break;
        ASSERT_EQ(Type(nBox, "Return"), "");
        closed.push_back(nBox);
    }
    ASSERT_TRUE(pProgram->WaitForExit(kDeadline)) << "the program still runs after " << closed.size() << " boxes";
    EXPECT_EQ(closed.size(), 3u);
    EXPECT_TRUE(pProgram->ExitedWith(1)) << pProgram->DescribeEnd() << "; it wrote: " << ProgramOutput();
}
