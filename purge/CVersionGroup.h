// The versions of one stem found in one folder while its scan runs: which
// file has the highest version number and which was written last. Those two
// stay; the deletion pass removes every other entry the stem's pattern
// "stem.*" matches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
    // matching the pattern except the two files that stay, and except files
    // that are themselves versions of another stem ("model.abc.2" for the
    // stem "model"): their own group decides about them. pfnOnDeleted, when
    // set, hears the full path of each removal. pfnStop, when set, is asked
    // before each removal; once it answers TRUE the pass ends and returns
    // FALSE. Returns TRUE when the pass went through; a failed removal leaves
    // as a CFileException. Either way m_nDeleted counts what went.
    BOOL DeleteOldVersions(const std::function<BOOL()>& pfnStop = {},
                           const std::function<void(const std::string&)>& pfnOnDeleted = {});

    // The stem: the pattern without its trailing ".*".
    std::string GetStem() const;

    UINT m_nHighest;
    std::string m_strHighestPath;
    CTime m_timeNewest;
    std::string m_strNewestPath;
    std::int32_t m_nDeleted = 0;
    std::string m_strMask; // the stem's full path followed by ".*"

private:
    BOOL IsOtherStemsVersion(std::string_view strName, std::string_view strStemName) const;

    std::shared_ptr<CFolderListing> m_pListing;
};
