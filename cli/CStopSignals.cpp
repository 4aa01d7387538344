/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP that records a signal's number in a
 * process-wide atomic, skipping any signal already ignored at construction. The destructor
 * restores only the actions it actually replaced. GetFlag hands the flag to the command for
 * polling, and BlockAndRead blocks the three signals before its final read so no later one goes
 * unseen.
 */
#include "cli/CStopSignals.h"

#include <iterator>

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only write a lock-free atomic");

std::atomic<int> g_nStopSignal{0};

void OnStopSignal(int nSignal)
{
    int nNone = 0;
    // Succeeds only while the flag is still 0, so a later signal never overwrites the first:
    // SIGINT then SIGTERM leaves 2.
    g_nStopSignal.compare_exchange_strong(nNone, nSignal);
}

} // namespace

CStopSignals::CStopSignals()
{
    g_nStopSignal.store(0);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restart interrupted writes: output must not be lost to a signal that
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
}

const std::atomic<int>* CStopSignals::GetFlag() const
{
    return &g_nStopSignal;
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
