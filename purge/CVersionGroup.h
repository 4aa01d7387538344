// The versions of one stem found in one folder while its scan runs: which
// file has the highest version number and which was written last. Those two
// stay; the deletion pass removes every other entry the stem's pattern
// "stem.*" matches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/CFileFind.h"
#include "platform/CFolderListing.h"
#include "platform/Types.h"

class CVersionGroup final {
public:
    // From the first versioned file of the stem, found in pListing: that file
    // is both the highest and the newest.
    CVersionGroup(std::string strPath, UINT nVersion, CTime time,
                  std::shared_ptr<CFolderListing> pListing, std::string_view strStemName);

    // A further version of the stem. Ties keep the file seen first.
    void AddVersion(const std::string& strPath, UINT nVersion, CTime time);

    // The deletion pass. Removes, through the folder's listing, every entry
    // that DecidePassAction gives up: those matching the pattern except the
    // two files that stay and the files another stem's group decides about.
    // pfnOnDeleted, when set, hears of each removal right after it, from the
    // search whose current entry was removed. pfnStop, when set, is asked
    // before each removal; once it answers TRUE the pass ends and returns
    // FALSE. Returns TRUE when the pass went through; a failed removal leaves
    // as a CFileException. Either way m_nDeleted counts what went.
    BOOL DeleteOldVersions(const std::function<BOOL()>& pfnStop = {},
                           const std::function<void(const CFileFind&)>& pfnOnDeleted = {});

    // The stem: the pattern without its trailing ".*".
    std::string GetStem() const;

    UINT m_nHighest;
    std::string m_strHighestPath;
    CTime m_timeNewest;
    std::string m_strNewestPath;
    std::int64_t m_nDeleted = 0;
    std::string m_strMask; // the stem's full path followed by ".*"

private:
    std::shared_ptr<CFolderListing> m_pListing;
    std::size_t m_nNameOffset; // where the names begin in the group's paths
};
