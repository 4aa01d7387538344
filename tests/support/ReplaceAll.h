// Every occurrence of one text replaced by another, for tests that compare
// the record of a run over one tree with that of a run over its twin.
#pragma once

#include <string>

inline std::string ReplaceAll(std::string strText, const std::string& strFrom, const std::string& strTo)
{
    if (strFrom.empty())
        return strText;
    // Searching on after each replacement: strTo may contain strFrom.
    for (std::size_t nPos = 0; (nPos = strText.find(strFrom, nPos)) != std::string::npos; nPos += strTo.size())
        strText.replace(nPos, strFrom.size(), strTo);
    return strText;
}
