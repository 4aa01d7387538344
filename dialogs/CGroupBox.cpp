#include "dialogs/CGroupBox.h"

#include <QEvent>
#include <QRect>

namespace {

QRect WindowRect(const QWidget& widget)
{
    return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
}

} // namespace

CGroupBox::CGroupBox(const QString& strTitle, QWidget* pParent) : QGroupBox(strTitle, pParent) {}

QWidget* CGroupBox::FindFramedControl() const
{
    const QRect rcFrame = WindowRect(*this);
    // The focus chain is the tab order; it is a ring, so it leads back here.
    for (QWidget* pWidget = nextInFocusChain(); pWidget != nullptr && pWidget != this;
         pWidget = pWidget->nextInFocusChain()) {
        if (pWidget->window() != window() || !pWidget->isVisible() || !pWidget->isEnabled()
            || (pWidget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            continue;
        if (rcFrame.contains(WindowRect(*pWidget)))
            return pWidget;
    }
    return nullptr;
}

bool CGroupBox::event(QEvent* pEvent)
{
    // Where another control shares the mnemonic, the key arrives as an
    // ambiguous shortcut, and the two take turns: this one too only moves the
    // focus.
    if (pEvent->type() == QEvent::Shortcut && !isCheckable()) {
        if (QWidget* pControl = FindFramedControl()) {
            pControl->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QGroupBox::event(pEvent);
}
