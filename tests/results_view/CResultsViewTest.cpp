// The results view on the offscreen platform: the document it builds from a
// log, its batches, its scrolling and the pixels of a selection.
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QScrollBar>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "results/CResultsLog.h"
#include "results/CResultsView.h"

namespace {

const QColor RED(255, 0, 0);
const QColor HIGHLIGHT(20, 60, 160);

class CResultsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        // Text pixels then have exactly the text colour.
        font.setStyleStrategy(QFont::NoAntialias);
        m_view.setFont(font);
        QPalette palette = m_view.palette();
        palette.setColor(QPalette::Base, QColor(250, 250, 240));
        palette.setColor(QPalette::Text, QColor(10, 10, 10));
        palette.setColor(QPalette::Highlight, HIGHLIGHT);
        palette.setColor(QPalette::HighlightedText, QColor(240, 240, 100));
        m_view.setPalette(palette);
        m_view.resize(400, 200);

        // Time stands still unless a test moves it.
        m_view.SetClock([this] { return m_now; });
        m_view.SetLog(&m_log);
        m_view.SetBatchHandler([this] { m_rgLinesAtHandler.push_back(Lines()); });
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }

    QString Text() const { return m_view.document()->toPlainText(); }
    // Every line ends with a line break, so the last block is always empty.
    int Lines() const { return m_view.document()->blockCount() - 1; }

    // The format of the character at nPos (the cursor reports the one before it).
    QTextCharFormat FormatAt(int nPos) const
    {
        QTextCursor cursor(m_view.document());
        cursor.setPosition(nPos + 1);
        return cursor.charFormat();
    }

    // A mix of every kind of line. The multi-byte line comes early, so byte
    // positions in the log and character positions in the document differ
    // for every line after it.
    void WriteMixedLines()
    {
        m_log.AddResultLine("Purging /home/ann/cad", false);
        m_log.AddResultLine("caf\xC3\xA9/\xCE\xA9.prt.3", false);
        m_log.AddResultLine("", false);
        m_log.AddErrorLine("Unable to delete /w/odd\r\nname.prt.1");
        // Invalid UTF-8, a tab, C0 and C1 controls, DEL, the line and
        // paragraph separators and one of the document's frame marks.
        m_log.AddResultLine("bad\xFFname\tx\x01y\x7F"
                            "\xC2\x85"
                            "\xE2\x80\xA8"
                            "\xE2\x80\xA9"
                            "\xEF\xB7\x90"
                            "z",
                            false);
        m_log.AddResultLine("Deleted 3 files from 2 folders.", true);
        m_log.AddResultLine("done", false);
    }
    static QString MixedLinesText()
    {
        return QStringLiteral("Purging /home/ann/cad\n"
                              "caf\u00E9/\u03A9.prt.3\n"
                              "\n"
                              "ERROR: Unable to delete /w/odd??name.prt.1\n"
                              "bad\uFFFDname\tx?y?????z\n"
                              "Deleted 3 files from 2 folders.\n"
                              "done\n");
    }

    // The view's clock.
    CResultsView::TimePoint m_now{};
    // The log outlives the view.
    CResultsLog m_log;
    CResultsView m_view;
    std::vector<int> m_rgLinesAtHandler;
};

TEST_F(CResultsViewTest, DocumentHoldsTheLogsLinesOnePerLine)
{
    WriteMixedLines();
    m_view.Flush();
    EXPECT_EQ(Text(), MixedLinesText());
    EXPECT_EQ(Lines(), 7);
}

