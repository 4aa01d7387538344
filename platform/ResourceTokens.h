// Splitting one line of a resource text into words and quoted texts.
#pragma once

#include <functional>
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

// Hands fnLine the tokens of every line that is neither blank nor a comment,
// in order. fnLine answers "" to go on, or why the line is wrong; the walk
// stops there, or at a line that does not split, with strError set to
// "line N: why". TRUE when every line was taken.
BOOL ForEachResourceLine(std::string_view strText,
                         const std::function<std::string(const std::vector<ResourceToken>&)>& fnLine,
                         std::string& strError);
