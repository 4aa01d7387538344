#include <string>

#include <gtest/gtest.h>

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
