/*
 * Checks DecidePassAction against tables of one-folder listings. Listing turns marked names into
 * sorted CFolderListing entries. Each case pairs such a listing with a CPassGroup built from three
 * strings. The test asks for a decision on every index of the listing and gathers the names it
 * would remove. The gathered set must equal the case's set exactly, so a wrong removal and a wrong
 * keep both fail.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "purge/PassDecision.h"

namespace {

// A listing from names in any order: a trailing "/" marks a directory, a
// trailing "@" a symbolic link, anything else is a file.
std::vector<CFolderListing::CEntry> Listing(std::vector<std::string> names)
{
    std::vector<CFolderListing::CEntry> entries;
    for (std::string& strName : names) {
        EEntryType nType = EEntryType::file;
        if (strName.back() == '/' || strName.back() == '@') {
            nType = strName.back() == '/' ? EEntryType::directory : EEntryType::symlink;
            // The marker is dropped, so "report.old/" becomes a directory entry named
            // "report.old", and the expected sets name entries without markers.
            strName.pop_back();
        }
        entries.push_back(CFolderListing::CEntry{strName, nType});
    }
    // Sorted by std::string's byte comparison, so a case may list names in any order; with '.' at
    // 0x2E, "s\x01.1" and "s -.1" sort before "s.1" and "s\xff.1" sorts after it.
    std::sort(entries.begin(), entries.end(),
              [](const CFolderListing::CEntry& a, const CFolderListing::CEntry& b) { return a.strName < b.strName; });
    return entries;
}

struct CDecisionCase {
    const char* pszWhat;
    std::vector<std::string> listing;
    CPassGroup group;
    // Names expected to be removed, without type markers; every other entry must get a different
    // action.
    std::set<std::string> removed;
};

} // namespace

// Each case lists one folder and names what the pass removes; every other
// entry must be left.
TEST(PassDecision, RemovesExactlyTheStemsOwnSupersededMatches)
{
    const std::vector<CDecisionCase> cases = {
        {"highest and newest stay, the rest of the stem goes",
         {"a.1", "a.2", "a.3", "a.txt", "a.0", "a.", "a.1.bak"},
         {"a", "a.3", "a.1"},
         {"a.2", "a.txt", "a.0", "a.", "a.1.bak"}},
        {"names that do not match are left",
         {"a", "a-1", "ab.1", "A.1", ".a.1", "a.3"},
         {"a", "a.3", "a.3"},
         {}},
        {"another stem's versions are left",
         {"model.1", "model.2", "model.abc.1", "model.abc.2", "model.abc.txt"},
         {"model", "model.2", "model.2"},
         {"model.1", "model.abc.txt"}},
        {"the bare stem of another stem's versions is left",
         {"drawing.1", "drawing.dwg", "drawing.dwg.1", "drawing.dwg.2"},
         {"drawing", "drawing.1", "drawing.1"},
         {}},
        {"a link is a versioned file like any other",
         {"drawing.1", "drawing.dwg", "drawing.dwg.7@"},
         {"drawing", "drawing.1", "drawing.1"},
         {}},
        {"an own version that is the stem of other versions is left",
         {"x.5", "x.5.1", "x.9"},
         {"x", "x.9", "x.9"},
         {}},
        {"only a versioned neighbour makes a bare stem",
         {"drawing.1", "drawing.dwg", "drawing.dwg.bak", "drawing.dwg.0", "drawing.dwg.3/", "drawing.dwg.x.1",
          "drawing.dwg-old.1", "drawing.dwgx.1"},
         {"drawing", "drawing.1", "drawing.1"},
         {"drawing.dwg", "drawing.dwg.bak", "drawing.dwg.0", "drawing.dwg.3"}},
        {"matched directories are always tried",
         {"report.1", "report.2", "report.old/", "report.abc.1/", "report.dwg/", "report.dwg.1"},
         {"report", "report.2", "report.2"},
         {"report.1", "report.old", "report.abc.1", "report.dwg"}},
        {"bytes beside the dot sort either way",
         {"s.1", "s.2", "s -.1", "s\x01.1", "s\xff.1", "s.\xff", "s.\x01"},
         {"s", "s.2", "s.2"},
         {"s.1", "s.\xff", "s.\x01"}},
    };
    for (const CDecisionCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const std::vector<CFolderListing::CEntry> entries = Listing(c.listing);
        // A set, so each removed name counts once and the comparison ignores listing order.
        std::set<std::string> removed;
        // Every index is decided against the whole listing, since whether an entry goes can depend
        // on its neighbours, as the bare-stem cases show.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (DecidePassAction(entries, i, c.group) == EPassAction::remove)
                removed.insert(entries[i].strName);
        EXPECT_EQ(removed, c.removed);
    }
}
