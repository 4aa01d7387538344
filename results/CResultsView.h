// The results log on screen: a read-only text view that mirrors a
// CResultsLog through its observer, line by line, with the log's bold lines
// and red bold "ERROR: " prefixes. It is a plain text view with character
// formats: it lays out only the lines in sight, so a run of 100,000 lines
// costs the window a fraction of what the purge itself takes.
//
// Contract:
// - The view neither owns the log nor reads its whole text back: each line
//   reaches it once, through OnLineAdded, as the bytes the log names.
//   SetLog(&log) shows what the log holds already and then follows it;
//   SetLog(nullptr) (and the destructor) stop following it.
// - Appends are batched: lines are kept pending and written to the document
//   in one edit block per batch. A batch is written when kBatchLines lines
//   are pending or kBatchInterval has passed since the last batch, and
//   always by Flush(). The interval is measured on the view's clock: the
//   steady clock, unless SetClock gives another (tests move time by hand
//   instead of sleeping against it). After each batch written while lines keep arriving,
//   the batch handler (if set) is called: the window uses it to repaint in
//   the middle of a synchronous run. Lines still pending when control
//   returns to the event loop are written then, without the handler.
//   OnCleared drops pending lines.
// - Bytes that are not valid UTF-8 are shown with the replacement character;
//   control characters other than tab, and the Unicode line and paragraph
//   separators, are shown as "?" (a file name may hold a line break).
// - The view never shows a selection highlight, whatever the user drags:
//   text can still be selected by mouse (or all of it with the keyboard's
//   select-all) and copied, but is drawn as if unselected.
// - A batch scrolls the view to its end only when the view showed the end
//   before the batch: a user reading older lines is not pulled away.
// - SetLog on a log that already holds lines shows them by splitting its text
//   at "\r\n" outside the bold ranges: only there can the view tell a line
//   break written by the log from one inside a file name. A plain or error
//   line written before SetLog whose text holds "\r\n" therefore shows as
//   two lines; everything written afterwards arrives line by line.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "results/CResultsLog.h"
#include "results/CResultsLogObserver.h"

class CResultsView final : public QPlainTextEdit, public CResultsLogObserver {
    Q_OBJECT

public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    static constexpr std::size_t kBatchLines = 2000;
    static constexpr std::chrono::milliseconds kBatchInterval{100};

    explicit CResultsView(QWidget* pParent = nullptr);
    ~CResultsView() override;

    // Not owned; nullptr detaches. The log must outlive the attachment.
    void SetLog(CResultsLog* pLog);
    CResultsLog* GetLog() const { return m_pLog; }

    // Writes every pending line into the document now.
    void Flush();
    void SetBatchHandler(std::function<void()> fnHandler) { m_fnBatchHandler = std::move(fnHandler); }
    // The interval to the next batch is measured from the clock's time now.
    void SetClock(Clock fnNow);

    // CResultsLogObserver
    void OnCleared(const CResultsLog& log) override;
    void OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength) override;

protected:
    // Draws the document without the selection: the user can still select
    // and copy, but selected text keeps its look (the red prefix stays red).
    void paintEvent(QPaintEvent* pEvent) override;

private:
    // Pending text in runs of one format each, in order.
    struct PendingRun {
        qsizetype nLength = 0;
        CCharFormat format;
    };

    // Adds the line of the log's nLength bytes at nStart, in the formats of
    // the log's ranges, and a line break to the pending text.
    void QueueLine(const CResultsLog& log, std::size_t nStart, std::size_t nLength);
    void QueueRun(const QString& strText, const CCharFormat& format);
    void DropPending();
    // Writes the pending text into the document in one edit block.
    void WriteBatch();

    CResultsLog* m_pLog = nullptr;
    std::function<void()> m_fnBatchHandler;

    QString m_strPending;
    std::vector<PendingRun> m_rgPendingRuns;
    std::size_t m_nPendingLines = 0;
    Clock m_fnNow;
    TimePoint m_lastBatch;
    // Writes the pending lines once control returns to the event loop, so a
    // run that ends without Flush still shows its last lines.
    QTimer m_flushTimer;
    // The batch handler is running: lines written meanwhile (by whatever the
    // handler's event processing runs) do not call it again from inside.
    bool m_bInBatchHandler = false;
};
