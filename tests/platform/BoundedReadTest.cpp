/*
 * Tests two bounded readers, each returning an errno value: ReadFileInFolder takes a folder and a
 * name inside it, and ReadRegularFile takes a path as given. The fixture builds a "help" folder
 * holding files on either side of the limit, a sparse file, a FIFO, a subfolder and links leading
 * out, in and to a device, with "secret" files beside it. Every case starts with a non-empty
 * output string, so each row also checks that a failed read leaves the output empty and that a
 * successful one replaces it.
 */
#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/BoundedRead.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FifoRescue.h"
#include "tests/support/FileText.h"

namespace {

// "exact" holds 16 bytes and is read, while "over" holds 17 and gets EFBIG, so a file exactly at
// the limit passes.
constexpr std::size_t kLimit = 16;

// A folder of files to read and, beside it, what must stay out of reach.
class BoundedReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteAll(m_tree.Path("help/page.txt"), "text");
        WriteAll(m_tree.Path("help/img/pic.png"), "png");
        WriteAll(m_tree.Path("help/exact"), std::string(kLimit, 'x'));
        WriteAll(m_tree.Path("help/over"), std::string(kLimit + 1, 'x'));
        WriteAll(m_tree.Path("help/sparse"), "");
        // Eight GiB that take no room: read, they would take all memory.
        ASSERT_EQ(::truncate(m_tree.Path("help/sparse").c_str(), off_t{8} << 30), 0);
        ASSERT_EQ(::mkfifo(m_tree.Path("help/fifo").c_str(), 0644), 0);
        m_tree.Dir("help/sub");
        WriteAll(m_tree.Path("outside.txt"), "secret");
        WriteAll(m_tree.Path("outdir/secret.txt"), "secret");
        // Link targets are relative to "help": link-out resolves to outside.txt and dirlink to the
        // outdir folder.
        m_tree.Symlink("../outside.txt", "help/link-out");
        m_tree.Symlink("page.txt", "help/link-in");
        m_tree.Symlink("../outdir", "help/dirlink");
        m_tree.Symlink("/dev/zero", "help/zero");
    }

    std::string Help() const { return m_tree.Path("help"); }

    CTempTree m_tree;
};

TEST_F(BoundedReadTest, AFileInTheFolderIsReadOnlyWhenItIsARegularFileInsideWithinTheLimit)
{
    const struct {
        std::string strName;
        int nError;
        std::string strData;
    } cases[] = {
        {"page.txt", 0, "text"},
        {"./img//pic.png", 0, "png"},
        {"exact", 0, std::string(kLimit, 'x')},
        {"over", EFBIG, ""},
        {"sparse", EFBIG, ""},
        {"sub", EINVAL, ""},
        {"missing", ENOENT, ""},
        {"page.txt/x", ENOTDIR, ""},
        {"", EINVAL, ""},
        {".", EINVAL, ""},
        // Out of the folder, by name: refused before anything is opened.
        {"../outside.txt", EXDEV, ""},
        {"img/../../outside.txt", EXDEV, ""},
        {"img/../page.txt", EXDEV, ""},
        {m_tree.Path("outside.txt"), EXDEV, ""},
        {"/dev/zero", EXDEV, ""},
        // Through a link, whether it leads out or not.
        {"link-out", ELOOP, ""},
        {"link-in", ELOOP, ""},
        {"dirlink/secret.txt", ELOOP, ""},
        {"zero", ELOOP, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strName);
        // The "left over" text shows that failure clears the output and success replaces it
        // instead of appending.
        std::string strData = "left over";
        EXPECT_EQ(ReadFileInFolder(Help(), c.strName, kLimit, strData), c.nError) << std::strerror(c.nError);
        EXPECT_EQ(strData, c.strData);
    }
    // The folder itself may be reached through a link: it is the caller's.
    m_tree.Symlink("help", "help-link");
    std::string strData;
    // Only the folder argument is followed; links inside it are refused with ELOOP in the table
    // above.
    EXPECT_EQ(ReadFileInFolder(m_tree.Path("help-link"), "page.txt", kLimit, strData), 0);
    EXPECT_EQ(strData, "text");
}

TEST_F(BoundedReadTest, AFileNamedAsItIsFollowsLinksButReadsOnlyARegularFileWithinTheLimit)
{
    const struct {
        std::string strPath;
        int nError;
        std::string strData;
    } cases[] = {
        {m_tree.Path("help/page.txt"), 0, "text"},
        {m_tree.Path("help/link-out"), 0, "secret"},
        {m_tree.Path("help/over"), EFBIG, ""},
        {m_tree.Path("help/sparse"), EFBIG, ""},
        {m_tree.Path("help/sub"), EINVAL, ""},
        {m_tree.Path("help/missing"), ENOENT, ""},
        {"/dev/zero", EINVAL, ""},
        {m_tree.Path("help/zero"), EINVAL, ""},
        // A file that says it is empty and is not: the limit holds while reading.
        {"/proc/self/status", EFBIG, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath);
        std::string strData = "left over";
        EXPECT_EQ(ReadRegularFile(c.strPath, kLimit, strData), c.nError) << std::strerror(c.nError);
        EXPECT_EQ(strData, c.strData);
    }
}

// On POSIX, a plain read-only open of a FIFO blocks until a writer appears, so each call runs
// inside ReturnsWithoutAWriter and must also answer EINVAL.
TEST_F(BoundedReadTest, AFifoIsRefusedWithoutWaitingForAWriter)
{
    const std::string strFifo = m_tree.Path("help/fifo");
    int nError = 0;
    std::string strData;
    EXPECT_TRUE(ReturnsWithoutAWriter(strFifo, [&] { nError = ReadFileInFolder(Help(), "fifo", kLimit, strData); }));
    EXPECT_EQ(nError, EINVAL);
    EXPECT_TRUE(ReturnsWithoutAWriter(strFifo, [&] { nError = ReadRegularFile(strFifo, kLimit, strData); }));
    EXPECT_EQ(nError, EINVAL);
}

} // namespace
