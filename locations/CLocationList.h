// The rules of the location list: rows sorted ignoring ASCII letter case,
// unique ignoring case, and no empty text.
#pragma once

#include <string_view>
#include <vector>

#include "locations/LocationEntry.h"

class CLocationList final {
public:
    // Adds the row unless its text is empty or already listed ignoring case
    // (then the listed row keeps its spelling and its check state). Returns
    // the row's index, or -1 when nothing was added.
    int AddLocation(std::string_view strPath, std::int32_t nCheck);

    const std::vector<LocationEntry>& GetRows() const { return m_rows; }

    // <0, 0 or >0 as a sorts before, with or after b, bytes compared after
    // folding ASCII upper case to lower case.
    static int CompareNoCase(std::string_view a, std::string_view b);

private:
    std::vector<LocationEntry> m_rows;
};
