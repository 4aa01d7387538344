/*
 * Tests a listing layer and the search built on it. CFolderListing opens a location through a
 * CFileSystem and keeps its entries sorted by bytes. CFileFind walks a shared listing, either all
 * of it or only the names made of a stem followed by '.'. CFile::Remove deletes the search's
 * current entry or throws a CFileException. Entries marked removed, through a search or on the
 * listing itself, are skipped by later searches of the same listing. CUntypedFileSystem wraps the
 * real file system to strip entry types, make one entry vanish and count stat calls.
 */
#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/CFileFind.h"
#include "platform/CFileSystemWrapper.h"
#include "platform/CFolderListing.h"
#include "tests/support/CTempTree.h"

namespace {

// The names a search visits, in order, using the FindFile/FindNextFile
// protocol: FindNextFile makes the next entry current and tells whether
// another follows.
std::vector<std::string> Visit(CFileFind& find, BOOL bAny)
{
    // FindFile's answer comes in as bAny. Each FindNextFile call makes one entry current, so the
    // name is pushed even when the call returns false for the last entry. With two matches, the
    // first call returns true and the second returns false, and both names are pushed.
    std::vector<std::string> names;
    if (!bAny)
        return names;
    BOOL bMore = true;
    while (bMore) {
        bMore = find.FindNextFile();
        names.push_back(find.GetFileName());
    }
    return names;
}

// Opens the location, then lists it, as a purge does.
std::shared_ptr<CFolderListing> ListPath(CFileSystem& fs, const std::string& strPath)
{
    // The location is opened first and the result is handed to ListLocation.
    return CFolderListing::ListLocation(fs, strPath, CFolderListing::OpenLocation(fs, strPath));
}

std::shared_ptr<CFolderListing> List(const CTempTree& tree)
{
    return ListPath(CFileSystem::Default(), tree.Root());
}

} // namespace

TEST(CFolderListing, SortsByBytesAndKeepsOddNames)
{
    CTempTree tree;
    for (const char* psz : {"b", "B", "a.2", "a.10", "\xff\xfe.1", "-x", "with space", "new\nline"})
        tree.File(psz);
    tree.Dir("a.d");
    auto pListing = List(tree);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < pListing->GetCount(); ++i)
        names.push_back(pListing->GetEntry(i).strName);
    // Raw byte order puts '-' (0x2d) before 'B' (0x42) before 'a' (0x61), and "a.10" before "a.2".
    // The 0xff byte sorts last, and the directory "a.d" ends up at index 4.
    EXPECT_EQ(names, (std::vector<std::string>{"-x", "B", "a.10", "a.2", "a.d", "b", "new\nline",
                                               "with space", "\xff\xfe.1"}));
    EXPECT_EQ(pListing->GetEntry(4).nType, EEntryType::directory);
}

// A file system that gives no entry types (as some do) and loses one entry
// between reading the folder and looking at it.
class CUntypedFileSystem final : public CFileSystemWrapper {
public:
    CUntypedFileSystem(CFileSystem& target, std::string strVanishing)
        : CFileSystemWrapper(target), m_strVanishing(std::move(strVanishing))
    {
    }
    // Entries are read from the real file system, then every type is set to unknown, so the
    // listing must stat each entry to learn it.
    int ReadFolder(int nFd, std::vector<CDirEntry>& entries) override
    {
        const int nError = m_target.ReadFolder(nFd, entries);
        for (CDirEntry& entry : entries)
            entry.nType = EEntryType::unknown;
        return nError;
    }
    int StatEntry(int nDirFd, const char* pszName, struct stat& st) override
    {
        // The count includes the call for the vanishing name, which answers ENOENT.
        ++m_nStats;
        if (pszName == m_strVanishing)
            return ENOENT;
        return m_target.StatEntry(nDirFd, pszName, st);
    }
    int m_nStats = 0;

private:
    std::string m_strVanishing;
};

