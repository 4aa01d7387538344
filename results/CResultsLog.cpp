/*
 * Each line goes onto one buffer. The private selection is pointed at the new bytes to record
 * format ranges, then reset to 0,0, and the observer gets the line's start and length. Without
 * kept lines, Append empties text and ranges first. Clear leaves the error count alone.
 */
#include "results/CResultsLog.h"

#include <algorithm>

#include "results/CResultsLogObserver.h"

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}

std::size_t CResultsLog::Append(std::string_view strText, std::string_view strRest)
{
    if (!m_bKeepLines) {
        // The observer has had the previous line; its bytes go, its buffer stays.
        m_strText.clear();
        m_ranges.clear();
    }
    const std::size_t nStart = m_strText.size();
    // An empty selection at the line's start, which callers widen over the bytes they format.
    SetSelection(nStart, nStart);
    m_strText.append(strText);
    m_strText.append(strRest);
    m_strText.append(kLineEnd);
    return nStart;
}

void CResultsLog::SetSelection(std::size_t nStart, std::size_t nEnd)
{
    m_nSelStart = nStart;
    m_nSelEnd = nEnd;
}

// Ranges are only ever set on text just appended, so they arrive in order and
// never overlap an earlier one; a push_back keeps the list sorted.
void CResultsLog::SetSelectionFormat(const CCharFormat& format)
{
    // An empty bold line gives an empty selection and so adds no range.
    if (m_nSelStart < m_nSelEnd)
        m_ranges.push_back(CFormatRange{m_nSelStart, m_nSelEnd, format});
}

void CResultsLog::AddResultLine(std::string strText, BOOL bBold)
{
    const std::size_t nStart = Append(strText, {});
    if (bBold) {
        // Stops before "\r\n", which keeps the line break unformatted: "Done" appended at 10 gives
        // the range [10, 14).
        SetSelection(nStart, m_strText.size() - kLineEnd.size());
        SetSelectionFormat(CCharFormat::Bold());
    }
    SetSelection(0, 0);
    if (m_pObserver)
        m_pObserver->OnLineAdded(*this, nStart, strText.size());
}

void CResultsLog::AddErrorLine(std::string strMessage)
{
    const std::size_t nStart = Append(kErrorPrefix, strMessage);
    SetSelection(nStart, nStart + kErrorPrefix.size());
    SetSelectionFormat(CCharFormat::ErrorPrefix());
    SetSelection(0, 0);
    ++m_nErrors;
    if (m_pObserver)
        m_pObserver->OnLineAdded(*this, nStart, kErrorPrefix.size() + strMessage.size());
}

void CResultsLog::Clear()
{
    m_strText.clear();
    m_ranges.clear();
    m_defaultFormat.bBold = false;
    SetSelection(0, 0);
    if (m_pObserver)
        m_pObserver->OnCleared(*this);
}

CCharFormat CResultsLog::GetFormatAt(std::size_t nPos) const
{
    // Finds the first range ending after nPos. With [0,5) and [7,9), nPos 6 finds [7,9), whose
    // start is above 6, so the default format is returned.
    auto it = std::upper_bound(m_ranges.begin(), m_ranges.end(), nPos,
                               [](std::size_t n, const CFormatRange& r) { return n < r.nEnd; });
    if (it != m_ranges.end() && it->nStart <= nPos)
        return it->format;
    return m_defaultFormat;
}
