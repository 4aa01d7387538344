// Comparisons that ignore letter case the way the list and the settings file
// do: bytes compared after folding ASCII "A" to "Z" to lower case. Bytes
// outside ASCII compare as they are.
#pragma once

#include <string>
#include <string_view>

// <0, 0 or >0 as a sorts before, with or after b.
int CompareNoCase(std::string_view a, std::string_view b);

bool EqualNoCase(std::string_view a, std::string_view b);

// The text with ASCII "A" to "Z" folded as the comparisons fold them: two
// texts are EqualNoCase exactly when their folds are equal, so the fold can
// key a hash map.
std::string FoldNoCase(std::string_view str);