TEST_F(CResultsViewTest, BoldAndRedLandOnExactlyTheirCharacters)
{
    WriteMixedLines();
    m_view.Flush();
    const QString strText = MixedLinesText();
    ASSERT_EQ(Text(), strText);
    const int nError = static_cast<int>(strText.indexOf(QStringLiteral("ERROR: ")));
    const int nErrorEnd = static_cast<int>(strText.indexOf(u'\n', nError));
    const int nBold = static_cast<int>(strText.indexOf(QStringLiteral("Deleted")));
    const int nBoldEnd = static_cast<int>(strText.indexOf(u'\n', nBold));
    const int nDone = static_cast<int>(strText.indexOf(QStringLiteral("done")));

    struct Case { int nPos; bool bBold; bool bRed; };
    for (const Case& c : {Case{0, false, false}, Case{nError - 2, false, false}, Case{nError, true, true},
                          Case{nError + 6, true, true}, Case{nError + 7, false, false},
                          Case{nErrorEnd - 1, false, false}, Case{nBold - 2, false, false}, Case{nBold, true, false},
                          Case{nBoldEnd - 1, true, false}, Case{nDone, false, false}}) {
        SCOPED_TRACE(c.nPos);
        const QTextCharFormat format = FormatAt(c.nPos);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bBold);
        if (c.bRed)
            EXPECT_EQ(format.foreground().color(), RED);
        else
            EXPECT_FALSE(format.hasProperty(QTextFormat::ForegroundBrush));
    }
}

TEST_F(CResultsViewTest, ClearEmptiesTheViewAndDropsPendingLines)
{
    WriteMixedLines();
    m_view.Flush();
    m_log.AddResultLine("pending", false);
    m_log.Clear();
    m_log.AddResultLine("first", true);
    m_view.Flush();

    EXPECT_EQ(Text(), QStringLiteral("first\n"));
    EXPECT_EQ(FormatAt(0).fontWeight(), QFont::Bold);
    // Clearing must not bring back an undo history of every line.
    EXPECT_FALSE(m_view.document()->isUndoRedoEnabled());
}

// Lines written without Flush reach the document in batches, and at every
// call of the handler the document holds every line written so far.
TEST_F(CResultsViewTest, BatchesReachTheDocumentBeforeFlush)
{
    const int nLines = static_cast<int>(CResultsView::kBatchLines) + 5;
    std::vector<int> rgWrittenAtHandler;
    int nWritten = 0;
    m_view.SetBatchHandler([&] {
        m_rgLinesAtHandler.push_back(Lines());
        rgWrittenAtHandler.push_back(nWritten);
    });
    for (; nWritten < nLines;) {
        ++nWritten;
        m_log.AddResultLine("checking /home/ann/cad/folder" + std::to_string(nWritten), false);
    }
    // With time standing still, only the count makes a batch.
    EXPECT_EQ(m_rgLinesAtHandler, (std::vector<int>{static_cast<int>(CResultsView::kBatchLines)}));
    EXPECT_EQ(m_rgLinesAtHandler, rgWrittenAtHandler);
    EXPECT_LT(Lines(), nLines);

    const std::size_t nHandlerCalls = m_rgLinesAtHandler.size();
    m_view.Flush();
    EXPECT_EQ(Lines(), nLines);
    EXPECT_TRUE(Text().endsWith(QStringLiteral("folder%1\n").arg(nLines)));
    EXPECT_EQ(m_rgLinesAtHandler.size(), nHandlerCalls);

    // Nothing was left pending: neither the event loop nor another Flush adds a line.
    QApplication::processEvents();
    m_view.Flush();
    EXPECT_EQ(Lines(), nLines);
    EXPECT_EQ(m_rgLinesAtHandler.size(), nHandlerCalls);
}

// A few lines, far below the batch size: the first once the interval has
// passed is written at once, the next waits for the event loop or for the
// interval to pass again, to the millisecond.
TEST_F(CResultsViewTest, PauseOrEventLoopWritesAFewPendingLines)
{
    m_now += CResultsView::kBatchInterval;
    m_log.AddResultLine("one", false);
    EXPECT_EQ(m_rgLinesAtHandler, (std::vector<int>{1}));
    m_log.AddResultLine("two", false);
    EXPECT_EQ(Lines(), 1);

    m_now += CResultsView::kBatchInterval - std::chrono::milliseconds(1);
    m_log.AddResultLine("three", false);
    EXPECT_EQ(Lines(), 1);
    m_now += std::chrono::milliseconds(1);
    m_log.AddResultLine("four", false);
    EXPECT_EQ(m_rgLinesAtHandler, (std::vector<int>{1, 4}));

    m_log.AddResultLine("five", false);
    EXPECT_EQ(Lines(), 4);
    QApplication::processEvents();
    EXPECT_EQ(Text(), QStringLiteral("one\ntwo\nthree\nfour\nfive\n"));
    EXPECT_EQ(m_rgLinesAtHandler.size(), 2u);

    // The interval runs from the last batch, the event loop's too.
    m_now += CResultsView::kBatchInterval - std::chrono::milliseconds(1);
    m_log.AddResultLine("six", false);
    EXPECT_EQ(Lines(), 5);
}

