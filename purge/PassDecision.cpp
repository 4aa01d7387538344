#include "purge/PassDecision.h"

#include "platform/CFileFind.h"
#include "purge/VersionSplit.h"

namespace {

// TRUE when a file (not a directory) listed beside strName is versioned with
// strName as its stem: "strName.<number>". Such names are neighbours in the
// sorted listing, right from the first name not below "strName.".
BOOL IsStemOfListedVersion(std::span<const CFolderListing::CEntry> entries, std::string_view strName)
{
    for (std::size_t i = CFolderListing::LowerBoundStem(entries, strName); i < entries.size(); ++i) {
        const CFolderListing::CEntry& entry = entries[i];
        if (!CFileFind::MatchesStem(entry.strName, strName))
            break;
        std::string_view strStemName;
        UINT nVersion = 0;
        if (entry.nType != EEntryType::directory && SplitVersionName(entry.strName, strStemName, nVersion)
            && strStemName.size() == strName.size())
            return true;
    }
    return false;
}

} // namespace

EPassAction DecidePassAction(std::span<const CFolderListing::CEntry> entries, std::size_t nIndex,
                             const CPassGroup& group)
{
    const CFolderListing::CEntry& entry = entries[nIndex];
    const std::string_view strName = entry.strName;
    if (!CFileFind::MatchesStem(strName, group.strStemName))
        return EPassAction::leave;
    if (strName == group.strHighestName || strName == group.strNewestName)
        return EPassAction::leave;
    if (entry.nType == EEntryType::directory)
        return EPassAction::remove;

    std::string_view strOwnStem;
    UINT nVersion = 0;
    if (SplitVersionName(strName, strOwnStem, nVersion) && strOwnStem != group.strStemName)
        return EPassAction::leave;
    if (IsStemOfListedVersion(entries, strName))
        return EPassAction::leave;
    return EPassAction::remove;
}
