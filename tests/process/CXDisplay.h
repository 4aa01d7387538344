// The test's own connection to the X server, for looking at the program's
// windows the way a window manager would and for sending what one sends.
//
// Windows are picked by the process that owns them (_NET_WM_PID), by their
// exact name and by size: the toolkit keeps a 1x1 leader window bearing the
// program's name, and X compares nothing for us ignoring case or not.
// A window that is gone is simply not found (X errors are caught, never
// fatal).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

typedef struct _XDisplay Display;

class CXDisplay final {
public:
    // Throws std::runtime_error when the display cannot be opened.
    explicit CXDisplay(const std::string& strDisplay);
    ~CXDisplay();
    CXDisplay(const CXDisplay&) = delete;
    CXDisplay& operator=(const CXDisplay&) = delete;

    // The top-level windows of process nPid named exactly strName and larger
    // than 1x1, mapped or not, bottom of the stack first.
    std::vector<unsigned long> FindWindows(pid_t nPid, const std::string& strName);
    // Mapped and shown (its map state is viewable). FALSE for a window
    // that no longer exists.
    bool IsShown(unsigned long nWindow);
    // The window manager's request to close (WM_PROTOCOLS with
    // WM_DELETE_WINDOW), what a click on the close box sends.
    void SendDeleteWindow(unsigned long nWindow);

private:
    std::string GetName(unsigned long nWindow);
    long GetPid(unsigned long nWindow);

    Display* m_pDisplay = nullptr;
};