TEST_F(CResultsViewTest, FollowsTheEndOnlyWhileTheEndIsShown)
{
    QScrollBar* pBar = m_view.verticalScrollBar();
    auto write = [&](int nCount) {
        for (int i = 0; i < nCount; ++i)
            m_log.AddResultLine("Purged 2 files for /home/ann/cad/part" + std::to_string(i) + ".prt .", false);
        m_view.Flush();
    };
    write(100);
    ASSERT_GT(pBar->maximum(), 0);
    EXPECT_EQ(pBar->value(), pBar->maximum());

    pBar->setValue(pBar->maximum() / 2);
    const int nReading = pBar->value();
    write(100);
    EXPECT_EQ(pBar->value(), nReading);

    pBar->setValue(pBar->maximum());
    const int nOldMaximum = pBar->maximum();
    write(100);
    EXPECT_GT(pBar->maximum(), nOldMaximum);
    EXPECT_EQ(pBar->value(), pBar->maximum());
}

// Both the user's selection by mouse and select-all by keyboard: the text is
// selected and can be copied, and the view looks exactly as before.
TEST_F(CResultsViewTest, SelectionCopiesButIsNeverShown)
{
    WriteMixedLines();
    m_view.Flush();
    m_view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_view));
    const QImage before = m_view.viewport()->grab().toImage();
    int nRed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            nRed += QColor(before.pixel(x, y)) == RED;
    ASSERT_GT(nRed, 0);

    QWidget* pViewport = m_view.viewport();
    QTest::mousePress(pViewport, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseMove(pViewport, QPoint(200, 60));
    QTest::mouseRelease(pViewport, Qt::LeftButton, {}, QPoint(200, 60));
    ASSERT_TRUE(m_view.textCursor().hasSelection());
    EXPECT_EQ(m_view.viewport()->grab().toImage(), before);

    QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), MixedLinesText());
    const QImage after = m_view.viewport()->grab().toImage();
    EXPECT_EQ(after, before);
    int nHighlight = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            nHighlight += QColor(after.pixel(x, y)) == HIGHLIGHT;
    EXPECT_EQ(nHighlight, 0);
}

// A log that already holds lines: a "\r\n" inside a bold line stays in it.
TEST_F(CResultsViewTest, SetLogShowsExistingLinesThenFollowsOnlyTheNewLog)
{
    CResultsLog other;
    other.AddResultLine("Purging /w", false);
    other.AddResultLine("Purged /w/odd\r\nname", true);
    other.AddErrorLine("Unable to read /w");
    other.AddResultLine("", false);

    m_view.SetLog(&other);
    EXPECT_EQ(m_view.GetLog(), &other);
    EXPECT_EQ(Text(), QStringLiteral("Purging /w\nPurged /w/odd??name\nERROR: Unable to read /w\n\n"));
    EXPECT_EQ(FormatAt(11).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(29).fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(31).foreground().color(), RED);
    EXPECT_FALSE(FormatAt(38).hasProperty(QTextFormat::ForegroundBrush));

    m_log.AddResultLine("to the old log", false);
    m_log.Clear();
    other.AddResultLine("more", false);
    m_view.Flush();
    EXPECT_EQ(Text(), QStringLiteral("Purging /w\nPurged /w/odd??name\nERROR: Unable to read /w\n\nmore\n"));

    m_view.SetLog(nullptr);
    other.AddResultLine("after", false);
    m_view.Flush();
    EXPECT_EQ(Text(), QString());
}

// Under AddressSanitizer a view left attached would be used after its end.
TEST(CResultsViewLifetime, LogOutlivesTheView)
{
    CResultsLog log;
    auto pView = std::make_unique<CResultsView>();
    pView->SetLog(&log);
    log.AddResultLine("pending", false);
    pView.reset();
    log.AddResultLine("after", true);
    log.AddErrorLine("after");
    log.Clear();
    EXPECT_EQ(log.GetLength(), 0u);
}

} // namespace
