/*
 * Breaks a resource text into lines and each line into tokens: ForEachResourceLine counts lines,
 * skips comments, splits each line and hands the non-empty token lists to the caller's check,
 * stopping at the first error. Only space, tab and CR are blanks, so a CRLF line ends cleanly.
 */
#include "platform/ResourceTokens.h"

#include <charconv>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

BOOL IsResourceComment(std::string_view strLine)
{
    std::size_t i = 0;
    while (i < strLine.size() && IsBlank(strLine[i]))
        ++i;
    // A line of blanks only is not a comment; it splits into no tokens and ForEachResourceLine
    // passes over it.
    return i < strLine.size() && strLine[i] == '#';
}

BOOL SplitResourceLine(std::string_view strLine, std::vector<ResourceToken>& tokens)
{
    tokens.clear();
    std::size_t i = 0;
    while (i < strLine.size()) {
        if (IsBlank(strLine[i])) {
            ++i;
            continue;
        }
        ResourceToken token;
        if (strLine[i] == '"') {
            token.bQuoted = true;
            ++i;
            for (;;) {
                // Reaching the end of the line while inside quotes means the quote was never
                // closed.
                if (i >= strLine.size())
                    return false;
                if (strLine[i] == '"') {
                    // A doubled quote stands for one: the line "say ""hi""" gives the text say
                    // "hi".
                    if (i + 1 < strLine.size() && strLine[i + 1] == '"') {
                        token.strText += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token.strText += strLine[i++];
            }
            // "abc"def would be two tokens glued together: a typo, not a text.
            if (i < strLine.size() && !IsBlank(strLine[i]))
                return false;
        } else {
            const std::size_t nStart = i;
            while (i < strLine.size() && !IsBlank(strLine[i])) {
                // A quote inside an unquoted word, as in ab"c, makes the line fail.
                if (strLine[i] == '"')
                    return false;
                ++i;
            }
            token.strText.assign(strLine.substr(nStart, i - nStart));
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

BOOL ParseResourceInt(const ResourceToken& token, int& nValue)
{
    // A quoted token is never a number, so "5" in quotes stays text; only "-" may come before the
    // digits.
    if (token.bQuoted || token.strText.empty() || token.strText[0] == '+')
        return false;
    const char* pBegin = token.strText.data();
    const char* pEnd = pBegin + token.strText.size();
    const auto [pStop, ec] = std::from_chars(pBegin, pEnd, nValue);
    // The end check rejects text after the digits, as in "12a"; a value outside int comes back as
    // an error code.
    return ec == std::errc() && pStop == pEnd;
}

BOOL ForEachResourceLine(std::string_view strText,
                         const std::function<std::string(const std::vector<ResourceToken>&)>& fnLine,
                         std::string& strError)
{
    std::vector<ResourceToken> tokens;
    int nLine = 0;
    for (std::size_t nPos = 0; nPos < strText.size();) {
        std::size_t nEnd = strText.find('\n', nPos);
        if (nEnd == std::string_view::npos)
            nEnd = strText.size();
        const std::string_view strLine = strText.substr(nPos, nEnd - nPos);
        // A text ending in "\n" stops the loop here without an empty last line, so line numbers
        // match the text's lines.
        nPos = nEnd + 1;
        ++nLine;
        if (IsResourceComment(strLine))
            continue;
        std::string strWhy;
        if (!SplitResourceLine(strLine, tokens))
            strWhy = "unclosed or misplaced quote";
        else if (!tokens.empty())
            strWhy = fnLine(tokens);
        if (!strWhy.empty()) {
            strError = "line " + std::to_string(nLine) + ": " + strWhy;
            return false;
        }
    }
    return true;
}
