/*
 * Reads a file name's last dot-separated part as a version number, parsed leniently like atoi.
 */
#include "purge/VersionSplit.h"

UINT ParseVersionNumber(std::string_view strText)
{
    std::size_t i = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < strText.size() && isSpace(strText[i]))
        ++i;
    bool bNegative = false;
    if (i < strText.size() && (strText[i] == '+' || strText[i] == '-'))
        bNegative = strText[i++] == '-';
    UINT nValue = 0;
    for (; i < strText.size() && strText[i] >= '0' && strText[i] <= '9'; ++i)
        nValue = nValue * 10u + static_cast<UINT>(strText[i] - '0');
    // The negation is unsigned, so "-3" gives 2^32 - 3 = 4294967293, which is not 0 and so counts
    // as a version.
    return bNegative ? 0u - nValue : nValue;
}

BOOL SplitVersionName(std::string_view strName, std::string_view& strStemName, UINT& nVersion)
{
    std::size_t nDot = strName.rfind('.');
    if (nDot == std::string_view::npos) {
        strStemName = strName;
        nVersion = 0;
        return false;
    }
    strStemName = strName.substr(0, nDot);
    nVersion = ParseVersionNumber(strName.substr(nDot + 1));
    // nDot > 0 rejects a name whose dot comes first. "a.txt" parses 0 and is not versioned, yet
    // strStemName is still set to "a".
    return nVersion != 0 && nDot > 0;
}
