#include "platform/CStringTable.h"

#include <vector>

#include "platform/ResourceTokens.h"

BOOL CStringTable::Parse(std::string_view strText, CStringTable& table, std::string& strError)
{
    table.m_strings.clear();
    std::vector<ResourceToken> tokens;
    int nLine = 0;
    std::size_t nPos = 0;
    while (nPos < strText.size()) {
        std::size_t nEnd = strText.find('\n', nPos);
        if (nEnd == std::string_view::npos)
            nEnd = strText.size();
        const std::string_view strLine = strText.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        ++nLine;
        const auto fail = [&](std::string_view strWhat) {
            strError = "line " + std::to_string(nLine) + ": " + std::string(strWhat);
            table.m_strings.clear();
            return false;
        };
        if (IsResourceComment(strLine))
            continue;
        if (!SplitResourceLine(strLine, tokens))
            return fail("unclosed or misplaced quote");
        if (tokens.empty())
            continue;
        int nId = 0;
        if (tokens.size() != 2 || !tokens[1].bQuoted)
            return fail("expected an ID and a quoted text");
        if (!ParseResourceInt(tokens[0], nId) || nId < 0)
            return fail("bad string ID");
        if (!table.m_strings.emplace(static_cast<UINT>(nId), tokens[1].strText).second)
            return fail("string ID listed twice");
    }
    return true;
}

std::string CStringTable::LoadString(UINT nId) const
{
    const auto it = m_strings.find(nId);
    return it == m_strings.end() ? std::string() : it->second;
}
