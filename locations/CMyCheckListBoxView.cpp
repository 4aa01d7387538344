#include "locations/CMyCheckListBoxView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QPen>
#include <QPolygon>

#include <algorithm>

#include "locations/CCheckBoxStripImage.h"

namespace {

QRect ToQRect(const CRect& rect)
{
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// The keys the list box handles, as its virtual key codes; 0 for any other.
UINT VirtualKeyOf(int nQtKey)
{
    switch (nQtKey) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    default: return 0;
    }
}

}  // namespace

CMyCheckListBoxView::CMyCheckListBoxView(CMyCheckListBox& listBox, QWidget* pParent)
    : QAbstractScrollArea(pParent), m_listBox(listBox)
{
    // The frame around the list belongs to its container, which also holds
    // the header: the rows start at the header's left edge.
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Rows are never wider than the list: long paths run off its right edge.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);

    const QImage& strip = CCheckBoxStripImage::GetShared();
    m_listBox.SetCheckBoxCellSize(strip.width() / 3, strip.height());
    m_listBox.SetInvalidateHandler([this](const CRect& rect, BOOL) {
        // Qt always paints the background of an update first; every drawing
        // step paints its whole area opaque, so erasing or not looks the same.
        viewport()->update(ToQRect(rect));
        SyncScrollBar();
    });
    m_listBox.EnableWindow(isEnabled());
    MeasureFont();
    m_listBox.SetClientSize(viewport()->width(), viewport()->height());
    SyncScrollBar();
}

CMyCheckListBoxView::~CMyCheckListBoxView()
{
    m_listBox.SetInvalidateHandler(nullptr);
    m_listBox.SetHeaderCtrl(nullptr);
    m_listBox.KillFocus();
}

void CMyCheckListBoxView::SetHeader(QHeaderView* pHeader)
{
    if (QHeaderView* pOld = m_headerAdapter.GetHeaderView()) {
        disconnect(pOld, nullptr, this, nullptr);
        pOld->viewport()->removeEventFilter(this);
    }
    m_bHeaderTracking = false;
    m_headerAdapter.SetHeaderView(pHeader);
    m_listBox.SetHeaderCtrl(pHeader ? &m_headerAdapter : nullptr);
    if (pHeader) {
        connect(pHeader, &QHeaderView::sectionResized, this, &CMyCheckListBoxView::OnHeaderSectionResized);
        pHeader->viewport()->installEventFilter(this);
    }
    viewport()->update();
}

void CMyCheckListBoxView::OnHeaderSectionResized()
{
    // While the user drags a divider the rows keep their check column; the
    // list follows once, when the drag ends. A resize made by the program has
    // no drag to wait for.
    if (QApplication::mouseButtons() & Qt::LeftButton)
        m_bHeaderTracking = true;
    else
        viewport()->update();
}

bool CMyCheckListBoxView::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The header is looked at only for a release: other events reach here
    // while the header is being destroyed, when it is no header any more.
    if (pEvent->type() == QEvent::MouseButtonRelease && m_bHeaderTracking) {
        const QHeaderView* pHeader = m_headerAdapter.GetHeaderView();
        if (pHeader && pWatched == pHeader->viewport()) {
            m_bHeaderTracking = false;
            viewport()->update();
        }
    }
    return QAbstractScrollArea::eventFilter(pWatched, pEvent);
}

QColor CMyCheckListBoxView::ColorOf(CMyCheckListBox::EColorRole nRole) const
{
    // The active group throughout: the list's colours do not change with the
    // window's activation or the widget's enabled state; a disabled row is
    // told apart by its grey text alone.
    using ERole = CMyCheckListBox::EColorRole;
    switch (nRole) {
    case ERole::Window: return palette().color(QPalette::Active, QPalette::Base);
    case ERole::Highlight: return palette().color(QPalette::Active, QPalette::Highlight);
    case ERole::WindowText: return palette().color(QPalette::Active, QPalette::Text);
    case ERole::HighlightText: return palette().color(QPalette::Active, QPalette::HighlightedText);
    case ERole::DisabledText: return QColor(128, 128, 128);
    }
    return palette().color(QPalette::Active, QPalette::Text);
}

void CMyCheckListBoxView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setFont(font());
    for (const DrawItemStruct& dis : m_listBox.GetPaintItems())
        PaintItem(painter, m_listBox.OnDrawItem(dis));
}

