// One row of the location list: a folder exactly as it was added, and its
// check state (1 = include subfolders; every other value means this folder only).
#pragma once

#include <cstdint>
#include <string>

struct LocationEntry {
    std::string strPath;
    std::int32_t nCheck = 0;

    friend bool operator==(const LocationEntry&, const LocationEntry&) = default;
};
