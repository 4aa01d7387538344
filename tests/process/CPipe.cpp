/*
 * Wraps a pipe whose ends are both close-on-exec, so a spawned program gets only the end handed to
 * it explicitly. ReadLine waits under poll with the time left before a single deadline and takes
 * one byte per read. A partial line is dropped on timeout or end of data.
 */
#include "tests/process/CPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

CPipe::CPipe()
{
    int fds[2];
    // With O_CLOEXEC, the test's other children do not inherit the pipe, which would keep it from
    // ever seeing end of data.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    m_nRead = fds[0];
    m_nWrite = fds[1];
}

CPipe::~CPipe()
{
    ::close(m_nRead);
    CloseWriteEnd();
}

void CPipe::CloseWriteEnd()
{
    // Setting -1 afterwards makes a second call, and the destructor's call, do nothing.
    if (m_nWrite != -1)
        ::close(m_nWrite);
    m_nWrite = -1;
}

std::string CPipe::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string strLine;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd entry{m_nRead, POLLIN, 0};
        const int nReady = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady <= 0)
            return {};
        char ch = 0;
        // Reading single bytes never consumes data past the line break, so the next call starts at
        // the next line.
        const ssize_t nRead = ::read(m_nRead, &ch, 1);
        if (nRead <= 0)
            return {};
        if (ch == '\n')
            return strLine;
        strLine += ch;
    }
}
