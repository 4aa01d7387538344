// Small rules on absolute paths shared by the folder checks.
#pragma once

#include <string>
#include <string_view>

// strPath with its symbolic links and "." and ".." components resolved, or
// an empty string when it cannot be (a missing component, no permission).
std::string RealPath(const std::string& strPath);

// TRUE when strPath is strTree or lies below it, by whole components:
// "/usr/lib" is below "/usr", "/usrdata" is not; everything is below "/".
bool IsAtOrBelow(std::string_view strPath, std::string_view strTree);
