/*
 * Looks at and prods the program's top-level windows over the test's own Xlib connection.
 * FindWindows walks the root's children, filters by size, then by the pid and name that GetPid and
 * GetName read from properties. A process-wide error handler turns X errors into failed calls, so
 * a vanished window gives a failed reading.
 */
#include "tests/process/CXDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <stdexcept>

namespace {

// A window can vanish between the listing and the look at it (the program
// ends): that is an answer, not a reason to end the test program.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// Frees what Xlib hands out.
struct CXFree {
    void operator()(void* p) const
    {
        if (p != nullptr)
            XFree(p);
    }
};

} // namespace

CXDisplay::CXDisplay(const std::string& strDisplay)
{
    // Set before the connection opens, so no X error on it ends the process; the handler serves
    // every display of the process.
    XSetErrorHandler(IgnoreXError);
    m_pDisplay = XOpenDisplay(strDisplay.c_str());
    if (m_pDisplay == nullptr)
        throw std::runtime_error("cannot open the display " + strDisplay);
}

CXDisplay::~CXDisplay()
{
    XCloseDisplay(m_pDisplay);
}

std::vector<unsigned long> CXDisplay::FindWindows(pid_t nPid, const std::string& strName)
{
    std::vector<unsigned long> windows;
    Window root = 0, parent = 0;
    Window* pChildren = nullptr;
    unsigned int nChildren = 0;
    // The root's children come in stacking order, bottom first; a failed query yields no windows.
    if (XQueryTree(m_pDisplay, DefaultRootWindow(m_pDisplay), &root, &parent, &pChildren, &nChildren) == 0)
        return windows;
    const std::unique_ptr<Window, CXFree> children(pChildren);
    for (unsigned int i = 0; i < nChildren; ++i) {
        const Window window = pChildren[i];
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_pDisplay, window, &attributes) == 0)
            continue;
        // Drops the toolkit's 1x1 leader; a window 1 wide or 1 high is dropped whatever its other
        // side.
        if (attributes.width <= 1 || attributes.height <= 1)
            continue;
        if (GetPid(window) == nPid && GetName(window) == strName)
            windows.push_back(window);
    }
    return windows;
}

bool CXDisplay::IsShown(unsigned long nWindow)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(m_pDisplay, nWindow, &attributes) != 0 && attributes.map_state == IsViewable;
}

void CXDisplay::SendDeleteWindow(unsigned long nWindow)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = nWindow;
    event.xclient.message_type = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With no event mask, the event goes to the client that created the window, as a window
    // manager's request would.
    XSendEvent(m_pDisplay, nWindow, False, NoEventMask, &event);
    // Flushes the request and waits for the server, so the event is out before this returns.
    XSync(m_pDisplay, False);
}

std::string CXDisplay::GetName(unsigned long nWindow)
{
    // The toolkit writes the name in UTF-8 as _NET_WM_NAME.
    Atom type = 0;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    const Atom name = XInternAtom(m_pDisplay, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_pDisplay, "UTF8_STRING", False);
    // Reads up to 1024 32-bit units, 4096 bytes; a longer name comes back cut short.
    if (XGetWindowProperty(m_pDisplay, nWindow, name, 0, 1024, False, utf8, &type, &nFormat, &nItems, &nAfter,
                           &pData) != Success)
        return {};
    const std::unique_ptr<unsigned char, CXFree> data(pData);
    if (pData == nullptr || type != utf8 || nFormat != 8)
        return {};
    // For format 8, nItems counts bytes, so the length is exact.
    return std::string(reinterpret_cast<const char*>(pData), nItems);
}

long CXDisplay::GetPid(unsigned long nWindow)
{
    Atom type = 0;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    const Atom pid = XInternAtom(m_pDisplay, "_NET_WM_PID", False);
    if (XGetWindowProperty(m_pDisplay, nWindow, pid, 0, 1, False, XA_CARDINAL, &type, &nFormat, &nItems, &nAfter,
                           &pData) != Success)
        return -1;
    const std::unique_ptr<unsigned char, CXFree> data(pData);
    // Anything but one 32-bit cardinal, such as a missing property, gives -1.
    if (pData == nullptr || type != XA_CARDINAL || nFormat != 32 || nItems != 1)
        return -1;
    // Xlib hands 32-bit items out as longs.
    return *reinterpret_cast<const long*>(pData);
}
