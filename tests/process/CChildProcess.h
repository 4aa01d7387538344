// A program the tests start and own: it runs with exactly the environment
// given, its output goes to a file of the test's (or nowhere), and it is
// killed and reaped when the object goes, on every way out of a test.
//
// Waiting never blocks without a bound: WaitForExit polls until a deadline,
// so a program that hangs fails the test instead of stalling the suite.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

class CChildProcess final {
public:
    // args[0] is the program's path. strOutput: the file that receives its
    // standard output, and its standard error unless strErrors names a file
    // of its own (empty: /dev/null). nPassFd, when not -1, is handed to the
    // program as its descriptor 3. Throws std::runtime_error when the
    // program cannot be started.
    CChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  const std::string& strOutput = {}, int nPassFd = -1, const std::string& strErrors = {});
    // Kills the program if it still runs, and reaps it.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    pid_t GetPid() const { return m_pid; }
    // Reaps the program when it has ended.
    bool IsRunning();
    // TRUE when the program ended within the timeout.
    bool WaitForExit(std::chrono::milliseconds timeout);
    void Signal(int nSignal) const;

    // After the end: TRUE when the program returned (or called exit with)
    // nCode, as opposed to being killed by a signal.
    bool ExitedWith(int nCode) const;
    // "still running", "exit status 1", "killed by signal 6 (Aborted)".
    std::string DescribeEnd() const;

private:
    pid_t m_pid = -1;
    bool m_bEnded = false;
    int m_nWaitStatus = 0;
};
