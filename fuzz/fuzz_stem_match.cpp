// Splits the input at its first NUL byte into a file name and a stem (a name
// cannot hold NUL, so the split loses nothing) and holds the "stem.*" match
// against its rule. Without a NUL the stem is the name up to its last ".",
// so that matching pairs are common from the start.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/ReferenceRules.h"
#include "platform/CFileFind.h"
#include "purge/VersionSplit.h"

namespace {

// A versioned name is found by the pattern of its own stem; a bare name is
// never found by its own pattern.
void CheckOwnStem(std::string_view strName)
{
    FUZZ_CHECK(!CFileFind::MatchesStem(strName, strName));
    std::string_view strStem;
    UINT nVersion = 0;
    if (SplitVersionName(strName, strStem, nVersion)) {
        FUZZ_CHECK(CFileFind::MatchesStem(strName, strStem));
        FUZZ_CHECK(!CFileFind::MatchesStem(strStem, strStem));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view strInput(reinterpret_cast<const char*>(pData), nSize);
    std::string_view strName = strInput;
    std::string_view strStem;
    if (const std::size_t nNul = strInput.find('\0'); nNul != std::string_view::npos) {
        strName = strInput.substr(0, nNul);
        strStem = strInput.substr(nNul + 1);
    } else if (const std::size_t nDot = reference::LastDot(strInput); nDot != std::string_view::npos) {
        strStem = strInput.substr(0, nDot);
    }

    FUZZ_CHECK(CFileFind::MatchesStem(strName, strStem) == reference::Matches(strName, strStem));
    CheckOwnStem(strName);
    CheckOwnStem(strStem);
    return 0;
}
