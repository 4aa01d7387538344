// Small rules on absolute paths shared by the folder checks.
#pragma once

#include <string>
#include <string_view>

// strPath with its symbolic links and "." and ".." components resolved, or
// an empty string when it cannot be (a missing component, no permission).
std::string RealPath(const std::string& strPath);

// The path of the file open as nFd, where it is now, as the kernel tells it
// (through /proc/self/fd): absolute, links and dots resolved. Unlike a name,
// it cannot be swapped for another file between the asking and the use.
// Empty when it cannot be told: no /proc, a path longer than the kernel
// writes there, or a file removed since it was opened.
std::string DescriptorPath(int nFd);

// TRUE when strPath is strTree or lies below it, by whole components:
// "/usr/lib" is below "/usr", "/usrdata" is not; everything is below "/".
bool IsAtOrBelow(std::string_view strPath, std::string_view strTree);
