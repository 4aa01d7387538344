// A private session bus (the bus daemon with the session configuration, as
// dbus-run-session starts it), started with the environment the test gives:
// the programs it activates inherit that environment (the display, the data
// home whose service files it reads), never the user's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/process/CChildProcess.h"

class CSessionBus final {
public:
    // Throws std::runtime_error when the bus does not come up in time.
    CSessionBus(const std::vector<std::string>& env, const std::string& strLog);

    const std::string& GetAddress() const { return m_strAddress; }

private:
    std::unique_ptr<CChildProcess> m_pDaemon;
    std::string m_strAddress;
};
