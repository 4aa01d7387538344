// Holds the deletion pass's decision (purge/PassDecision.h) against its rules,
// restated plainly from the reference name rules, on arbitrary folders.
//
// Input: NUL-separated fields. The first is the stem's name; each further one
// an entry of the folder, a directory when it begins with "/" (a name cannot
// hold "/"). Duplicate and empty names are dropped. The group is what a scan
// would make of the folder: the highest file is the first of the highest
// versions of the stem, the newest one picked by the input's length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/ReferenceRules.h"
#include "purge/PassDecision.h"

namespace {

using CEntry = CFolderListing::CEntry;

// The stem of a versioned name, or nothing when the name is not versioned.
bool RefVersioned(std::string_view strName, std::string_view& strStem, UINT& nVersion)
{
    const std::size_t nDot = reference::LastDot(strName);
    if (nDot == std::string_view::npos || nDot == 0)
        return false;
    nVersion = reference::ParseNumber(strName.substr(nDot + 1));
    strStem = strName.substr(0, nDot);
    return nVersion != 0;
}

bool IsVersionOf(const CEntry& entry, std::string_view strStem)
{
    std::string_view strOwnStem;
    UINT nVersion = 0;
    return entry.nType != EEntryType::directory && RefVersioned(entry.strName, strOwnStem, nVersion)
        && strOwnStem == strStem;
}

std::vector<CEntry> ParseEntries(std::string_view strFields)
{
    std::vector<CEntry> entries;
    while (!strFields.empty()) {
        const std::size_t nEnd = std::min(strFields.find('\0'), strFields.size());
        std::string_view strName = strFields.substr(0, nEnd);
        strFields.remove_prefix(std::min(nEnd + 1, strFields.size()));
        EEntryType nType = EEntryType::file;
        if (!strName.empty() && strName.front() == '/') {
            nType = EEntryType::directory;
            strName.remove_prefix(1);
        }
        const bool bListed = std::any_of(entries.begin(), entries.end(),
                                         [&](const CEntry& e) { return e.strName == strName; });
        if (!strName.empty() && !bListed)
            entries.push_back(CEntry{std::string(strName), nType});
    }
    std::sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) { return a.strName < b.strName; });
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view strInput(reinterpret_cast<const char*>(pData), nSize);
    const std::size_t nNul = strInput.find('\0');
    if (nNul == std::string_view::npos)
        return 0;
    const std::string strStem(strInput.substr(0, nNul));
    const std::vector<CEntry> entries = ParseEntries(strInput.substr(nNul + 1));

    std::vector<std::size_t> versions;
    std::size_t nHighest = 0;
    UINT nHighestVersion = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::string_view strOwnStem;
        UINT nVersion = 0;
        if (!IsVersionOf(entries[i], strStem))
            continue;
        RefVersioned(entries[i].strName, strOwnStem, nVersion);
        if (versions.empty() || nVersion > nHighestVersion) {
            nHighest = i;
            nHighestVersion = nVersion;
        }
        versions.push_back(i);
    }
    if (versions.empty())
        return 0; // no group forms without a version
    const std::string& strHighest = entries[nHighest].strName;
    const std::string& strNewest = entries[versions[nSize % versions.size()]].strName;
    const CPassGroup group{strStem, strHighest, strNewest};

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CEntry& entry = entries[i];
        const bool bRemove = DecidePassAction(entries, i, group) == EPassAction::remove;
        const bool bMatches = reference::Matches(entry.strName, strStem);
        const bool bKept = entry.strName == strHighest || entry.strName == strNewest;
        const bool bDirectory = entry.nType == EEntryType::directory;

        std::string_view strOwnStem;
        UINT nVersion = 0;
        const bool bOtherVersion = RefVersioned(entry.strName, strOwnStem, nVersion) && strOwnStem != strStem;
        const bool bOtherBareStem = std::any_of(entries.begin(), entries.end(),
                                                [&](const CEntry& e) { return IsVersionOf(e, entry.strName); });

        FUZZ_CHECK(!bRemove || bMatches);
        FUZZ_CHECK(!bRemove || !bKept);
        FUZZ_CHECK(!bRemove || bDirectory || !bOtherVersion);
        FUZZ_CHECK(!bRemove || bDirectory || !bOtherBareStem);
        // And nothing else is spared: a directory is always tried, every
        // other match that belongs to no one else goes.
        if (bMatches && !bKept && (bDirectory || (!bOtherVersion && !bOtherBareStem)))
            FUZZ_CHECK(bRemove);
    }
    return 0;
}
