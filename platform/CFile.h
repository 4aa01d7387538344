// File removal with the rules of a read-only attribute.
#pragma once

class CFileFind;

class CFile final {
public:
    // Removes the current entry of find from its folder, through the folder's
    // descriptor. Refuses, as a file system with a read-only attribute would,
    // a directory (accessDenied, EISDIR) and a file whose owner write bit is
    // clear (accessDenied, EACCES), even where Linux would allow the unlink;
    // a symbolic link is never read-only. Any failure throws a CFileException
    // with an empty file name. On success the entry is marked removed.
    static void Remove(CFileFind& find);
};
