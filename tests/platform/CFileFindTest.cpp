#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/CFile.h"
#include "platform/CFileException.h"
#include "platform/CFileFind.h"
#include "platform/CFolderListing.h"
#include "tests/support/CTempTree.h"

namespace {

// The names a search visits, in order, using the FindFile/FindNextFile
// protocol: FindNextFile makes the next entry current and tells whether
// another follows.
std::vector<std::string> Visit(CFileFind& find, BOOL bAny)
{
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

std::shared_ptr<CFolderListing> List(const CTempTree& tree)
{
    return CFolderListing::ListLocation(CFileSystem::Default(), tree.Root());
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
    EXPECT_EQ(names, (std::vector<std::string>{"-x", "B", "a.10", "a.2", "a.d", "b", "new\nline",
                                               "with space", "\xff\xfe.1"}));
    EXPECT_EQ(pListing->GetEntry(4).nType, EEntryType::directory);
}

TEST(CFolderListing, UnlistableLocationsAreEmpty)
{
    CTempTree tree;
    tree.File("file");
    tree.File("sub/a.1");
    for (std::string strPath : {tree.Path("missing"), tree.Path("file"), std::string("relative/sub"),
                                std::string()})
        EXPECT_EQ(CFolderListing::ListLocation(CFileSystem::Default(), strPath)->GetCount(), 0u) << strPath;
}

TEST(CFolderListing, FollowsALinkedLocationButNeverALinkedSubfolder)
{
    CTempTree tree;
    tree.File("real/a.1");
    tree.Symlink(tree.Path("real"), "link");
    EXPECT_EQ(CFolderListing::ListLocation(CFileSystem::Default(), tree.Path("link"))->GetCount(), 1u);

    auto pRoot = List(tree);
    EXPECT_EQ(CFolderListing::ListSubFolder(*pRoot, "link", tree.Path("link"))->GetCount(), 0u);
    EXPECT_EQ(CFolderListing::ListSubFolder(*pRoot, "real", tree.Path("real"))->GetCount(), 1u);
}

TEST(CFileFind, FilePathsJoinWithOneSeparator)
{
    CTempTree tree;
    tree.File("a.1");
    auto pSlash = CFolderListing::ListLocation(CFileSystem::Default(), tree.Root() + "/");
    CFileFind find;
    find.FindFile(pSlash);
    find.FindNextFile();
    EXPECT_EQ(find.GetFilePath(), tree.Root() + "/a.1");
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
    EXPECT_EQ(Visit(find, find.FindFile(pListing, "report")),
              (std::vector<std::string>{"report.", "report.1", "report.1.bak", "report.old", "report.txt"}));
    // A stem holding "*" is plain text, never a wildcard.
    EXPECT_EQ(Visit(find, find.FindFile(pListing, "*")), (std::vector<std::string>{"*.1"}));
    EXPECT_FALSE(find.FindFile(pListing, "nothing"));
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
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_lOsError, ENOENT);
    }
}
