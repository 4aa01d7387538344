// Value types shared by every library of the program.
#pragma once

#include <cstdint>

// Truth results of operations that report success. Plain bool: the name only
// marks the places where a caller may rely on the value.
using BOOL = bool;
using UINT = std::uint32_t;

// A last-write time in whole seconds since the epoch. Only compared, never
// shown, so the time zone plays no part.
using CTime = std::int64_t;
