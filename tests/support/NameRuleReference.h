// Plain restatements of the name rules, written from their contracts in
// purge/VersionSplit.h and platform/CFileFind.h, for the property tests and
// the fuzz targets to hold the real code against. Slow and obvious on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace reference {

// atoi's reading: C white space, one sign, decimal digits; modulo 2^32.
inline UINT ParseNumber(std::string_view strText)
{
    constexpr std::uint64_t k2To32 = 1ull << 32;
    std::size_t i = strText.find_first_not_of(" \t\n\v\f\r");
    if (i == std::string_view::npos)
        return 0;
    bool bNegative = false;
    if (strText[i] == '+' || strText[i] == '-')
        bNegative = strText[i++] == '-';
    std::uint64_t nValue = 0;
    for (; i < strText.size() && std::string_view("0123456789").find(strText[i]) != std::string_view::npos; ++i)
        nValue = (nValue * 10 + static_cast<std::uint64_t>(strText[i] - '0')) % k2To32;
    return static_cast<UINT>(bNegative ? (k2To32 - nValue) % k2To32 : nValue);
}

// The position of the last ".", or npos.
inline std::size_t LastDot(std::string_view strName)
{
    std::size_t nDot = std::string_view::npos;
    for (std::size_t i = 0; i < strName.size(); ++i)
        if (strName[i] == '.')
            nDot = i;
    return nDot;
}

// The name is the stem, ".", then anything.
inline bool Matches(std::string_view strName, std::string_view strStem)
{
    if (strName.size() <= strStem.size())
        return false;
    const std::string strRebuilt =
        std::string(strStem) + "." + std::string(strName.substr(strStem.size() + 1));
    return strRebuilt == strName;
}

} // namespace reference
