// Which folders belong to the operating system. Shared libraries there are
// named "libname.so.N", exactly the shape a purge deletes, so no way into a
// purge (the folder picker, the settings file, the command line) may reach
// them.
#pragma once

#include <string>
#include <string_view>

#include "platform/Types.h"

// TRUE for "/" itself and for every path at or below one of the system's own
// trees: /bin, /boot, /dev, /etc, /lib* (lib, lib32, lib64, libexec, ...),
// /proc, /run, /sbin, /sys, /usr and /var. Users keep their files in
// /var/home, /var/tmp and, for removable media the desktop mounts,
// /run/media: those are not system trees. strPath must be absolute and
// already resolved (no symbolic link, no "." or ".." component, no doubled
// "/"); a pure function of the text.
BOOL IsOperatingSystemPath(std::string_view strPath);

// strPath with its symbolic links and "." and ".." components resolved. A
// tail that does not exist is resolved as far as it exists and the rest
// appended by its text, so a missing folder is judged by where it would be.
// A relative path is returned as it is.
std::string ResolvePath(const std::string& strPath);

// IsOperatingSystemPath of the resolved absolute path; FALSE for a relative
// one. By name: between this answer and an open of the same name, the name
// may come to mean another folder. Only for a folder nobody opens (one that
// is picked, not purged, or could not be opened).
BOOL IsSystemLocation(const std::string& strPath);

// IsOperatingSystemPath of the folder open as nFolderFd, wherever it is now:
// the answer is about that folder, whatever its name has come to mean. TRUE
// as well when its place cannot be told (see DescriptorPath): a folder that
// cannot be placed is not safe to purge.
BOOL IsSystemFolder(int nFolderFd);
