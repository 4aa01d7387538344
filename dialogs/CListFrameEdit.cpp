#include "dialogs/CListFrameEdit.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>

CListFrameEdit::CListFrameEdit(QWidget* pParent) : QLineEdit(pParent)
{
    // The frame holds no text of its own: typing into it would only hide
    // behind the list.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void CListFrameEdit::AttachHeader(QHeaderView* pHeader)
{
    if (m_pHeader != nullptr)
        m_pHeader->viewport()->removeEventFilter(this);
    m_pHeader = pHeader;
    if (m_pHeader == nullptr)
        return;
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this] { m_bTracking = true; });
    m_pHeader->viewport()->installEventFilter(this);
}

void CListFrameEdit::OnHeaderEndTrack()
{
    if (m_pList == nullptr)
        return;
    // The rows are drawn on the list's viewport when it scrolls.
    if (auto* pArea = qobject_cast<QAbstractScrollArea*>(m_pList))
        pArea->viewport()->update();
    m_pList->update();
}

void CListFrameEdit::paintEvent(QPaintEvent* pEvent)
{
    QLineEdit::paintEvent(pEvent);
    // A hosted widget that repaints has the frame repaint beneath it first;
    // asking it to repaint again then would never end. Only a paint that
    // reaches beyond the two of them can have drawn over them.
    QRegion hosted;
    if (m_pHeader != nullptr)
        hosted += m_pHeader->geometry();
    if (m_pList != nullptr)
        hosted += m_pList->geometry();
    if (pEvent->region().subtracted(hosted).isEmpty())
        return;
    if (m_pHeader != nullptr)
        m_pHeader->viewport()->update();
    if (m_pList != nullptr)
        m_pList->update();
}

void CListFrameEdit::focusInEvent(QFocusEvent* pEvent)
{
    QLineEdit::focusInEvent(pEvent);
    emit FocusGained(pEvent->reason());
}

bool CListFrameEdit::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_pHeader != nullptr && pWatched == m_pHeader->viewport()) {
        if (pEvent->type() == QEvent::MouseButtonPress)
            m_bTracking = false;
        else if (pEvent->type() == QEvent::MouseButtonRelease && m_bTracking) {
            m_bTracking = false;
            OnHeaderEndTrack();
        }
    }
    return QLineEdit::eventFilter(pWatched, pEvent);
}
