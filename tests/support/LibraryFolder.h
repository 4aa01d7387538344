// The system's own folder of shared libraries: full of names ("libc.so.6")
// of exactly the shape a purge deletes, so the place a purge must never reach.
#pragma once

#include <string>

#include <unistd.h>

inline std::string LibraryFolder()
{
    return ::access("/usr/lib/x86_64-linux-gnu", X_OK) == 0 ? "/usr/lib/x86_64-linux-gnu" : "/usr/lib";
}
