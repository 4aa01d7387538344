// Runs the built vorlund-purge as a separate process, with the child set up
// between fork and exec the way a shell, a pipeline or a parent program may
// leave it: working directory (even a removed one), limits, signal
// dispositions, and standard output to a file, a terminal or a pipe.
#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

namespace program_test {

// The build passes the path of the program the tests run, and builds it first.
inline std::string ProgramPath() { return VORLUND_PURGE_PROGRAM; }

enum class EOutput { file, terminal, pipe };

struct CLimit {
    rlim_t nSoft;
    rlim_t nHard;
};

struct CChildSetup {
    std::string strWorkingDir = "/";
    // Removes the working directory after entering it: the program starts
    // in a folder that no longer exists.
    bool bRemoveWorkingDir = false;
    std::vector<std::string> environment; // exactly these variables
    EOutput nOutput = EOutput::file;
    std::optional<CLimit> descriptors;   // RLIMIT_NOFILE
    std::optional<rlim_t> nAddressSpace; // RLIMIT_AS, soft and hard
    std::optional<rlim_t> nProcesses;    // RLIMIT_NPROC, soft and hard (root is not held to it)
    // Every other signal starts with its default action and unblocked.
    std::vector<int> ignoredSignals;
    // With EOutput::pipe: called with the child and all output read so far,
    // each time more arrives. Returning false closes the pipe's read end.
    std::function<bool(pid_t, const std::string&)> fnOnOutput;
};

struct CProcessResult {
    int nExit = -1;  // the exit status, -1 when the process did not exit
    int nSignal = 0; // the signal that killed it, 0 when it exited
    std::string strOut;
    std::string strErr;
};

// Reads a pty's master side until the slave side is gone.
inline std::string DrainTerminal(int nMaster)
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

inline CProcessResult RunProgram(const std::vector<std::string>& args, const CChildSetup& setup = {})
{
    const std::string strProgram = ProgramPath();
    CTempTree outputs;
    const std::string strOutFile = outputs.Path("out");
    const std::string strErrFile = outputs.Path("err");

    // Everything the child needs is prepared here: between fork and exec it
    // may only make async-signal-safe calls.
    std::vector<char*> argv{const_cast<char*>(strProgram.c_str())};
    for (const std::string& strArg : args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& strVar : setup.environment)
        envp.push_back(const_cast<char*>(strVar.c_str()));
    envp.push_back(nullptr);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    struct sigaction ignoreAction {};
    ignoreAction.sa_handler = SIG_IGN;
    sigset_t noSignals;
    sigemptyset(&noSignals);
    struct rlimit descriptors {};
    if (setup.descriptors)
        descriptors = {setup.descriptors->nSoft, setup.descriptors->nHard};
    struct rlimit addressSpace {};
    if (setup.nAddressSpace)
        addressSpace = {*setup.nAddressSpace, *setup.nAddressSpace};
    struct rlimit processes {};
    if (setup.nProcesses)
        processes = {*setup.nProcesses, *setup.nProcesses};

    int nMaster = -1;
    int nSlave = -1;
    int pipeFds[2] = {-1, -1};
    if (setup.nOutput == EOutput::terminal) {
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
    } else if (setup.nOutput == EOutput::pipe) {
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    }

    const pid_t nPid = ::fork();
    if (nPid == 0) {
        for (int nSignal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
            ::sigaction(nSignal, &defaultAction, nullptr);
        for (int nSignal : setup.ignoredSignals)
            ::sigaction(nSignal, &ignoreAction, nullptr);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        const int nIn = ::open("/dev/null", O_RDONLY);
        int nOut = -1;
        if (setup.nOutput == EOutput::terminal)
            nOut = nSlave;
        else if (setup.nOutput == EOutput::pipe)
            nOut = pipeFds[1];
        else
            nOut = ::open(strOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nErr = ::open(strErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (nIn < 0 || nOut < 0 || nErr < 0 || ::dup2(nIn, 0) < 0 || ::dup2(nOut, 1) < 0 || ::dup2(nErr, 2) < 0)
            ::_exit(125);
        ::close_range(3, ~0U, 0);
        if (::chdir(setup.strWorkingDir.c_str()) != 0)
            ::_exit(125);
        if (setup.bRemoveWorkingDir && ::rmdir(setup.strWorkingDir.c_str()) != 0)
            ::_exit(125);
        if (setup.descriptors && ::setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
            ::_exit(125);
        if (setup.nAddressSpace && ::setrlimit(RLIMIT_AS, &addressSpace) != 0)
            ::_exit(125);
        if (setup.nProcesses && ::setrlimit(RLIMIT_NPROC, &processes) != 0)
            ::_exit(125);
        ::execve(strProgram.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    EXPECT_GT(nPid, 0) << "fork failed";

    CProcessResult result;
    if (setup.nOutput == EOutput::pipe) {
        ::close(pipeFds[1]);
        char buffer[65536];
        for (;;) {
            const ssize_t nRead = ::read(pipeFds[0], buffer, sizeof buffer);
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead <= 0)
                break;
            result.strOut.append(buffer, static_cast<std::size_t>(nRead));
            if (setup.fnOnOutput && !setup.fnOnOutput(nPid, result.strOut))
                break;
        }
        ::close(pipeFds[0]);
    }
    if (nPid > 0) {
        int nStatus = 0;
        while (::waitpid(nPid, &nStatus, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(nStatus))
            result.nExit = WEXITSTATUS(nStatus);
        else if (WIFSIGNALED(nStatus))
            result.nSignal = WTERMSIG(nStatus);
        EXPECT_NE(result.nExit, 125) << "the child could not be set up";
        EXPECT_NE(result.nExit, 127) << strProgram << " could not be run";
    }
    if (setup.nOutput == EOutput::terminal) {
        ::close(nSlave);
        result.strOut = DrainTerminal(nMaster);
        ::close(nMaster);
    } else if (setup.nOutput == EOutput::file) {
        result.strOut = ReadAll(strOutFile);
    }
    result.strErr = ReadAll(strErrFile);
    return result;
}

} // namespace program_test
