// Tells what kind of drive holds a folder, in the drive-type numbers the
// purge run decides on. The decision is a pure function of the mount's
// file-system type and whether its device is removable (ClassifyMount); the
// two entry points only gather those two facts from the system.
//
// A name can come to mean another folder between a question and the use of
// its answer (a folder swapped for a symbolic link). Whoever goes on to use
// the folder opens it first and asks GetFolderDriveType about that
// descriptor; GetDriveType, by name, is for a folder nobody opens.
#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

enum : UINT {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
    // Kernel pseudo file systems (proc, sysfs, ...): not a drive at all.
    DRIVE_PSEUDO = 7,
    // A folder of the operating system itself (see SystemFolders.h).
    DRIVE_SYSTEM_FOLDER = 8,
};

class CDriveClassifier {
public:
    virtual ~CDriveClassifier() = default;

    // DRIVE_NO_ROOT_DIR for a path that does not start with "/". Otherwise the
    // type of the mount holding the path, or of its nearest existing parent
    // when the path does not exist; DRIVE_UNKNOWN when no mount is found.
    virtual UINT GetDriveType(const std::string& strPath);

    // The type of the mount holding the folder open as nFolderFd, found
    // through the descriptor alone: its file system's magic number, and the
    // mount table's line for its mount id where that number is ambiguous
    // (devtmpfs reports the tmpfs number) or unknown (FUSE subtypes).
    // DRIVE_UNKNOWN when the descriptor cannot be asked.
    virtual UINT GetFolderDriveType(int nFolderFd);

    // strFsType is the type as /proc/self/mountinfo names it ("ext4",
    // "fuse.sshfs", ...). Types are compared exactly.
    static UINT ClassifyMount(std::string_view strFsType, bool bRemovable);
};
