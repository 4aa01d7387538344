#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/CFolderHandle.h"
#include "platform/CPosixFileSystem.h"
#include "tests/support/CTempTree.h"

// Every operation answers 0 or an errno value; a folder's descriptor comes
// back through the out parameter and is left alone on failure.
TEST(CPosixFileSystem, OpenFolderAnswersWithErrnoAndGivesTheDescriptorApart)
{
    CTempTree tree;
    tree.File("file");
    tree.File("real/a.1");
    tree.Symlink(tree.Path("real"), "link");
    CPosixFileSystem fs;

    const struct {
        const char* pszName;
        bool bFollowLink;
        int nError;
    } cases[] = {
        {"real", false, 0},           {"link", true, 0},         {"link", false, ENOTDIR},
        {"file", false, ENOTDIR},     {"missing", false, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszName) + (c.bFollowLink ? " followed" : ""));
        int nFd = -7;
        const int nError = fs.OpenFolder(AT_FDCWD, tree.Path(c.pszName).c_str(), c.bFollowLink, nFd);
        // A link not to be followed is refused as ENOTDIR by Linux, as ELOOP elsewhere.
        EXPECT_EQ(nError == ELOOP ? ENOTDIR : nError, c.nError);
        if (c.nError != 0) {
            EXPECT_EQ(nFd, -7);
            continue;
        }
        CFolderHandle handle(nFd);
        std::vector<CDirEntry> entries;
        EXPECT_EQ(fs.ReadFolder(handle.Get(), entries), 0);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].strName, "a.1");
    }
    std::vector<CDirEntry> entries;
    EXPECT_EQ(fs.ReadFolder(-1, entries), EBADF);
}
