/*
 * Starts a program with posix_spawn and follows it until it is reaped. The constructor builds file
 * actions that give the child /dev/null as input, a log file (or /dev/null) as output, errors to a
 * second file or to the same output, and optionally one descriptor at 3, with everything above
 * closed. It also builds attributes that start the child with no blocked signals and a few signals
 * set to their default action. IsRunning polls waitpid without blocking and latches the end
 * together with its wait status. WaitForExit, Signal, ExitedWith, DescribeEnd and the destructor
 * all rely on that latch, so status queries mean something only after IsRunning has seen the end.
 */
#include "tests/process/CChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

// The pointers point into the strings of the given vector, so that vector must outlive the spawn.
// The trailing nullptr ends the array, as argv and envp require. The const_cast only fits
// posix_spawn's char* signature.
std::vector<char*> PointersTo(const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (const std::string& str : strings)
        pointers.push_back(const_cast<char*>(str.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Destroys the file actions on every way out of the constructor.
class CSpawnActions final {
public:
    CSpawnActions() { ::posix_spawn_file_actions_init(&m_actions); }
    ~CSpawnActions() { ::posix_spawn_file_actions_destroy(&m_actions); }
    CSpawnActions(const CSpawnActions&) = delete;
    CSpawnActions& operator=(const CSpawnActions&) = delete;
    posix_spawn_file_actions_t* Get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

} // namespace

CChildProcess::CChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                             const std::string& strOutput, int nPassFd, const std::string& strErrors)
{
    // The file actions run in the child in the order they are added. Descriptor 1 is therefore
    // open before 2 is duplicated from it.
    CSpawnActions actions;
    ::posix_spawn_file_actions_addopen(actions.Get(), 0, "/dev/null", O_RDONLY, 0);
    const std::string strTarget = strOutput.empty() ? std::string("/dev/null") : strOutput;
    ::posix_spawn_file_actions_addopen(actions.Get(), 1, strTarget.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (strErrors.empty())
        ::posix_spawn_file_actions_adddup2(actions.Get(), 1, 2);
    else
        ::posix_spawn_file_actions_addopen(actions.Get(), 2, strErrors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // dup2 clears close-on-exec on the copy, so a pipe end made with O_CLOEXEC survives at 3. The
    // closefrom call that follows then starts at 4, so that 3 is kept.
    if (nPassFd != -1)
        ::posix_spawn_file_actions_adddup2(actions.Get(), nPassFd, 3);
    // The test's own descriptors (the display, the bus) are not the
    // program's business.
    ::posix_spawn_file_actions_addclosefrom_np(actions.Get(), nPassFd != -1 ? 4 : 3);

    // The test process blocks no signals the program should see.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // Combined with POSIX_SPAWN_SETSIGMASK, the empty set means the child starts with nothing
    // blocked, whatever the test thread had blocked.
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    // Ignored signals stay ignored across exec. Resetting these four to their defaults means, for
    // example, that SIGTERM really ends the program.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&defaults, nSignal);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::vector<char*> argv = PointersTo(args);
    const std::vector<char*> envp = PointersTo(env);
    // posix_spawn returns an error number instead of setting errno. The path is used as given,
    // with no PATH search. args.at(0) throws std::out_of_range on an empty args.
    const int nError = ::posix_spawn(&m_pid, args.at(0).c_str(), actions.Get(), &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    // The attributes are already destroyed, and CSpawnActions frees the file actions while the
    // exception unwinds.
    if (nError != 0)
        throw std::runtime_error("cannot start " + args.at(0) + ": " + std::strerror(nError));
}

// SIGKILL cannot be caught, so the blocking waitpid after it returns once the child has died.
CChildProcess::~CChildProcess()
{
    if (!IsRunning())
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &m_nWaitStatus, 0);
}

// Once the child is reaped, its pid may belong to another process, so every later answer comes
// from the latch.
bool CChildProcess::IsRunning()
{
    if (m_bEnded)
        return false;
    // WNOHANG returns 0 while the child runs, and the pid once it has ended (the status is then
    // stored). The -1 case (no such child) also counts as ended, leaving the status unchanged.
    const pid_t pid = ::waitpid(m_pid, &m_nWaitStatus, WNOHANG);
    if (pid == m_pid || pid == -1)
        m_bEnded = true;
    return !m_bEnded;
}

bool CChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    // steady_clock, so a change of wall-clock time neither shortens nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (IsRunning()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // With a 10 ms poll, a 5 s timeout gives about 500 checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void CChildProcess::Signal(int nSignal) const
{
    // No signal after the end, because the pid may have been reused by then.
    if (!m_bEnded)
        ::kill(m_pid, nSignal);
}

bool CChildProcess::ExitedWith(int nCode) const
{
    // A death by signal fails here even when the code matches. For example, a child killed by
    // SIGKILL has WIFEXITED false.
    return m_bEnded && WIFEXITED(m_nWaitStatus) && WEXITSTATUS(m_nWaitStatus) == nCode;
}

std::string CChildProcess::DescribeEnd() const
{
    if (!m_bEnded)
        return "still running";
    if (WIFEXITED(m_nWaitStatus))
        return "exit status " + std::to_string(WEXITSTATUS(m_nWaitStatus));
    if (WIFSIGNALED(m_nWaitStatus))
        return "killed by signal " + std::to_string(WTERMSIG(m_nWaitStatus)) + " (" +
               ::strsignal(WTERMSIG(m_nWaitStatus)) + ")";
    // Neither exited nor signalled, as with a stopped child: the raw status is shown.
    return "wait status " + std::to_string(m_nWaitStatus);
}
