// The signals that ask a program to stop: SIGINT, SIGTERM and SIGHUP. While
// an object of this class lives, each of them stores its number in one flag
// (the first one received wins) instead of ending the process, so a run can
// stop at its next entry and still record what it did. A signal that was
// ignored when the object was made stays ignored: a run started under nohup
// must outlive its terminal.
//
// A program that waits in an event loop rather than polling the flag asks
// for a wake-up descriptor: each signal then also writes a byte to a pipe
// whose read end (GetWakeFd) becomes readable. When that pipe cannot be
// made, no handler is installed at all, so the signals keep their default
// action instead of being swallowed by a program that would never look.
//
// The flag is a lock-free std::atomic<int>, the only kind of object a signal
// handler may safely write; the handler keeps errno as it found it. There is
// one flag per process: make one object at a time.
#pragma once

#include <atomic>
#include <csignal>
#include <iterator>

#include "platform/Types.h"

class CStopSignals final {
public:
    // Clears the flag and installs the handlers; with bWakeUp, makes the
    // wake-up pipe first.
    explicit CStopSignals(BOOL bWakeUp = false);
    // Puts back the actions found at construction, then closes the pipe.
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // The signal number received, 0 while none was.
    const std::atomic<int>* GetFlag() const;
    // FALSE when the signals were left at their default actions (see above).
    BOOL IsCatching() const;

    // The read end of the wake-up pipe, non-blocking; -1 without one.
    int GetWakeFd() const { return m_nWakeRead; }
    // Empties the pipe, so that its descriptor reads as ready again only
    // after the next signal.
    void DrainWakeFd() const;

    // Blocks the stop signals and returns the flag: after this call no
    // signal can arrive unseen, so the caller's last decision stands.
    int BlockAndRead();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_oldActions[std::size(kSignals)] {};
    bool m_bInstalled[std::size(kSignals)] {};
    int m_nWakeRead = -1;
    int m_nWakeWrite = -1;
};
