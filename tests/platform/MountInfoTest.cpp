/*
 * Checks ParseMountInfoLine against a table of lines in the kernel's mountinfo format. Each line
 * that should parse must yield the mount id, the device's major and minor numbers, the mount point
 * with its octal escapes decoded, and the filesystem type taken from after the "-" separator,
 * whatever number of optional fields come before it. Lines of any other shape must be refused as a
 * whole.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/MountInfo.h"

TEST(MountInfo, ReadsTheIdDeviceMountPointAndTypeOfEveryShapeOfLine)
{
    // Rows with bParsed false carry zeros and empty strings only to fill the row; the loop never
    // compares them.
    const struct {
        const char* pszLine;
        bool bParsed;
        UINT nMountId;
        UINT nMajor;
        UINT nMinor;
        const char* pszMountPoint;
        const char* pszType;
    } cases[] = {
        {"24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw,size=12334164k", true, 24, 0, 6, "/dev",
         "devtmpfs"},
        {"28 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard", true, 28, 254, 0, "/", "ext4"},
        // Optional fields before the separator, none or several.
        {"36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 shared:7 - ext3 /dev/root rw", true, 36, 98, 0,
         "/mnt/parent", "ext3"},
        {"36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw\n", true, 36, 98, 0, "/mnt/parent",
         "ext3"},
        // Blanks, tabs and backslashes in a mount point are octal escapes.
        {"50 28 0:45 / /media/ann/MY\\040STICK rw - vfat /dev/sdb1 rw", true, 50, 0, 45, "/media/ann/MY STICK",
         "vfat"},
        {"50 28 0:45 / /mnt/a\\011b\\134c rw - xfs /dev/sdc rw", true, 50, 0, 45, "/mnt/a\tb\\c", "xfs"},
        {"50 28 0:45 / /mnt/a\\04 rw - xfs /dev/sdc rw", true, 50, 0, 45, "/mnt/a\\04", "xfs"},
        {"61 28 0:52 / /home/ann/remote rw,nosuid - fuse.sshfs ann@host:/ rw,user_id=0", true, 61, 0, 52,
         "/home/ann/remote", "fuse.sshfs"},
        {"70 28 259:3 / /boot rw - vfat /dev/nvme0n1p1 rw", true, 70, 259, 3, "/boot", "vfat"},
        // Lines of another shape are refused, not half read.
        {"", false, 0, 0, 0, "", ""},
        {"24 28 0:6 / /dev rw,relatime devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
        {"24 28 0:6 / /dev rw,relatime -", false, 0, 0, 0, "", ""},
        {"24 28 0-6 / /dev rw - devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
        {"24 28 x:6 / /dev rw - devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
        {"24 28 0:6x / /dev rw - devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
        {"24 28 0:99999999999 / /dev rw - devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
        {"24 28 0:6 / dev rw - devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
        {"x 28 0:6 / /dev rw - devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
        {"-1 28 0:6 / /dev rw - devtmpfs devtmpfs rw", false, 0, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        CMountInfoEntry entry;
        // ASSERT rather than EXPECT, because an entry that should have been refused has no fields
        // worth comparing. Streaming the line names the failing case. Refused cases include an
        // out-of-range minor ("0:99999999999"), a negative id ("-1"), a missing separator and a
        // relative mount point ("dev").
        ASSERT_EQ(ParseMountInfoLine(c.pszLine, entry), c.bParsed) << c.pszLine;
        if (!c.bParsed)
            continue;
        EXPECT_EQ(entry.nMountId, c.nMountId) << c.pszLine;
        EXPECT_EQ(entry.nMajor, c.nMajor) << c.pszLine;
        EXPECT_EQ(entry.nMinor, c.nMinor) << c.pszLine;
        // The expected mount point is the decoded text. For example, "MY\040STICK" becomes "MY
        // STICK", and "\011" and "\134" become a tab and a backslash. An escape with only two
        // digits, "\04", stays as written.
        EXPECT_EQ(entry.strMountPoint, c.pszMountPoint) << c.pszLine;
        EXPECT_EQ(entry.strFsType, c.pszType) << c.pszLine;
    }
}