TEST(CFolderListing, UntypedEntriesKeepWhatTheirLookRevealedThroughTheSort)
{
    // Names whose sorted order differs from any creation order, each with a
    // time of its own, so a state left behind by the sort shows.
    CTempTree tree;
    // The times are in seconds; "A" and "a.1" differ only in case.
    const std::vector<std::pair<std::string, CTime>> files = {
        {"m.3", 1'600'000'300}, {"a.1", 1'600'000'100}, {"z", 1'600'000'900},
        {"b.2", 1'600'000'200}, {"gone.1", 1'600'000'400}, {"A", 1'600'000'500}};
    for (const auto& [strName, time] : files)
        tree.File(strName, time);
    tree.Dir("d.1");

    CUntypedFileSystem fs(CFileSystem::Default(), "gone.1");
    auto pListing = ListPath(fs, tree.Root());
    const int nStatsWhileListing = fs.m_nStats;
    // Seven stats are taken, one for each of the six files and the folder d.1, including gone.1,
    // which then drops out of the listing.
    EXPECT_EQ(nStatsWhileListing, 7);

    std::vector<std::string> names;
    for (std::size_t i = 0; i < pListing->GetCount(); ++i)
        names.push_back(pListing->GetEntry(i).strName);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "a.1", "b.2", "d.1", "m.3", "z"}));
    for (std::size_t i = 0; i < pListing->GetCount(); ++i) {
        const std::string& strName = pListing->GetEntry(i).strName;
        // Examine must succeed, and the type, mode and write time must be those of the entry's own
        // file, proving each stat result moved with its entry through the sort.
        ASSERT_EQ(pListing->Examine(i), 0) << strName;
        if (strName == "d.1") {
            EXPECT_EQ(pListing->GetEntry(i).nType, EEntryType::directory);
            EXPECT_TRUE(S_ISDIR(pListing->GetMode(i)));
            continue;
        }
        EXPECT_EQ(pListing->GetEntry(i).nType, EEntryType::file) << strName;
        EXPECT_TRUE(S_ISREG(pListing->GetMode(i))) << strName;
        const auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == strName; });
        ASSERT_NE(it, files.end()) << strName;
        EXPECT_EQ(pListing->GetLastWriteTime(i), it->second) << strName;
    }
    // Those answers came from the looks taken while listing.
    EXPECT_EQ(fs.m_nStats, nStatsWhileListing);
}

TEST(CFolderListing, UnlistableLocationsAreEmpty)
{
    CTempTree tree;
    tree.File("file");
    tree.File("sub/a.1");
    // A missing path, a plain file, a relative path and the empty string each list as empty
    // instead of failing.
    for (std::string strPath : {tree.Path("missing"), tree.Path("file"), std::string("relative/sub"),
                                std::string()})
        EXPECT_EQ(ListPath(CFileSystem::Default(), strPath)->GetCount(), 0u) << strPath;
}

TEST(CFolderListing, FollowsALinkedLocationButNeverALinkedSubfolder)
{
    CTempTree tree;
    tree.File("real/a.1");
    tree.Symlink(tree.Path("real"), "link");
    // A link given as the location is followed, so the one file behind it is listed.
    EXPECT_EQ(ListPath(CFileSystem::Default(), tree.Path("link"))->GetCount(), 1u);

    auto pRoot = List(tree);
    // The same link met as a subfolder lists as empty, while the real folder still lists its file.
    EXPECT_EQ(CFolderListing::ListSubFolder(*pRoot, "link", tree.Path("link"))->GetCount(), 0u);
    EXPECT_EQ(CFolderListing::ListSubFolder(*pRoot, "real", tree.Path("real"))->GetCount(), 1u);
}

TEST(CFileFind, FilePathsJoinWithOneSeparator)
{
    CTempTree tree;
    tree.File("a.1");
    // The root is given with a trailing slash, and the joined path must still have a single '/'.
    auto pSlash = ListPath(CFileSystem::Default(), tree.Root() + "/");
    CFileFind find;
    find.FindFile(pSlash);
    find.FindNextFile();
    EXPECT_EQ(find.GetFilePath(), tree.Root() + "/a.1");
    // A listing joins any name, present or not, onto its root.
    EXPECT_EQ(List(tree)->GetFilePath("x"), tree.Root() + "/x");
}

