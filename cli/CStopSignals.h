// The signals that ask a run to stop: SIGINT, SIGTERM and SIGHUP. While an
// object of this class lives, each of them stores its number in one flag
// (the first one received wins) instead of ending the process, so the run
// can stop at its next entry and still print what it did. A signal that was
// ignored when the object was made stays ignored: a run started under nohup
// must outlive its terminal.
//
// The flag is a lock-free std::atomic<int>, the only kind of object a signal
// handler may safely write. There is one flag per process: make one object
// at a time.
#pragma once

#include <atomic>
#include <csignal>
#include <iterator>

class CStopSignals final {
public:
    // Clears the flag and installs the handlers.
    CStopSignals();
    // Puts back the actions found at construction.
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // The signal number received, 0 while none was.
    const std::atomic<int>* GetFlag() const;

    // Blocks the stop signals and returns the flag: after this call no
    // signal can arrive unseen, so the caller's last decision stands.
    int BlockAndRead();

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_oldActions[std::size(kSignals)] {};
    bool m_bInstalled[std::size(kSignals)] {};
};
