#include "cli/CLogPrinter.h"

#include <algorithm>
#include <string_view>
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

// Control characters become "?": C0 bytes, DEL, the C1 controls U+0080 to
// U+009F written in UTF-8, and stray bytes 0x80 to 0x9F, which 8-bit
// terminals take as C1 controls themselves. Everything else, valid UTF-8 or
// not, is kept byte for byte.
std::string MakeTerminalSafe(std::string_view strText)
{
    std::string strSafe;
    strSafe.reserve(strText.size());
    std::size_t i = 0;
    while (i < strText.size()) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f)) {
            strSafe += '?';
            ++i;
            continue;
        }
        if (c == 0xc2 && i + 1 < strText.size()) {
            const unsigned char next = static_cast<unsigned char>(strText[i + 1]);
            if (next >= 0x80 && next <= 0x9f) {
                strSafe += '?';
                i += 2;
                continue;
            }
        }
        // A valid multi-byte character is copied whole, so its continuation
        // bytes (which may lie in 0x80 to 0x9f) are not taken for controls.
        std::size_t nLength = c < 0xc0 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : c < 0xf8 ? 4 : 1;
        if (i + nLength > strText.size())
            nLength = 1;
        for (std::size_t k = 1; k < nLength; ++k) {
            if ((static_cast<unsigned char>(strText[i + k]) & 0xc0) != 0x80) {
                nLength = 1;
                break;
            }
        }
        strSafe.append(strText.substr(i, nLength));
        i += nLength;
    }
    return strSafe;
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
    m_out << MakeTerminalSafe(strText);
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
