// Whole-file reads that cannot be made to read without end or to wait: for
// files the program only shows (the help file, its contents, what the help
// file refers to), where a link, a FIFO, a device or a huge file put in a
// file's place must cost nothing.
//
// Contract (all three functions): 0 with the whole content in strData, or an
// errno value with strData empty.
// - Only a regular file is read: a FIFO, a device, a socket or a folder gives
//   EINVAL without a byte read, and opening it never waits (for a FIFO's
//   writer, a terminal's carrier).
// - A file of more than nLimit bytes gives EFBIG. The size is judged before
//   anything is read, so a huge sparse file costs nothing, and again while
//   reading, so a file that grows meanwhile is cut off at nLimit + 1 bytes.
// - Missing: ENOENT; anything else the system says is passed on.
#pragma once

#include <cstddef>
#include <string>

// strPath as it is named; symbolic links on the way are followed.
int ReadRegularFile(const std::string& strPath, std::size_t nLimit, std::string& strData);

// The file open as nFd, read from where its offset stands, for a caller that
// opened it itself (with the flags of its own rules; O_NONBLOCK keeps the
// open of a FIFO from waiting).
int ReadOpenFile(int nFd, std::size_t nLimit, std::string& strData);

// strName inside the folder strFolder, and nothing outside it: strName is a
// relative path ("img/a.png"); an absolute name or a ".." component gives
// EXDEV before anything is opened. No symbolic link is followed below
// strFolder, whether it leads outside or not: ELOOP (the folder itself is
// opened as named). Empty and "." components are passed over; a name that
// leaves nothing to open (empty, ".", "/") gives EINVAL.
int ReadFileInFolder(const std::string& strFolder, const std::string& strName, std::size_t nLimit,
                     std::string& strData);
