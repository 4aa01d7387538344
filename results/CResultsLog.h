// The record of a purge run: the text of every line written since the last
// clearing (each line ends with "\r\n"), the ranges formatted bold or as the
// red bold "ERROR: " prefix, the selection, and the count of error lines.
//
// Appending costs time proportional to the line, however long the log is.
// Positions count bytes; "\r\n" counts as two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Types.h"
#include "results/CCharFormat.h"

class CResultsLogObserver;

class CResultsLog final {
public:
    static constexpr std::string_view kErrorPrefix = "ERROR: ";

    // Appends strText and "\r\n"; with bBold the text (not the line break) is bold.
    void AddResultLine(std::string strText, BOOL bBold);
    // Appends "ERROR: " and strMessage as a plain line, makes the prefix red
    // and bold, and counts the error.
    void AddErrorLine(std::string strMessage);
    // Empties the text and its ranges; the default format becomes not bold.
    // The error count is left to the caller.
    void Clear();

    const std::string& GetText() const { return m_strText; }
    std::size_t GetLength() const { return m_strText.size(); }
    const std::vector<CFormatRange>& GetRanges() const { return m_ranges; }
    const CCharFormat& GetDefaultFormat() const { return m_defaultFormat; }
    std::pair<std::size_t, std::size_t> GetSelection() const { return {m_nSelStart, m_nSelEnd}; }
    // The format of the character at nPos.
    CCharFormat GetFormatAt(std::size_t nPos) const;

    // Not owned; nullptr for none.
    void SetObserver(CResultsLogObserver* pObserver) { m_pObserver = pObserver; }

    // Whether the text keeps every line (the default: a window shows them
    // all). Without, each line is dropped with its ranges as soon as the next
    // one is written, once the observer has had it, so a run's memory does not
    // grow with its output: the text then holds the last line written only,
    // and positions given to the observer count from its start.
    void SetKeepLines(BOOL bKeep) { m_bKeepLines = bKeep; }
    BOOL IsKeepingLines() const { return m_bKeepLines; }

    // Error lines written since the start of the current run.
    std::uint64_t m_nErrors = 0;

private:
    std::size_t Append(std::string_view strText, std::string_view strRest);
    void SetSelection(std::size_t nStart, std::size_t nEnd);
    void SetSelectionFormat(const CCharFormat& format);

    std::string m_strText;
    std::vector<CFormatRange> m_ranges; // sorted, never overlapping
    CCharFormat m_defaultFormat;
    std::size_t m_nSelStart = 0;
    std::size_t m_nSelEnd = 0;
    CResultsLogObserver* m_pObserver = nullptr;
    BOOL m_bKeepLines = true;
};
