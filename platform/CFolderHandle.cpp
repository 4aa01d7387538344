/*
 * Closes the owned descriptor on destruction and on move-assignment; a moved-from handle holds -1,
 * so it closes nothing.
 */
#include "platform/CFolderHandle.h"

#include <utility>

#include <unistd.h>

CFolderHandle::~CFolderHandle()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

CFolderHandle::CFolderHandle(CFolderHandle&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1))
{
}

CFolderHandle& CFolderHandle::operator=(CFolderHandle&& other) noexcept
{
    if (this != &other) {
        if (m_nFd >= 0)
            ::close(m_nFd);
        m_nFd = std::exchange(other.m_nFd, -1);
    }
    return *this;
}
