#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/CFolderHandle.h"
#include "platform/PathText.h"
#include "platform/SystemFolders.h"
#include "tests/support/CTempTree.h"

TEST(SystemFolders, TellsTheSystemTreesByTheirResolvedPath)
{
    const struct {
        const char* pszPath;
        bool bSystem;
    } cases[] = {
        {"/", true},
        {"/usr", true},
        {"/usr/lib/x86_64-linux-gnu", true},
        {"/lib", true},
        {"/lib64/ld.so", true},
        {"/libexec", true},
        {"/etc/ssl", true},
        {"/var", true},
        {"/var/lib/dpkg", true},
        {"/var/tmp", false},
        {"/var/tmp/cad", false},
        {"/var/home/ann", false},
        {"/var/homework", true},
        {"/var/tmpx", true},
        {"/run", true},
        {"/run/user/1000", true},
        {"/run/media/ann/STICK", false},
        {"/dev", true},
        {"/dev/shm", true},
        {"/proc/self", true},
        {"/sys", true},
        {"/boot", true},
        {"/bin", true},
        {"/sbin", true},
        {"/home/ann", false},
        {"/home/ann/usr", false},
        {"/usrdata", false},
        {"/srv/data", false},
        {"/tmp/x", false},
        {"/mnt/disk", false},
        {"/media/ann/STICK", false},
        {"/opt/cad", false},
        {"/root", false},
        {"/l", false},
        {"/li", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOperatingSystemPath(c.pszPath), c.bSystem) << c.pszPath;
}

TEST(SystemFolders, FollowsLinksAndDotsBeforeJudging)
{
    CTempTree tree;
    tree.Dir("work");
    tree.Symlink("/usr/lib", "lib-link");
    tree.Symlink("/", "root-link");
    tree.Symlink("/var/tmp", "tmp-link");

    EXPECT_FALSE(IsSystemLocation(tree.Path("work")));
    EXPECT_TRUE(IsSystemLocation(tree.Path("lib-link")));
    EXPECT_TRUE(IsSystemLocation(tree.Path("lib-link/")));
    EXPECT_TRUE(IsSystemLocation(tree.Path("root-link")));
    EXPECT_TRUE(IsSystemLocation(tree.Path("root-link/etc")));
    EXPECT_FALSE(IsSystemLocation(tree.Path("tmp-link")));
    EXPECT_TRUE(IsSystemLocation("/home/../usr/lib"));
    EXPECT_TRUE(IsSystemLocation("//usr//lib/"));
    EXPECT_TRUE(IsSystemLocation("/usr/lib/./"));
    // A folder that does not exist is judged by where it would be.
    EXPECT_TRUE(IsSystemLocation(tree.Path("lib-link/missing/deeper")));
    EXPECT_TRUE(IsSystemLocation(tree.Path("missing/../../../../../../usr")));
    EXPECT_FALSE(IsSystemLocation(tree.Path("missing/deeper")));
    // Relative paths have no place of their own; the run refuses them anyway.
    EXPECT_FALSE(IsSystemLocation("usr"));
    EXPECT_FALSE(IsSystemLocation(""));
}

namespace {

CFolderHandle OpenFolder(const std::string& strPath)
{
    const int nFd = ::open(strPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(nFd, 0) << strPath;
    return CFolderHandle(nFd);
}

} // namespace

// An open folder is judged where it is, whatever the name it was opened by
// has come to mean since.
TEST(SystemFolders, JudgesAnOpenFolderWhereItIsNow)
{
    CTempTree tree;
    tree.Dir("work");
    tree.Symlink("/usr", "usr-link");
    tree.Symlink("/", "root-link");
    tree.Symlink("/var/tmp", "tmp-link");
    const struct {
        std::string strOpened;
        bool bSystem;
    } cases[] = {
        {tree.Path("work"), false},   {tree.Path("usr-link"), true}, {tree.Path("root-link"), true},
        {tree.Path("tmp-link"), false}, {"/usr/lib", true},           {"/proc/self", true},
    };
    for (const auto& c : cases) {
        const CFolderHandle folder = OpenFolder(c.strOpened);
        EXPECT_EQ(IsSystemFolder(folder.Get()), c.bSystem) << c.strOpened;
    }

    // Opened as "work", then its name given to a link to /usr: the open
    // folder is still the user's, the name is now the system's.
    const CFolderHandle work = OpenFolder(tree.Path("work"));
    ASSERT_EQ(::renameat2(AT_FDCWD, tree.Path("work").c_str(), AT_FDCWD, tree.Path("usr-link").c_str(),
                          RENAME_EXCHANGE),
              0);
    EXPECT_FALSE(IsSystemFolder(work.Get()));
    EXPECT_TRUE(IsSystemLocation(tree.Path("work")));
    EXPECT_EQ(DescriptorPath(work.Get()), tree.Path("usr-link"));
}

// A folder whose place cannot be told is not taken for a safe one.
TEST(SystemFolders, AFolderThatCannotBePlacedCountsAsTheSystems)
{
    CTempTree tree;
    tree.Dir("gone");
    const CFolderHandle gone = OpenFolder(tree.Path("gone"));
    ASSERT_EQ(::rmdir(tree.Path("gone").c_str()), 0);
    EXPECT_EQ(DescriptorPath(gone.Get()), "");
    EXPECT_TRUE(IsSystemFolder(gone.Get()));
    EXPECT_TRUE(IsSystemFolder(-1));

    // A live folder whose name only looks like a removed one keeps its path.
    tree.Dir("x (deleted)");
    const CFolderHandle live = OpenFolder(tree.Path("x (deleted)"));
    EXPECT_EQ(DescriptorPath(live.Get()), tree.Path("x (deleted)"));
    EXPECT_FALSE(IsSystemFolder(live.Get()));
}
