#include "cli/CLogPrinter.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "results/CResultsLog.h"

namespace {

std::string_view EscapeFor(const CCharFormat& format)
{
    if (format.bColour && format.nRgb == 0xFF0000)
        return format.bBold ? "\033[1;31m" : "\033[31m";
    return format.bBold ? "\033[1m" : "";
}

} // namespace

CLogPrinter::CLogPrinter(std::ostream& out, bool bColour, bool bTerminal)
    : m_out(out), m_bColour(bColour), m_bTerminal(bTerminal)
{
}

void CLogPrinter::OnCleared(const CResultsLog&) {}

void CLogPrinter::WriteText(std::string_view strText)
{
    if (!m_bTerminal) {
        m_out << strText;
        return;
    }
    std::string strSafe(strText);
    std::replace_if(
        strSafe.begin(), strSafe.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
    m_out << strSafe;
}

void CLogPrinter::OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength)
{
    const std::string_view strLine = std::string_view(log.GetText()).substr(nStart, nLength);
    if (!m_bColour) {
        WriteText(strLine);
        m_out << '\n';
        return;
    }
    // The line's ranges are the last ones of the log.
    const auto& ranges = log.GetRanges();
    auto it = std::find_if(ranges.rbegin(), ranges.rend(),
                           [nStart](const CFormatRange& r) { return r.nEnd <= nStart; })
                  .base();
    std::size_t nPos = nStart;
    const std::size_t nEnd = nStart + nLength;
    for (; it != ranges.end() && nPos < nEnd; ++it) {
        const std::size_t nFrom = std::max(it->nStart, nPos);
        const std::size_t nTo = std::min(it->nEnd, nEnd);
        WriteText(std::string_view(log.GetText()).substr(nPos, nFrom - nPos));
        const std::string_view strEscape = EscapeFor(it->format);
        m_out << strEscape;
        WriteText(std::string_view(log.GetText()).substr(nFrom, nTo - nFrom));
        if (!strEscape.empty())
            m_out << "\033[0m";
        nPos = nTo;
    }
    WriteText(std::string_view(log.GetText()).substr(nPos, nEnd - nPos));
    m_out << '\n';
}
