// What the folder picker will not confirm: anything that is not an existing
// folder, and every system folder. A system folder is one whose owner write
// bit is clear (the read-only attribute), one on a kernel pseudo file system
// (proc, sysfs, devtmpfs, cgroup, ...), "/" itself, or one inside the
// operating system's own trees, whose shared libraries are named exactly
// like the versions a purge deletes.
//
// Only the picker asks: a folder dropped on the window or named on the
// command line is added without this test (the purge run still refuses the
// operating system's trees).
#pragma once

#include <string>

#include "platform/Types.h"

class CDriveClassifier;

// FALSE for an empty path, a path that is not an existing folder (a symbolic
// link to one is judged by its target) and a system folder.
BOOL IsPickableFolder(const std::string& strPath, CDriveClassifier& classifier);
