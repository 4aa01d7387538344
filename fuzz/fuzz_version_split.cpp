// Feeds arbitrary bytes to the version split as a file name and holds the
// result against the rule: split at the last ".", the number read as atoi
// reads it, versioned when the number is not 0 and the stem not empty.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/ReferenceRules.h"
#include "purge/VersionSplit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view strName(reinterpret_cast<const char*>(pData), nSize);

    FUZZ_CHECK(ParseVersionNumber(strName) == reference::ParseNumber(strName));

    std::string_view strStem;
    UINT nVersion = 12345;
    const BOOL bVersioned = SplitVersionName(strName, strStem, nVersion);

    // The stem is the start of the name itself.
    FUZZ_CHECK(strStem.data() == strName.data() || strStem.empty());
    FUZZ_CHECK(strName.starts_with(strStem));

    const std::size_t nDot = reference::LastDot(strName);
    if (nDot == std::string_view::npos) {
        FUZZ_CHECK(strStem == strName);
        FUZZ_CHECK(nVersion == 0);
        FUZZ_CHECK(!bVersioned);
        return 0;
    }
    FUZZ_CHECK(strStem.size() == nDot);
    const std::string_view strVersionText = strName.substr(nDot + 1);
    FUZZ_CHECK(std::string(strStem) + "." + std::string(strVersionText) == strName);
    FUZZ_CHECK(nVersion == reference::ParseNumber(strVersionText));
    FUZZ_CHECK(bVersioned == (nVersion != 0 && !strStem.empty()));
    return 0;
}
