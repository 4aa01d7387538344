/*
 * Turns the toolkit's fatal start-up message into a short explanation on standard error and exit
 * status 1, and holds every other message until the guard is disarmed. The constructor publishes
 * the guard in s_pArmed and installs HandleMessage, a plain function that can reach the guard only
 * through that pointer. Non-fatal messages are copied into m_held under the mutex. Disarm() clears
 * the pointer, restores the earlier handler and replays the held messages through it. A fatal
 * message instead goes through DescribeFailure() with the environment's display variables.
 */
#include "app/CDisplayGuard.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <unistd.h>

namespace {

std::atomic<CDisplayGuard*> s_pArmed = nullptr;

bool IsSet(const char* pszValue)
{
    return pszValue != nullptr && *pszValue != '\0';
}

std::string Quoted(const char* pszValue)
{
    return std::string("\"") + pszValue + "\"";
}

// The toolkit's logging context keeps pointers; a held message keeps copies.
std::string Copy(const char* pszText)
{
    return pszText == nullptr ? std::string() : std::string(pszText);
}

const char* OrNull(const std::string& strText)
{
    return strText.empty() ? nullptr : strText.c_str();
}

} // namespace

CDisplayGuard::CDisplayGuard(const char* pszProgramPath)
{
    m_strProgram = Copy(pszProgramPath);
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so nothing is erased;
    // "/opt/vorlund/vorlund" becomes "vorlund".
    m_strProgram.erase(0, m_strProgram.rfind('/') + 1);
    if (m_strProgram.empty())
        m_strProgram = "vorlund";
    // Published before the handler is installed, so the very first message already finds the
    // guard.
    s_pArmed = this;
    m_bArmed = true;
    m_pfnPrevious = qInstallMessageHandler(&CDisplayGuard::HandleMessage);
}

CDisplayGuard::~CDisplayGuard()
{
    Disarm();
}

void CDisplayGuard::Disarm()
{
    if (!m_bArmed)
        return;
    m_bArmed = false;
    // The handler is restored and the pointer cleared before the replay, so replayed messages
    // cannot land back in m_held.
    qInstallMessageHandler(m_pfnPrevious);
    s_pArmed = nullptr;
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const CHeldMessage& message : m_held) {
        // Empty copies go back as null pointers.
        const QMessageLogContext context(OrNull(message.strFile), message.nLine, OrNull(message.strFunction),
                                         OrNull(message.strCategory));
        if (m_pfnPrevious != nullptr)
            m_pfnPrevious(message.nType, context, message.strText);
    }
    m_held.clear();
}

void CDisplayGuard::HandleMessage(QtMsgType nType, const QMessageLogContext& context, const QString& strText)
{
    CDisplayGuard* pGuard = s_pArmed;
    if (pGuard == nullptr)
        return;
    if (nType != QtFatalMsg) {
        // The toolkit may already run a thread of its own.
        const std::lock_guard<std::mutex> lock(pGuard->m_mutex);
        pGuard->m_held.push_back({nType, Copy(context.category), Copy(context.file), Copy(context.function),
                                  context.line, strText});
        return;
    }
    const std::string strMessage = DescribeFailure(pGuard->m_strProgram, std::getenv("DISPLAY"),
                                                   std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"),
                                                   pGuard->m_held);
    // Flushed by hand because _exit does not flush stdio buffers.
    std::fputs(strMessage.c_str(), stderr);
    std::fflush(stderr);
    // The toolkit aborts as soon as this returns.
    _exit(1);
}

std::string CDisplayGuard::DescribeFailure(const std::string& strProgram, const char* pszDisplay,
                                           const char* pszWaylandDisplay, const char* pszPlatform,
                                           const std::vector<CHeldMessage>& warnings)
{
    std::string strWhere;
    if (IsSet(pszDisplay))
        strWhere = "the display " + Quoted(pszDisplay) + " named by DISPLAY";
    // With both set, the second joins as ", nor to ...", which reads "cannot connect to A, nor to
    // B".
    if (IsSet(pszWaylandDisplay))
        strWhere += (strWhere.empty() ? "" : ", nor to ") + std::string("the Wayland display ")
            + Quoted(pszWaylandDisplay) + " named by WAYLAND_DISPLAY";
    // When exactly one is set, the other is named as unset: DISPLAY=":0" alone gives "cannot
    // connect to the display ":0" named by DISPLAY (WAYLAND_DISPLAY is not set)".
    if (IsSet(pszDisplay) != IsSet(pszWaylandDisplay))
        strWhere += IsSet(pszDisplay) ? " (WAYLAND_DISPLAY is not set)" : " (DISPLAY is not set)";

    std::string strText;
    if (IsSet(pszPlatform))
        strText = strProgram + ": cannot start the window system " + Quoted(pszPlatform) + " named by QT_QPA_PLATFORM"
            + (strWhere.empty() ? "" : " on " + strWhere) + "\n";
    else if (strWhere.empty())
        strText = strProgram + ": cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n";
    else
        strText = strProgram + ": cannot connect to " + strWhere + "\n";
    for (const CHeldMessage& warning : warnings) {
        // Debug and info lines are no detail of a failure.
        if (warning.nType == QtDebugMsg || warning.nType == QtInfoMsg)
            continue;
        // Its loader's "could not load ... even though it was found" only
        // restates the failure; it names the cause when the person chose the
        // window system.
        if (warning.strCategory == "qt.qpa.plugin" && !IsSet(pszPlatform))
            continue;
        strText += "  ";
        // The toolkit's catch-all category adds nothing and is left off.
        if (!warning.strCategory.empty() && warning.strCategory != "default")
            strText += warning.strCategory + ": ";
        strText += warning.strText.toStdString() + "\n";
    }
    if (!IsSet(pszPlatform))
        strText += strProgram + ": start it from a desktop session, or set DISPLAY to a running X server\n";
    return strText;
}
