/*
 * Folds each byte with Fold and compares the results as unsigned bytes, so bytes from 128 up sort
 * after all of ASCII, and a text that is a prefix of the other sorts first, e.g. "ab" before
 * "AbC".
 */
#include "platform/NoCase.h"

#include <algorithm>

namespace {

unsigned char Fold(char c)
{
    const unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

} // namespace

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = Fold(a[i]), cb = Fold(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The size check first skips the loop for texts of different lengths.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string FoldNoCase(std::string_view str)
{
    std::string strFolded(str);
    for (char& c : strFolded)
        c = static_cast<char>(Fold(c));
    return strFolded;
}
