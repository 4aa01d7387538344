// One line of /proc/self/mountinfo, read by a pure function so that every
// shape of line the kernel writes can be tried in a table:
//
//   36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw
//   (1)(2) (3)  (4)     (5)        (6)      (7)...  -  (8)   (9)     (10)
//
// (1) is the mount's id (what statx's stx_mnt_id and /proc/self/fdinfo's
// "mnt_id" give for a descriptor on it), (3) the device, (5) the mount point
// with blanks, tabs, newlines and backslashes written as octal escapes
// ("\040"), (7) zero or more optional fields ended by a lone "-", then (8)
// the file-system type ("fuse.sshfs" for a FUSE mount with a subtype).
#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

struct CMountInfoEntry {
    UINT nMountId = 0;
    UINT nMajor = 0;
    UINT nMinor = 0;
    std::string strMountPoint; // unescaped
    std::string strFsType;
};

// FALSE, with entry unspecified, for a line that does not have this shape.
BOOL ParseMountInfoLine(std::string_view strLine, CMountInfoEntry& entry);
