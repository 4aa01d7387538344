#include "results/CResultsView.h"

#include <QColor>
#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <string_view>

namespace {

// Characters shown as "?": control characters other than tab, and the ones
// at which the document itself would break the line (a new block at the
// paragraph separator and at its own frame marks, a line break at the line
// separator). A file name may hold any of them; the log's line stays one line.
bool IsShownAsQuestionMark(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c < 0x20)
        return c != u'\t';
    if (c < 0x7F)
        return false;
    if (c <= 0x9F)
        return true; // DEL and the C1 controls
    return c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// The bytes as text: invalid UTF-8 becomes the replacement character.
QString ToDisplayText(std::string_view strBytes)
{
    QString strText = QString::fromUtf8(strBytes.data(), static_cast<qsizetype>(strBytes.size()));
    const QChar* pBegin = strText.constData();
    const QChar* pEnd = pBegin + strText.size();
    const QChar* pFirst = std::find_if(pBegin, pEnd, IsShownAsQuestionMark);
    if (pFirst != pEnd) {
        // Only now does the string get copied for writing.
        QChar* pData = strText.data();
        for (qsizetype i = pFirst - pBegin; i < strText.size(); ++i)
            if (IsShownAsQuestionMark(pData[i]))
                pData[i] = u'?';
    }
    return strText;
}

QTextCharFormat ToTextCharFormat(const CCharFormat& format)
{
    QTextCharFormat textFormat;
    if (format.bBold)
        textFormat.setFontWeight(QFont::Bold);
    if (format.bColour)
        textFormat.setForeground(QColor(QRgb(0xFF000000u | format.nRgb)));
    return textFormat;
}

} // namespace

CResultsView::CResultsView(QWidget* pParent)
    : QPlainTextEdit(pParent), m_fnNow([] { return std::chrono::steady_clock::now(); }), m_lastBatch(m_fnNow())
{
    setReadOnly(true);
    // Text is selected by mouse (or all of it by the keyboard) and copied,
    // never changed: an undo history would only grow with every line. The
    // keys scroll, as there is no cursor to move.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setUndoRedoEnabled(false);
    // Lines are long paths: they run off to the right instead of wrapping.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    connect(&m_flushTimer, &QTimer::timeout, this, &CResultsView::Flush);

}

CResultsView::~CResultsView()
{
    if (m_pLog)
        m_pLog->SetObserver(nullptr);
}

void CResultsView::SetClock(Clock fnNow)
{
    m_fnNow = std::move(fnNow);
    m_lastBatch = m_fnNow();
}

void CResultsView::SetLog(CResultsLog* pLog)
{
    if (m_pLog)
        m_pLog->SetObserver(nullptr);
    m_pLog = pLog;
    DropPending();
    clear();
    if (!pLog)
        return;

    // The lines the log holds already. A "\r\n" that starts inside a bold
    // range belongs to that line's text; any other ends a line.
    const std::string& strText = pLog->GetText();
    const std::vector<CFormatRange>& rgRanges = pLog->GetRanges();
    auto itRange = rgRanges.begin();
    std::size_t nLineStart = 0;
    for (std::size_t nBreak = strText.find("\r\n"); nBreak != std::string::npos;
         nBreak = strText.find("\r\n", nBreak + 1)) {
        while (itRange != rgRanges.end() && itRange->nEnd <= nBreak)
            ++itRange;
        if (itRange != rgRanges.end() && itRange->nStart <= nBreak)
            continue;
        QueueLine(*pLog, nLineStart, nBreak - nLineStart);
        nLineStart = nBreak + 2;
    }
    WriteBatch();
    pLog->SetObserver(this);
}

void CResultsView::Flush()
{
    WriteBatch();
}

void CResultsView::OnCleared(const CResultsLog&)
{
    DropPending();
    clear();
}

