// The program's string table kept as text: one "ID "TEXT"" per line, the text
// in double quotes with "" for a quote; '#' starts a comment line.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/Types.h"

class CStringTable final {
public:
    // FALSE, with strError naming the line, for a text that is not a table:
    // a missing or unclosed quote, a bad ID, an ID listed twice.
    static BOOL Parse(std::string_view strText, CStringTable& table, std::string& strError);

    // The string, or "" when the table has none: callers treat an empty
    // string as an absent one.
    std::string LoadString(UINT nId) const;

private:
    std::map<UINT, std::string> m_strings;
};
