// The stop signals: each one sets the flag to its number instead of ending
// the process, and, when asked for, wakes an event loop through a pipe.
#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/CStopSignals.h"

namespace {

// TRUE when the descriptor can be read without waiting.
bool IsReadable(int nFd)
{
    pollfd entry{nFd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1 && (entry.revents & POLLIN) != 0;
}

// Each stop signal sets the flag to its number and leaves the process
// running; the handlers go when the object goes.
TEST(StopSignals, EachStopSignalSetsTheFlagToItsNumber)
{
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(nSignal);
        struct sigaction before {};
        ASSERT_EQ(::sigaction(nSignal, nullptr, &before), 0);
        {
            CStopSignals signals;
            EXPECT_EQ(signals.GetFlag()->load(), 0);
            ASSERT_EQ(::raise(nSignal), 0);
            EXPECT_EQ(signals.GetFlag()->load(), nSignal);
            // A second signal does not hide the first.
            ASSERT_EQ(::raise(nSignal == SIGINT ? SIGTERM : SIGINT), 0);
            EXPECT_EQ(signals.GetFlag()->load(), nSignal);
        }
        struct sigaction after {};
        ASSERT_EQ(::sigaction(nSignal, nullptr, &after), 0);
        EXPECT_EQ(after.sa_handler, before.sa_handler);
    }
}

// Started under nohup (SIGHUP ignored), the run must outlive the terminal:
// a signal ignored at start stays ignored.
TEST(StopSignals, ASignalIgnoredAtStartStaysIgnored)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        CStopSignals signals;
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_EQ(signals.GetFlag()->load(), 0);
    }
    struct sigaction after {};
    ASSERT_EQ(::sigaction(SIGHUP, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// An event loop waiting on the descriptor is woken by every signal, and a
// drained pipe waits again; errno is as the interrupted code left it.
TEST(StopSignals, TheWakeUpDescriptorIsReadableAfterEachSignal)
{
    {
        CStopSignals signals(true);
        ASSERT_TRUE(signals.IsCatching());
        ASSERT_GE(signals.GetWakeFd(), 0);
        EXPECT_FALSE(IsReadable(signals.GetWakeFd()));
        errno = EDOM;
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_EQ(errno, EDOM);
        EXPECT_TRUE(IsReadable(signals.GetWakeFd()));
        EXPECT_EQ(signals.GetFlag()->load(), SIGTERM);
        signals.DrainWakeFd();
        EXPECT_FALSE(IsReadable(signals.GetWakeFd()));
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_TRUE(IsReadable(signals.GetWakeFd()));
        // The first signal is still the one that counts.
        EXPECT_EQ(signals.GetFlag()->load(), SIGTERM);
    }
    // Without the wake-up, there is no descriptor to wait on.
    CStopSignals plain;
    EXPECT_EQ(plain.GetWakeFd(), -1);
    plain.DrainWakeFd();
}

// No pipe, no handlers: a signal the program would never look at must keep
// its default action rather than be swallowed.
TEST(StopSignals, WithoutAWakeUpPipeTheSignalsAreLeftAlone)
{
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    // No descriptor left for the pipe: the limit is the lowest free one.
    const int nLowestFree = ::dup(0);
    ASSERT_GE(nLowestFree, 0);
    ::close(nLowestFree);
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit lowered = limit;
    lowered.rlim_cur = static_cast<rlim_t>(nLowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    {
        CStopSignals signals(true);
        EXPECT_FALSE(signals.IsCatching());
        EXPECT_EQ(signals.GetWakeFd(), -1);
        struct sigaction during {};
        ASSERT_EQ(::sigaction(SIGTERM, nullptr, &during), 0);
        EXPECT_EQ(during.sa_handler, before.sa_handler);
    }
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
}

} // namespace
