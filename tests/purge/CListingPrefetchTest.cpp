// The hand-over of a folder read ahead: only the folder asked for, once, with
// the statuses of its versions already looked up.
#include <string>

#include <gtest/gtest.h>

#include "platform/CFolderListing.h"
#include "purge/CListingPrefetch.h"
#include "tests/purge/CThreadAwareFileSystem.h"
#include "tests/support/CTempTree.h"

TEST(ListingPrefetch, HandsOverOnlyTheFolderAskedForAndOnlyOnce)
{
    CTempTree tree;
    tree.File("x/a.1", 1'600'000'001);
    tree.File("x/a.2", 1'600'000'002);
    tree.File("x/readme");
    tree.File("y/b.1");
    CThreadAwareFileSystem fs;
    const auto pParent = CFolderListing::ListLocation(fs, tree.Root(), CFolderListing::OpenLocation(fs, tree.Root()));
    CListingPrefetch prefetch;

    // Another folder than the one read ahead: nothing, and what was read is
    // given up.
    prefetch.Start(pParent, "x", tree.Path("x"));
    EXPECT_EQ(prefetch.Take(*pParent, "y"), nullptr);
    EXPECT_EQ(prefetch.Take(*pParent, "x"), nullptr);

    // Abandoned: nothing either.
    prefetch.Start(pParent, "x", tree.Path("x"));
    prefetch.Cancel();
    EXPECT_EQ(prefetch.Take(*pParent, "x"), nullptr);

    // The folder asked for, its versions examined on the other thread and
    // nothing else looked at there.
    const int nAheadBefore = fs.AheadCalls();
    prefetch.Start(pParent, "x", tree.Path("x"));
    const auto pListing = prefetch.Take(*pParent, "x");
    ASSERT_NE(pListing, nullptr);
    EXPECT_EQ(pListing->GetPath(), tree.Path("x"));
    ASSERT_EQ(pListing->GetCount(), 3u);
    EXPECT_EQ(fs.AheadCalls() - nAheadBefore, 4); // open, read, two statuses
    const int nOwnBefore = fs.OwnCalls();
    EXPECT_EQ(pListing->Examine(0), 0);
    EXPECT_EQ(pListing->Examine(1), 0);
    EXPECT_EQ(pListing->GetLastWriteTime(0), 1'600'000'001);
    EXPECT_EQ(pListing->GetLastWriteTime(1), 1'600'000'002);
    EXPECT_EQ(fs.OwnCalls(), nOwnBefore); // answered from what was looked up
    // The file without a version was left alone: looked at only now.
    EXPECT_EQ(pListing->GetEntry(2).strName, "readme");
    EXPECT_EQ(pListing->Examine(2), 0);
    EXPECT_EQ(fs.OwnCalls(), nOwnBefore + 1);
    EXPECT_EQ(prefetch.Take(*pParent, "x"), nullptr);
}
