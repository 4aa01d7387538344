#include "platform/CStopSignals.h"

#include <cerrno>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only write a lock-free atomic");

std::atomic<int> g_nStopSignal{0};
std::atomic<int> g_nWakeFd{-1};

void OnStopSignal(int nSignal)
{
    int nNone = 0;
    g_nStopSignal.compare_exchange_strong(nNone, nSignal);
    if (const int nFd = g_nWakeFd.load(); nFd >= 0) {
        // The interrupted code may be about to read errno.
        const int nSavedErrno = errno;
        const char cByte = 1;
        // A full pipe is already readable: the byte is not needed then.
        static_cast<void>(::write(nFd, &cByte, 1));
        errno = nSavedErrno;
    }
}

} // namespace

CStopSignals::CStopSignals(BOOL bWakeUp)
{
    g_nStopSignal.store(0);
    if (bWakeUp) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_nWakeRead = fds[0];
        m_nWakeWrite = fds[1];
        g_nWakeFd.store(m_nWakeWrite);
    }
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted calls: output must not be lost to a signal that
    // only asks the run to stop.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], nullptr, &m_oldActions[i]) != 0 || m_oldActions[i].sa_handler == SIG_IGN)
            continue;
        m_bInstalled[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

CStopSignals::~CStopSignals()
{
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (m_bInstalled[i])
            ::sigaction(kSignals[i], &m_oldActions[i], nullptr);
    // Only once no handler of ours can run any more.
    if (m_nWakeWrite >= 0) {
        g_nWakeFd.store(-1);
        ::close(m_nWakeWrite);
        ::close(m_nWakeRead);
    }
}

const std::atomic<int>* CStopSignals::GetFlag() const
{
    return &g_nStopSignal;
}

BOOL CStopSignals::IsCatching() const
{
    for (const bool bInstalled : m_bInstalled)
        if (bInstalled)
            return true;
    return false;
}

void CStopSignals::DrainWakeFd() const
{
    if (m_nWakeRead < 0)
        return;
    char buffer[64];
    for (;;) {
        const ssize_t nRead = ::read(m_nWakeRead, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            return;
    }
}

int CStopSignals::BlockAndRead()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int nSignal : kSignals)
        sigaddset(&signals, nSignal);
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    return g_nStopSignal.load();
}
