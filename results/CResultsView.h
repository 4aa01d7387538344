// The results log on screen: a read-only rich-text view that mirrors a
// CResultsLog through its observer, line by line, with the log's bold lines
// and red bold "ERROR: " prefixes.
//
// Contract:
// - The view neither owns the log nor reads its whole text back: each line
//   reaches it once, through OnLineAdded, as the bytes the log names.
//   SetLog(&log) shows what the log holds already and then follows it;
//   SetLog(nullptr) (and the destructor) stop following it.
// - Appends are batched: lines are kept pending and written to the document
//   in one edit block per batch. A batch is written when kBatchLines lines
//   are pending or kBatchInterval has passed since the last batch, and
//   always by Flush(). After each batch written while lines keep arriving,
//   the batch handler (if set) is called: the window uses it to repaint in
//   the middle of a synchronous run. OnCleared drops pending lines.
// - Bytes that are not valid UTF-8 are shown with the replacement character;
//   control characters other than tab are shown as "?" (a file name may hold
//   a line break).
// - The view never shows a selection highlight, whatever the user drags.
#pragma once

#include <QTextEdit>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

#include "results/CResultsLog.h"
#include "results/CResultsLogObserver.h"

class CResultsView final : public QTextEdit, public CResultsLogObserver {
    Q_OBJECT

public:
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

    // CResultsLogObserver
    void OnCleared(const CResultsLog& log) override;
    void OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength) override;

private:
    // ... implementation's own members
    CResultsLog* m_pLog = nullptr;
    std::function<void()> m_fnBatchHandler;
};
