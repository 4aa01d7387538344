/*
 * Builds a table from resource text by handing each line's tokens to a callback that checks them
 * and adds the ID and text to the map; LoadString then looks the ID up there.
 */
#include "platform/CStringTable.h"

#include <vector>

#include "platform/ResourceTokens.h"

BOOL CStringTable::Parse(std::string_view strText, CStringTable& table, std::string& strError)
{
    table.m_strings.clear();
    const BOOL bParsed = ForEachResourceLine(
        strText,
        [&table](const std::vector<ResourceToken>& tokens) -> std::string {
            int nId = 0;
            if (tokens.size() != 2 || !tokens[1].bQuoted)
                return "expected an ID and a quoted text";
            if (!ParseResourceInt(tokens[0], nId) || nId < 0)
                return "bad string ID";
            if (!table.m_strings.emplace(static_cast<UINT>(nId), tokens[1].strText).second)
                return "string ID listed twice";
            return {};
        },
        strError);
    // Clearing again here means a failed parse leaves an empty table rather than the lines read
    // before the bad one.
    if (!bParsed)
        table.m_strings.clear();
    return bParsed;
}

std::string CStringTable::LoadString(UINT nId) const
{
    const auto it = m_strings.find(nId);
    return it == m_strings.end() ? std::string() : it->second;
}
