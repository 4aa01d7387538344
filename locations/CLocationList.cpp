#include "locations/CLocationList.h"

#include <algorithm>

namespace {

unsigned char Fold(char c)
{
    unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

} // namespace

int CLocationList::CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = Fold(a[i]), cb = Fold(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CLocationList::AddLocation(std::string_view strPath, std::int32_t nCheck)
{
    if (strPath.empty())
        return -1;
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), strPath,
                               [](const LocationEntry& row, std::string_view s) {
                                   return CompareNoCase(row.strPath, s) < 0;
                               });
    if (it != m_rows.end() && CompareNoCase(it->strPath, strPath) == 0)
        return -1;
    it = m_rows.insert(it, LocationEntry{std::string(strPath), nCheck});
    return static_cast<int>(it - m_rows.begin());
}
