// The character format of a range of the results log.
#pragma once

#include <cstdint>

struct CCharFormat {
    bool bBold = false;
    // The view's default text colour unless bColour is set.
    bool bColour = false;
    std::uint32_t nRgb = 0; // 0xRRGGBB

    static constexpr CCharFormat Default() { return {}; }
    static constexpr CCharFormat Bold() { return {true, false, 0}; }
    static constexpr CCharFormat ErrorPrefix() { return {true, true, 0xFF0000}; }

    friend bool operator==(const CCharFormat&, const CCharFormat&) = default;
};

struct CFormatRange {
    std::size_t nStart = 0; // half-open [nStart, nEnd)
    std::size_t nEnd = 0;
    CCharFormat format;

    friend bool operator==(const CFormatRange&, const CFormatRange&) = default;
};
