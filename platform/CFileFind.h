// Walks the entries of a folder listing that match a name mask.
//
// Two masks exist. "*.*" matches every entry. "stem.*" matches the entries
// whose names are exactly the stem, a ".", then any bytes (possibly none):
// letter case counts, the bare stem does not match, and no byte of the stem
// is a wildcard, so a file named "*.1" only ever addresses "*." names.
//
// FindFile starts a search and says whether any entry matches. FindNextFile
// makes the next match current and says whether yet another one follows, so
// the last match is current once it has returned FALSE. Entries removed
// through the listing meanwhile are skipped.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "platform/CFolderListing.h"
#include "platform/Types.h"

class CFileFind {
public:
    CFileFind() = default;
    virtual ~CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // "*.*": every entry of the listing.
    virtual BOOL FindFile(std::shared_ptr<CFolderListing> pListing);
    // "stem.*" for the stem named strStemName.
    virtual BOOL FindFile(std::shared_ptr<CFolderListing> pListing, std::string_view strStemName);
    virtual BOOL FindNextFile();
    void Close();

    // The current entry.
    const std::string& GetFileName() const;
    std::string GetFilePath() const;
    BOOL IsDirectory() const;
    // Its index in the listing's entries.
    std::size_t GetIndex() const { return m_nCurrent; }
    // Its last-write time; FALSE when it can no longer be examined.
    BOOL GetLastWriteTime(CTime& time) const;
    // Its status as CFolderListing::Examine gives it: 0 or errno.
    int Examine(mode_t& nMode) const;
    CFolderListing& GetListing() const { return *m_pListing; }
    // Records that the current entry has been removed from the folder.
    void MarkRemoved();

    // The matching rule of "stem.*".
    static BOOL MatchesStem(std::string_view strName, std::string_view strStemName);

protected:
    BOOL HasCurrent() const { return m_pListing && m_nCurrent < m_nLast; }

private:
    BOOL Start(std::shared_ptr<CFolderListing> pListing, std::size_t nFirst, std::size_t nLast);
    std::size_t NextLive(std::size_t nFrom) const;

    std::shared_ptr<CFolderListing> m_pListing;
    std::size_t m_nLast = 0;
    std::size_t m_nCurrent = 0;
    std::size_t m_nNext = 0;
};
