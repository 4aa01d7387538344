// Reads through to the real file system and pretends every removal worked.
// A dry run therefore takes exactly the decisions of a real run in which no
// unlink fails, and changes nothing on disk.
#pragma once

#include "platform/CFileSystemWrapper.h"

class CDryRunFileSystem final : public CFileSystemWrapper {
public:
    using CFileSystemWrapper::CFileSystemWrapper;

    int RemoveEntry(int, const char*) override { return 0; }
};
