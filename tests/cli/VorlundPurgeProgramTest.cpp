// The built vorlund-purge program run as a separate process: what main()
// itself adds to CPurgeCommand (arguments, working directory, terminal and
// NO_COLOR detection, exit status).
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

namespace fs = std::filesystem;

namespace {

constexpr CTime kOld = 1'500'000'000;
constexpr CTime kNew = 1'500'000'100;

// The test program lives in <build>/tests, the command in <build>/cli.
std::string ProgramPath()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return (self.parent_path().parent_path() / "cli" / "vorlund-purge").native();
}

struct CProcessResult {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

// Reads the pty's master side until the slave side is gone.
std::string Drain(int nMaster)
{
    std::string strText;
    char buffer[4096];
    for (;;) {
        const ssize_t nRead = ::read(nMaster, buffer, sizeof buffer);
        if (nRead > 0)
            strText.append(buffer, static_cast<std::size_t>(nRead));
        else if (nRead < 0 && errno == EINTR)
            continue;
        else
            return strText; // EIO once every slave descriptor is closed
    }
}

// Runs the program with exactly the environment given. Standard output goes
// to a file, or to a pseudo terminal with bTerminal.
CProcessResult RunProgram(const std::vector<std::string>& args, const std::string& strWorkingDir,
                   const std::vector<std::string>& environment = {}, bool bTerminal = false)
{
    const std::string strProgram = ProgramPath();
    CTempTree outputs;
    const std::string strOutFile = outputs.Path("out");
    const std::string strErrFile = outputs.Path("err");

    std::vector<char*> argv{const_cast<char*>(strProgram.c_str())};
    for (const std::string& strArg : args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& strVar : environment)
        envp.push_back(const_cast<char*>(strVar.c_str()));
    envp.push_back(nullptr);

    int nMaster = -1;
    int nSlave = -1;
    if (bTerminal) {
        nMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(nMaster, 0);
        EXPECT_EQ(::grantpt(nMaster), 0);
        EXPECT_EQ(::unlockpt(nMaster), 0);
        nSlave = ::open(::ptsname(nMaster), O_RDWR | O_NOCTTY);
        EXPECT_GE(nSlave, 0);
        // Raw mode: the output arrives as written, "\n" not turned into "\r\n".
        struct termios mode {};
        EXPECT_EQ(::tcgetattr(nSlave, &mode), 0);
        ::cfmakeraw(&mode);
        EXPECT_EQ(::tcsetattr(nSlave, TCSANOW, &mode), 0);
    }

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (bTerminal)
        ::posix_spawn_file_actions_adddup2(&actions, nSlave, STDOUT_FILENO);
    else
        ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, strOutFile.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strErrFile.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addchdir_np(&actions, strWorkingDir.c_str());

    CProcessResult result;
    pid_t nPid = -1;
    const int nSpawnError = ::posix_spawn(&nPid, strProgram.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(nSpawnError, 0) << strProgram;
    if (nSpawnError == 0) {
        int nStatus = 0;
        while (::waitpid(nPid, &nStatus, 0) < 0 && errno == EINTR) {
        }
        EXPECT_TRUE(WIFEXITED(nStatus)) << "status " << nStatus;
        result.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }
    if (bTerminal) {
        ::close(nSlave);
        result.strOut = Drain(nMaster);
        ::close(nMaster);
    } else {
        result.strOut = ReadAll(strOutFile);
    }
    result.strErr = ReadAll(strErrFile);
    return result;
}

class VorlundPurgeProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::access(ProgramPath().c_str(), X_OK), 0)
            << ProgramPath() << " is missing: build the vorlund-purge target first";
        // getcwd in the program reports the resolved path.
        m_strRoot = fs::canonical(m_tree.Root()).native();
    }

    std::string R(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }

    CTempTree m_tree;
    std::string m_strRoot;
};

TEST_F(VorlundPurgeProgramTest, ExitStatusTellsSuccessErrorsAndUsageErrors)
{
    m_tree.File("ok/a.1", kOld);
    m_tree.File("ok/a.2", kNew);
    m_tree.File("ro/a.1", kOld, 0444);
    m_tree.File("ro/a.2", kNew);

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

    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"ok/", "ok/a.2", "ro/", "ro/a.1", "ro/a.2"}));
}

TEST_F(VorlundPurgeProgramTest, ColoursOnATerminalUnlessNoColorIsSet)
{
    struct Case {
        std::vector<std::string> environment;
        bool bTerminal;
        bool bColour;
    };
    const std::vector<Case> cases{
        {{}, true, true},
        {{"NO_COLOR="}, true, true}, // set but empty counts as unset
        {{"NO_COLOR=1"}, true, false},
        {{}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.bTerminal ? "terminal " : "file ")
                     + (c.environment.empty() ? std::string("no NO_COLOR") : c.environment[0]));
        const auto result = RunProgram({"--dry-run", m_strRoot}, "/", c.environment, c.bTerminal);
        EXPECT_EQ(result.nExit, 0);
        const std::string strSummary = "Would delete 0 files from 1 folders.";
        EXPECT_EQ(result.strOut, "Purging " + m_strRoot + "\n\n"
                                     + (c.bColour ? "\033[1m" + strSummary + "\033[0m" : strSummary)
                                     + "\n");
    }
}

} // namespace
