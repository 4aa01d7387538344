#include "tests/process/CXServer.h"

#include <stdexcept>

#include "tests/process/CPipe.h"

CXServer::CXServer(const std::string& strLog)
{
    CPipe displayNumber;
    // -displayfd: the server takes the first free number and writes it once
    // it accepts connections, so there is neither a guess nor a race with
    // another test's server.
    m_pServer = std::make_unique<CChildProcess>(
        std::vector<std::string>{VORLUND_XVFB, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"},
        std::vector<std::string>{"PATH=/usr/bin:/bin"}, strLog, displayNumber.GetWriteEnd());
    displayNumber.CloseWriteEnd();
    const std::string strNumber = displayNumber.ReadLine(std::chrono::seconds(20));
    if (strNumber.empty())
        throw std::runtime_error("the X server did not start within 20 s (" + m_pServer->DescribeEnd() +
                                 "); its messages are in " + strLog);
    m_strDisplay = ":" + strNumber;
}
