// The versions of one stem found in one folder while its scan runs: which
// file has the highest version number and which was written last. Those two
// stay; the deletion pass removes every other entry the stem's pattern
// "stem.*" matches.
//
// A group names its files by their places in the folder's listing, which the
// caller keeps alive for as long as the group: a big folder holds about as
// many groups as files, so a group is a few numbers, and full paths are only
// built for the lines that show them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/CFileFind.h"
#include "platform/CFolderListing.h"
#include "platform/Types.h"

class CVersionGroup final {
public:
    // From the first versioned file of the stem, entry nEntry of the listing,
    // whose name begins with the stem's nStemSize bytes. That file is both the
    // highest and the newest.
    CVersionGroup(std::uint32_t nEntry, std::uint32_t nStemSize, UINT nVersion, CTime time);

    // A further version of the stem, entry nEntry of the same listing. Ties
    // keep the file seen first.
    void AddVersion(std::uint32_t nEntry, UINT nVersion, CTime time);

    // The stem's own name, without its folder; it lives in listing.
    std::string_view GetStemName(const CFolderListing& listing) const;

    // The deletion pass, in pListing, the listing the group was gathered
    // from. Removes every entry that DecidePassAction gives up: those
    // matching the pattern except the two files that stay and the files
    // another stem's group decides about. pfnOnDeleted, when set, hears of
    // each removal right after it, from the search whose current entry was
    // removed. pfnStop, when set, is asked before each removal; once it
    // answers TRUE the pass ends and returns FALSE. Returns TRUE when the pass
    // went through; a failed removal leaves as a CFileException. Either way
    // nDeleted counts what went.
    BOOL DeleteOldVersions(const std::shared_ptr<CFolderListing>& pListing, std::int64_t& nDeleted,
                           const std::function<BOOL()>& pfnStop = {},
                           const std::function<void(const CFileFind&)>& pfnOnDeleted = {});

private:
    CTime m_timeNewest;
    UINT m_nHighest;
    std::uint32_t m_nStemEntry;
    std::uint32_t m_nStemSize;
    std::uint32_t m_nHighestEntry;
    std::uint32_t m_nNewestEntry;
};
