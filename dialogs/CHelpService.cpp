/*
 * Opens and closes the help window for the program. It owns the viewer and a key filter built on
 * this service, which is installed on the application when one exists. WinHelp creates the viewer
 * on the first topic and keeps it only once a topic was shown. ShowHelp wraps WinHelp in a wait
 * cursor and falls back to a warning box.
 */
#include "dialogs/CHelpService.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>

#include <cstdint>
#include <limits>

#include "dialogs/CHelpKeyFilter.h"
#include "dialogs/CHelpMessageBox.h"
#include "dialogs/CHelpViewer.h"
#include "dialogs/CWaitCursor.h"

CHelpService::CHelpService(std::string strHelpFile)
    : m_strHelpFile(std::move(strHelpFile)), m_pKeyFilter(std::make_unique<CHelpKeyFilter>(*this))
{
    // With no application instance yet, the filter is never installed, and F1 asks for nothing.
    if (QCoreApplication* pApplication = QCoreApplication::instance())
        pApplication->installEventFilter(m_pKeyFilter.get());
}

CHelpService::~CHelpService() = default;

BOOL CHelpService::WinHelp(const std::string& strHelpFile, UINT nCommand, UINT nData)
{
    switch (nCommand) {
    case HELP_CONTEXT: {
        std::unique_ptr<CHelpViewer> pNew;
        CHelpViewer* pViewer = m_pViewer.get();
        if (pViewer == nullptr) {
            pNew = std::make_unique<CHelpViewer>();
            pViewer = pNew.get();
        }
        if (!pViewer->ShowTopic(strHelpFile, nData))
            return false;
        // A new viewer is kept only after it has shown the topic: when a first request fails,
        // m_pViewer stays null and the new window is destroyed on return.
        if (pNew)
            m_pViewer = std::move(pNew);
        return true;
    }
    case HELP_QUIT:
        m_pViewer.reset();
        return true;
    default:
        return false;
    }
}

void CHelpService::ShowHelp(UINT nContext, QWidget* pAsking)
{
    if (nContext == kMessageContextBase + IDS_HELP_FAILED)
        return;
    BOOL bShown = false;
    {
        CWaitCursor wait;
        bShown = WinHelp(m_strHelpFile, HELP_CONTEXT, nContext);
    }
    if (bShown)
        return;
    CHelpMessageBox box(QMessageBox::Warning, QString::fromLatin1(kHelpFailedText),
                        kMessageContextBase + IDS_HELP_FAILED, this, pAsking);
    box.exec();
}

UINT CHelpService::GetCurrentTopic() const
{
    return m_pViewer ? m_pViewer->GetCurrentTopic() : 0;
}

BOOL CHelpService::IsHelpKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_F1
        && (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
}

BOOL CHelpService::GetTopicOfAddress(const std::string& strAddress, UINT& nTopic)
{
    // For example, "#042" gives 42, while "#", "42" and "#4a" give FALSE.
    if (strAddress.size() < 2 || strAddress[0] != '#')
        return false;
    std::uint64_t nValue = 0;
    for (std::size_t i = 1; i < strAddress.size(); ++i) {
        const char c = strAddress[i];
        if (c < '0' || c > '9')
            return false;
        nValue = nValue * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so a number past the largest UINT fails at once, and nTopic is
        // written only on success.
        if (nValue > std::numeric_limits<UINT>::max())
            return false;
    }
    nTopic = static_cast<UINT>(nValue);
    return true;
}
