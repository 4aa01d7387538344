// Runs code that must not wait for a writer of a FIFO.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "tests/support/CWaitableFlag.h"

// Runs fnRun, which must not wait for a writer of the FIFO strFifo. Should it
// wait, a writer comes after a long while, so that the test fails instead of
// hanging: FALSE then.
inline bool ReturnsWithoutAWriter(const std::string& strFifo, const std::function<void()>& fnRun)
{
    CWaitableFlag returned;
    std::atomic<bool> bRescued{false};
    std::thread rescuer([&] {
        if (returned.Wait())
            return;
        bRescued = true;
        const int nFd = ::open(strFifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (nFd >= 0)
            ::close(nFd);
    });
    fnRun();
    returned.Set();
    rescuer.join();
    return !bRescued;
}
