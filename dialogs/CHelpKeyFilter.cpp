/*
 * An application-wide event filter. Each key press on a widget is first tested with IsHelpKey.
 * FindRequest then climbs from the target's window to choose the service, topic and asking window.
 * Only a request for this filter's own service is consumed, so filters for several services can
 * sit side by side.
 */
#include "dialogs/CHelpKeyFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "dialogs/CDialog.h"
#include "dialogs/CHelpMessageBox.h"
#include "dialogs/CHelpService.h"

CHelpKeyFilter::CHelpKeyFilter(CHelpService& service) : m_service(service) {}

BOOL CHelpKeyFilter::FindRequest(QWidget* pTarget, CHelpService*& pService, UINT& nContext, QWidget*& pAsking)
{
    QWidget* pWindow = pTarget->window();
    // A help message box takes precedence and supplies its own context, whatever dialog lies below
    // it.
    if (auto* pBox = qobject_cast<CHelpMessageBox*>(pWindow)) {
        pService = pBox->GetHelpService();
        nContext = pBox->GetHelpContext();
        pAsking = pBox;
        return pService != nullptr;
    }
    // A window's parent is the window it was opened from.
    CDialog* pOutermost = nullptr;
    // The walk goes to the top of the parent chain, keeping the last CDialog met: for a box over
    // dialog B over dialog A, pOutermost ends as A.
    for (QWidget* pWidget = pWindow; pWidget != nullptr; pWidget = pWidget->parentWidget()) {
        if (auto* pDialog = qobject_cast<CDialog*>(pWidget))
            pOutermost = pDialog;
    }
    if (pOutermost == nullptr)
        return false;
    auto* pOwn = qobject_cast<CDialog*>(pWindow);
    const CDialog* pTopicOf = pOwn != nullptr ? pOwn : pOutermost;
    pService = pTopicOf->GetHelpService();
    nContext = pTopicOf->GetHelpContext();
    // A menu closes as help opens: a box saying help failed goes over the
    // window the menu belongs to.
    const bool bPopup = pWindow->windowType() == Qt::Popup && pWindow->parentWidget() != nullptr;
    pAsking = bPopup ? pWindow->parentWidget()->window() : pWindow;
    return pService != nullptr;
}

bool CHelpKeyFilter::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() != QEvent::KeyPress || !pWatched->isWidgetType())
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*pEvent);
    if (!CHelpService::IsHelpKey(key))
        return false;
    CHelpService* pService = nullptr;
    UINT nContext = 0;
    QWidget* pAsking = nullptr;
    // Returning false leaves the key for other filters and the widget itself.
    if (!FindRequest(static_cast<QWidget*>(pWatched), pService, nContext, pAsking) || pService != &m_service)
        return false;
    // Repeats are still swallowed below, so holding F1 neither reopens help nor reaches the
    // widget.
    if (!key.isAutoRepeat())
        m_service.ShowHelp(nContext, pAsking);
    return true;
}
