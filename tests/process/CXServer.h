// A virtual X server of the test's own (Xvfb) on a display number it picks
// itself among the free ones, with no window manager: the program's windows
// are the root's children, and what maps them is the program alone. It keeps
// its XTEST extension, through which the tests type as a person would.
//
// It is not told -noreset: a server resets when its last client leaves and
// refuses the next one meanwhile, but the test bed opens its own connection
// as soon as the server is up and closes it only just before the server
// goes, so the program and xdotool coming and going never leave it without
// a client. Whoever uses a server without holding a connection must pass it.
#pragma once

#include <memory>
#include <string>

#include "tests/process/CChildProcess.h"

class CXServer final {
public:
    // Throws std::runtime_error when the server does not come up in time;
    // its own messages go to strLog.
    explicit CXServer(const std::string& strLog);

    // ":N"
    const std::string& GetDisplay() const { return m_strDisplay; }

private:
    std::unique_ptr<CChildProcess> m_pServer;
    std::string m_strDisplay;
};
