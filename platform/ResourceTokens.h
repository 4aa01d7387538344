// Splitting one line of a resource text into words and quoted texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

struct ResourceToken {
    std::string strText;
    BOOL bQuoted = false;
};

// A line whose first character after blanks is '#'.
BOOL IsResourceComment(std::string_view strLine);

// Words are separated by blanks or tabs; a text in double quotes is one token
// with "" standing for a quote. FALSE for an unclosed quote, or a quote that
// runs into the next word.
BOOL SplitResourceLine(std::string_view strLine, std::vector<ResourceToken>& tokens);

// A whole decimal number with an optional "-"; FALSE for anything else or a
// value outside int.
BOOL ParseResourceInt(const ResourceToken& token, int& nValue);
