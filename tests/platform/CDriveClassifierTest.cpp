/*
 * Checks how mounts are sorted into DRIVE_* kinds, both through the static ClassifyMount, which
 * takes a file system type name and a removable flag, and through the system queries
 * GetDriveType(path) and GetFolderDriveType(fd). The system tests compare against the mount table,
 * read line by line from /proc/self/mountinfo with ParseMountInfoLine. Results for the temporary
 * tree depend on the machine, so they are used as a reference rather than fixed.
 */
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/CDriveClassifier.h"
#include "platform/CFolderHandle.h"
#include "platform/MountInfo.h"
#include "tests/support/CTempTree.h"

TEST(CDriveClassifier, ClassifiesMountsByTypeAndRemovableFlag)
{
    // CD types win over the removable flag, remote types ignore it, and only the fuse.sshfs and
    // fuse.rclone FUSE types count as remote. Matching is case-sensitive: "NFS" is fixed while
    // "nfs" is remote, and an empty type is fixed.
    const struct {
        const char* pszType;
        bool bRemovable;
        UINT nExpected;
    } cases[] = {
        {"ext4", false, DRIVE_FIXED},        {"ext4", true, DRIVE_REMOVABLE},
        {"vfat", true, DRIVE_REMOVABLE},     {"btrfs", false, DRIVE_FIXED},
        {"overlay", false, DRIVE_FIXED},     {"fuseblk", true, DRIVE_REMOVABLE},
        {"", false, DRIVE_FIXED},            {"iso9660", false, DRIVE_CDROM},
        {"iso9660", true, DRIVE_CDROM},      {"udf", true, DRIVE_CDROM},
        {"nfs", false, DRIVE_REMOTE},        {"nfs4", false, DRIVE_REMOTE},
        {"cifs", false, DRIVE_REMOTE},       {"smb3", false, DRIVE_REMOTE},
        {"9p", false, DRIVE_REMOTE},         {"fuse.sshfs", false, DRIVE_REMOTE},
        {"fuse.rclone", false, DRIVE_REMOTE}, {"fuse.encfs", false, DRIVE_FIXED},
        {"sshfs", false, DRIVE_FIXED},       {"tmpfs", false, DRIVE_RAMDISK},
        {"ramfs", false, DRIVE_RAMDISK},     {"proc", false, DRIVE_PSEUDO},
        {"sysfs", false, DRIVE_PSEUDO},      {"devtmpfs", false, DRIVE_PSEUDO},
        {"cgroup2", false, DRIVE_PSEUDO},    {"debugfs", false, DRIVE_PSEUDO},
        {"EXT4", false, DRIVE_FIXED},        {"NFS", false, DRIVE_FIXED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDriveClassifier::ClassifyMount(c.pszType, c.bRemovable), c.nExpected)
            << c.pszType << (c.bRemovable ? " removable" : "");
}

TEST(CDriveClassifier, AsksTheSystemOnlyForAbsolutePaths)
{
    CTempTree tree;
    CDriveClassifier classifier;
    // None of these starts with '/', and each gets DRIVE_NO_ROOT_DIR.
    for (const char* psz : {"", "data", "./data", "c:\\location", "~/x"})
        EXPECT_EQ(classifier.GetDriveType(psz), DRIVE_NO_ROOT_DIR) << psz;

    // The temporary folder's kind varies by machine, so three kinds are accepted, and the answer
    // becomes the reference for the missing path below.
    const UINT nTemp = classifier.GetDriveType(tree.Root());
    EXPECT_TRUE(nTemp == DRIVE_FIXED || nTemp == DRIVE_RAMDISK || nTemp == DRIVE_REMOVABLE) << nTemp;
    // A missing path is judged by its nearest existing parent.
    EXPECT_EQ(classifier.GetDriveType(tree.Path("missing/deeper/")), nTemp);
    EXPECT_EQ(classifier.GetDriveType("/proc/self"), DRIVE_PSEUDO);
    EXPECT_EQ(classifier.GetDriveType("/sys/kernel"), DRIVE_PSEUDO);
}

// devtmpfs reports the tmpfs magic number to statfs; the mount table tells
// them apart, so /dev is refused while a real tmpfs stays a RAM disk.
TEST(CDriveClassifier, AsksTheMountTableWhenTheMagicNumberIsAmbiguous)
{
    // Records the type mounted at /dev and the first tmpfs mount point that exists for this
    // process.
    std::ifstream mounts("/proc/self/mountinfo");
    std::string strLine;
    std::string strDevType;
    std::string strTmpfsMount;
    while (std::getline(mounts, strLine)) {
        CMountInfoEntry entry;
        if (!ParseMountInfoLine(strLine, entry))
            continue;
        if (entry.strMountPoint == "/dev")
            strDevType = entry.strFsType;
        if (entry.strFsType == "tmpfs" && strTmpfsMount.empty() && ::access(entry.strMountPoint.c_str(), F_OK) == 0)
            strTmpfsMount = entry.strMountPoint;
    }
    if (strDevType.empty())
        GTEST_SKIP() << "no /dev mount on this machine";
    CDriveClassifier classifier;
    const CFolderHandle dev(::open("/dev", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Whatever /dev holds, the path query and the open-folder query must both agree with
    // ClassifyMount for the recorded type.
    EXPECT_EQ(classifier.GetDriveType("/dev"), CDriveClassifier::ClassifyMount(strDevType, false));
    EXPECT_EQ(classifier.GetFolderDriveType(dev.Get()), CDriveClassifier::ClassifyMount(strDevType, false));
    if (strDevType == "devtmpfs") {
        EXPECT_EQ(classifier.GetDriveType("/dev"), DRIVE_PSEUDO);
        // /dev/null is judged by the /dev mount it lives on.
        EXPECT_EQ(classifier.GetDriveType("/dev/null"), DRIVE_PSEUDO);
        EXPECT_EQ(classifier.GetFolderDriveType(dev.Get()), DRIVE_PSEUDO);
    }
    if (!strTmpfsMount.empty()) {
        EXPECT_EQ(classifier.GetDriveType(strTmpfsMount), DRIVE_RAMDISK) << strTmpfsMount;
        // O_PATH: a mount point the user may not read is still asked.
        const CFolderHandle tmpfs(::open(strTmpfsMount.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(tmpfs.IsOpen()) << strTmpfsMount;
        EXPECT_EQ(classifier.GetFolderDriveType(tmpfs.Get()), DRIVE_RAMDISK) << strTmpfsMount;
    }
}

// An open folder is classified by the mount it is on, never by the name it
// was opened by: a link in an ordinary folder to /proc opens a folder of proc.
TEST(CDriveClassifier, ClassifiesAnOpenFolderByItsOwnMount)
{
    CTempTree tree;
    // Links inside an ordinary temporary folder lead to proc and sysfs mounts.
    tree.Symlink("/proc", "proc-link");
    tree.Symlink("/sys/kernel", "sys-link");
    CDriveClassifier classifier;
    const struct {
        std::string strOpened;
        UINT nExpected;
    } cases[] = {
        {tree.Root(), classifier.GetDriveType(tree.Root())},
        {tree.Path("proc-link"), DRIVE_PSEUDO},
        {tree.Path("sys-link"), DRIVE_PSEUDO},
        {"/proc/self", DRIVE_PSEUDO},
    };
    for (const auto& c : cases) {
        // open follows the links here, so the descriptor refers to the linked folder itself.
        const CFolderHandle folder(::open(c.strOpened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(folder.IsOpen()) << c.strOpened;
        EXPECT_EQ(classifier.GetFolderDriveType(folder.Get()), c.nExpected) << c.strOpened;
    }
    // A descriptor of -1 gives DRIVE_UNKNOWN instead of an error.
    EXPECT_EQ(classifier.GetFolderDriveType(-1), DRIVE_UNKNOWN);
}
