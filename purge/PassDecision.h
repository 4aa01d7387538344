// What a group's deletion pass does with one entry of its folder's listing.
// A pure function of the listing's names and types and of the group's three
// names, so that a table test and a fuzzer can hold it to its rules.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/CFolderListing.h"

enum class EPassAction : unsigned char { leave, remove };

// The names of a version group, all inside the one folder of the listing.
struct CPassGroup {
    std::string_view strStemName;    // "report" for the pattern "report.*"
    std::string_view strHighestName; // the file with the highest version
    std::string_view strNewestName;  // the file written last
};

// The decision for entries[nIndex]. entries is a whole listing in the order
// CFolderListing keeps (sorted by name bytes); entries already removed count
// as listed. No I/O and no allocation.
//
// leave:  a name that does not match "stem.*" (CFileFind::MatchesStem); the
//         highest or the newest file; a file that is a version of another
//         stem ("model.abc.2" in the pass of "model"), or that is the bare
//         stem of a file listed beside it that is versioned ("drawing.dwg"
//         beside "drawing.dwg.1", in the pass of "drawing"): such files
//         belong to the other stem's group.
// remove: every other match. A matched directory is always tried, however
//         it is named: its removal fails, and that failure ends the pass
//         before it can reach a file of the stem that the scan has not yet
//         weighed (one listed after a subfolder whose scan ran the pass).
EPassAction DecidePassAction(std::span<const CFolderListing::CEntry> entries, std::size_t nIndex,
                             const CPassGroup& group);
