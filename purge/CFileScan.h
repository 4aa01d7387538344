// A folder search that hands out every matching entry exactly once from a
// plain loop:
//
//     scan.FindFile(pListing);
//     while (scan.FindNextFile()) { ...the current entry... }
//
// FindNextFile returns TRUE while an entry was pending, making it current.
// An empty or unreadable folder runs the loop zero times.
#pragma once

#include "platform/CFileFind.h"

class CFileScan final : public CFileFind {
public:
    BOOL FindFile(std::shared_ptr<CFolderListing> pListing) override;
    BOOL FindFile(std::shared_ptr<CFolderListing> pListing, std::string_view strStemName) override;
    BOOL FindNextFile() override;

    // TRUE while the search holds an entry that has not yet been made current.
    BOOL m_bPending = false;
};