void CMyCheckListBoxView::PaintItem(QPainter& painter, const CMyCheckListBox::ItemPaint& paint) const
{
    if (paint.bCheckColumn) {
        painter.fillRect(ToQRect(paint.rcCheckColumn), ColorOf(paint.nColumnBackground));
        const int cxCell = m_listBox.GetCheckBoxCellWidth();
        const int cyCell = m_listBox.GetCheckBoxCellHeight();
        // The cell is copied as it is: a selected row gets the highlight
        // around its box, never in it.
        painter.drawImage(QPoint(paint.rcCheckBox.left, paint.rcCheckBox.top), CCheckBoxStripImage::GetShared(),
                          QRect(cxCell * paint.nCheckCell, 0, cxCell, cyCell));
    }
    if (paint.bText) {
        painter.fillRect(ToQRect(paint.rcText), ColorOf(paint.nTextBackground));
        painter.setPen(ColorOf(paint.nTextColor));
        // The list box gives the top of the text; Qt draws from the baseline.
        const int nBaseline = paint.nTextY + QFontMetrics(font()).ascent();
        painter.drawText(QPoint(paint.nTextX, nBaseline), QString::fromStdString(paint.strText));
    }
    if (paint.bFocus)
        DrawFocusRect(painter, ToQRect(paint.rcFocus));
}

void CMyCheckListBoxView::DrawFocusRect(QPainter& painter, const QRect& rect)
{
    // Every other pixel of the rectangle's outermost ring, inverted: it shows
    // on any row colour, needs no knowledge of the row's state (a focus-only
    // drawing carries none), and stays inside the rectangle whatever the style.
    QPolygon points;
    auto addPoint = [&points](int x, int y) {
        if ((x + y) % 2 == 0)
            points << QPoint(x, y);
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        addPoint(x, rect.top());
        addPoint(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        addPoint(rect.left(), y);
        addPoint(rect.right(), y);
    }
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawPoints(points);
    painter.restore();
}

void CMyCheckListBoxView::MeasureFont()
{
    m_listBox.SetFont(QFontMetrics(font()).height());
    viewport()->update();
}

void CMyCheckListBoxView::SyncScrollBar()
{
    // The same page as the list box keeps full when it clamps its top index:
    // whole rows only, at least one.
    const int nItemHeight = std::max(1, m_listBox.GetItemHeight(0));
    const int nPage = std::max(1, viewport()->height() / nItemHeight);
    m_bSyncingScrollBar = true;
    QScrollBar* pBar = verticalScrollBar();
    pBar->setRange(0, std::max(0, m_listBox.GetCount() - nPage));
    pBar->setPageStep(nPage);
    pBar->setValue(m_listBox.GetTopIndex());
    m_bSyncingScrollBar = false;
}

void CMyCheckListBoxView::resizeEvent(QResizeEvent*)
{
    m_listBox.SetClientSize(viewport()->width(), viewport()->height());
    SyncScrollBar();
}

void CMyCheckListBoxView::scrollContentsBy(int, int)
{
    if (m_bSyncingScrollBar)
        return;
    m_listBox.SetTopIndex(verticalScrollBar()->value());
    if (m_listBox.GetTopIndex() != verticalScrollBar()->value())
        SyncScrollBar();
    viewport()->update();
}

void CMyCheckListBoxView::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(pEvent);
        return;
    }
    const QPoint point = pEvent->position().toPoint();
    m_listBox.OnLButtonDown(point.x(), point.y());
    pEvent->accept();
}

void CMyCheckListBoxView::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // Qt holds back the second press of a double-click and sends this event in
    // its place, so the list box sees down, up, double-click, up.
    if (pEvent->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(pEvent);
        return;
    }
    const QPoint point = pEvent->position().toPoint();
    m_listBox.OnLButtonDblClk(point.x(), point.y());
    pEvent->accept();
}

void CMyCheckListBoxView::keyPressEvent(QKeyEvent* pEvent)
{
    const UINT nKey = VirtualKeyOf(pEvent->key());
    if (nKey == 0) {
        QAbstractScrollArea::keyPressEvent(pEvent);
        return;
    }
    m_listBox.OnKeyDown(nKey);
    pEvent->accept();
}

void CMyCheckListBoxView::focusInEvent(QFocusEvent* pEvent)
{
    QAbstractScrollArea::focusInEvent(pEvent);
    m_listBox.SetFocus();
}

void CMyCheckListBoxView::focusOutEvent(QFocusEvent* pEvent)
{
    QAbstractScrollArea::focusOutEvent(pEvent);
    m_listBox.KillFocus();
}

void CMyCheckListBoxView::changeEvent(QEvent* pEvent)
{
    QAbstractScrollArea::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange)
        MeasureFont();
    else if (pEvent->type() == QEvent::EnabledChange)
        m_listBox.EnableWindow(isEnabled());
    else if (pEvent->type() == QEvent::PaletteChange)
        viewport()->update();
}
