/*
 * Starts the bus daemon as a child and reads its address from a pipe on descriptor 3, throwing
 * when no line arrives within 20 s.
 */
#include "tests/process/CSessionBus.h"

#include <stdexcept>

#include "tests/process/CPipe.h"

CSessionBus::CSessionBus(const std::vector<std::string>& env, const std::string& strLog)
{
    CPipe address;
    m_pDaemon = std::make_unique<CChildProcess>(
        std::vector<std::string>{VORLUND_DBUS_DAEMON, "--session", "--nofork", "--nopidfile", "--print-address=3"},
        env, strLog, address.GetWriteEnd());
    // Only the daemon may hold the write end now, or the pipe could never report the daemon's end.
    address.CloseWriteEnd();
    m_strAddress = address.ReadLine(std::chrono::seconds(20));
    if (m_strAddress.empty())
        throw std::runtime_error("the session bus did not start within 20 s (" + m_pDaemon->DescribeEnd() +
                                 "); its messages are in " + strLog);
}