void CResultsView::OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength)
{
    QueueLine(log, nStart, nLength);
    if (m_nPendingLines < kBatchLines && m_fnNow() - m_lastBatch < kBatchInterval)
        return;
    WriteBatch();
    if (m_fnBatchHandler && !m_bInBatchHandler) {
        m_bInBatchHandler = true;
        m_fnBatchHandler();
        m_bInBatchHandler = false;
    }
}

void CResultsView::QueueLine(const CResultsLog& log, std::size_t nStart, std::size_t nLength)
{
    // The ranges are sorted and never overlap: the first one ending after
    // the line's start is the only one that can cover its first byte.
    const std::string_view strText = log.GetText();
    const std::vector<CFormatRange>& rgRanges = log.GetRanges();
    auto itRange = std::upper_bound(rgRanges.begin(), rgRanges.end(), nStart,
                                    [](std::size_t n, const CFormatRange& range) { return n < range.nEnd; });
    const std::size_t nEnd = nStart + nLength;
    for (std::size_t nPos = nStart; nPos < nEnd;) {
        CCharFormat format = log.GetDefaultFormat();
        std::size_t nRunEnd = nEnd;
        if (itRange != rgRanges.end() && itRange->nStart <= nPos) {
            format = itRange->format;
            nRunEnd = std::min(itRange->nEnd, nEnd);
            ++itRange;
        } else if (itRange != rgRanges.end() && itRange->nStart < nEnd) {
            nRunEnd = itRange->nStart;
        }
        QueueRun(ToDisplayText(strText.substr(nPos, nRunEnd - nPos)), format);
        nPos = nRunEnd;
    }
    QueueRun(QStringLiteral("\n"), log.GetDefaultFormat());
    if (++m_nPendingLines == 1)
        m_flushTimer.start();
}

void CResultsView::QueueRun(const QString& strText, const CCharFormat& format)
{
    if (strText.isEmpty())
        return;
    m_strPending += strText;
    if (!m_rgPendingRuns.empty() && m_rgPendingRuns.back().format == format)
        m_rgPendingRuns.back().nLength += strText.size();
    else
        m_rgPendingRuns.push_back(PendingRun{strText.size(), format});
}

void CResultsView::DropPending()
{
    m_flushTimer.stop();
    m_strPending.clear();
    m_rgPendingRuns.clear();
    m_nPendingLines = 0;
}

void CResultsView::WriteBatch()
{
    if (m_nPendingLines == 0)
        return;
    QScrollBar* pBar = verticalScrollBar();
    const bool bFollowEnd = pBar->value() >= pBar->maximum();

    // A cursor of its own: the user's selection stays where it is.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    qsizetype nPos = 0;
    for (const PendingRun& run : m_rgPendingRuns) {
        cursor.insertText(m_strPending.mid(nPos, run.nLength), ToTextCharFormat(run.format));
        nPos += run.nLength;
    }
    cursor.endEditBlock();
    DropPending();

    if (bFollowEnd)
        pBar->setValue(pBar->maximum());
    // Timed from the end of the write: a view slow to write still gathers a
    // full interval of lines per batch instead of writing them one by one.
    m_lastBatch = m_fnNow();
}

void CResultsView::paintEvent(QPaintEvent* pEvent)
{
    // What the plain text view paints, less the selection and the cursor (a
    // read-only view selectable by mouse shows no cursor anyway): only the
    // blocks in sight are laid out and drawn.
    QPainter painter(viewport());
    painter.setPen(palette().text().color());
    const QRect rcPaint = pEvent->rect();
    const int nBottom = viewport()->rect().height();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rcBlock = blockBoundingRect(block).translated(offset);
        if (rcBlock.top() > nBottom)
            break;
        if (block.isVisible() && rcBlock.bottom() >= rcPaint.top() && rcBlock.top() <= rcPaint.bottom())
            block.layout()->draw(&painter, offset, {}, rcPaint);
        offset.ry() += rcBlock.height();
    }
}
