/*
 * Closes the descriptor once, through Close or else the destructor.
 */
#include "platform/CDescriptor.h"

#include <cerrno>
#include <utility>

#include <unistd.h>

CDescriptor::~CDescriptor()
{
    if (m_nFd >= 0)
        ::close(m_nFd);
}

int CDescriptor::Close()
{
    if (m_nFd < 0)
        return 0;
    // -1 is stored before closing, so the destructor never repeats a failed close.
    return ::close(std::exchange(m_nFd, -1)) == 0 ? 0 : errno;
}