TEST(CFileFind, StemSearchMatchesCaseSensitivelyWithoutTheBareStem)
{
    CTempTree tree;
    for (const char* psz : {"report", "report.", "report.1", "report.1.bak", "REPORT.2", "reports.1",
                            "report-1", "report.txt", "repor.1", "*.1", "*x.1"})
        tree.File(psz);
    tree.Dir("report.old");
    auto pListing = List(tree);

    CFileFind find;
    // A match is the stem, a '.', then anything, including nothing ("report.") or a directory
    // ("report.old"). "report", "reports.1", "report-1" and "REPORT.2" are all left out.
    EXPECT_EQ(Visit(find, find.FindFile(pListing, "report")),
              (std::vector<std::string>{"report.", "report.1", "report.1.bak", "report.old", "report.txt"}));
    // A stem holding "*" is plain text, never a wildcard.
    EXPECT_EQ(Visit(find, find.FindFile(pListing, "*")), (std::vector<std::string>{"*.1"}));
    // With no match, FindFile returns false and Visit returns nothing.
    EXPECT_FALSE(find.FindFile(pListing, "nothing"));
    // Without a stem, all 11 files and the folder are visited.
    EXPECT_EQ(Visit(find, find.FindFile(pListing)).size(), 12u);
}

TEST(CFileFind, RemovedEntriesAreNoLongerFound)
{
    CTempTree tree;
    for (const char* psz : {"a.1", "a.2", "a.3"})
        tree.File(psz);
    auto pListing = List(tree);
    CFileFind find;
    find.FindFile(pListing, "a");
    find.FindNextFile();
    // The search marks its current entry, and the listing marks index 2 directly. Both marks land
    // on the shared listing, so a fresh search sees only a.2.
    find.MarkRemoved(); // a.1
    pListing->MarkRemoved(2); // a.3, looked ahead to already
    CFileFind again;
    EXPECT_EQ(Visit(again, again.FindFile(pListing, "a")), (std::vector<std::string>{"a.2"}));
}

TEST(CFile, RemoveFollowsTheReadOnlyRules)
{
    CTempTree tree;
    tree.File("a.plain");
    tree.File("a.readonly", 1'600'000'000, 0444);
    tree.Symlink("a.readonly", "a.link");
    tree.Dir("a.dir");
    auto pListing = List(tree);

    const struct {
        const char* pszName;
        int nErrno; // 0: removed
    } cases[] = {{"a.dir", EISDIR}, {"a.link", 0}, {"a.plain", 0}, {"a.readonly", EACCES}};
    CFileFind find;
    find.FindFile(pListing, "a");
    for (const auto& c : cases) {
        find.FindNextFile();
        ASSERT_EQ(find.GetFileName(), c.pszName);
        if (c.nErrno == 0) {
            EXPECT_NO_THROW(CFile::Remove(find));
            EXPECT_FALSE(tree.Exists(c.pszName));
            continue;
        }
        try {
            CFile::Remove(find);
            ADD_FAILURE() << c.pszName << " removed";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, CFileException::accessDenied) << c.pszName;
            EXPECT_EQ(e.m_lOsError, c.nErrno) << c.pszName;
            // The exception carries an empty file name.
            EXPECT_EQ(e.m_strFileName, "");
        }
        EXPECT_TRUE(tree.Exists(c.pszName));
    }
    // Removing the link left its target alone.
    EXPECT_TRUE(tree.Exists("a.readonly"));
}

TEST(CFile, RemovingAVanishedFileFailsWithFileNotFound)
{
    CTempTree tree;
    tree.File("a.1");
    auto pListing = List(tree);
    CFileFind find;
    find.FindFile(pListing);
    find.FindNextFile();
    ::unlink(tree.Path("a.1").c_str());
    try {
        CFile::Remove(find);
        FAIL() << "removed a file that is not there";
    } catch (const CFileException& e) {
        // ENOENT from the removal is reported as fileNotFound.
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_lOsError, ENOENT);
    }
}
