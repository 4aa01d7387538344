// How a file name is read as a version of a stem: "notes.txt.7" is version 7
// of the stem "notes.txt". Pure functions.
#pragma once

#include <string_view>

#include "platform/Types.h"

// The text after a name's last "." read as atoi reads it: leading white
// space, one optional sign, then decimal digits up to the first non-digit,
// wrapping modulo 2^32; "-1" gives 4294967295, "12b" 12, "txt" and "" 0.
UINT ParseVersionNumber(std::string_view strText);

// Splits a file's own name at its last ".". strStemName becomes the text
// before it (the whole name when there is none) and nVersion the number after
// it. TRUE when the name is versioned: the number is not 0 and the stem is
// not empty (".1" is a hidden file, not version 1 of nothing).
BOOL SplitVersionName(std::string_view strName, std::string_view& strStemName, UINT& nVersion);
