// Replaces the whole contents of a file so that a reader, a crash or a full
// disk never meets a torn file: the new text goes to a temporary file beside
// the target, is flushed to the disk, and is renamed over the target; the
// rename is then flushed with the folder's entries.
// - The file being replaced keeps its permission bits and, where the
//   process may keep them, its owner and group. A new file gets 0666 less
//   the umask, and missing folders on the way to it are created, private to
//   the user (0700) as configuration folders are.
// - Any failure leaves the target as it was and removes the temporary file.
//   A temporary left by a crashed process is never taken: each attempt uses
//   a name of its own, created exclusively.
#pragma once

#include <string>
#include <string_view>

#include <sys/stat.h>
#include <sys/types.h>

class CAtomicFileWriter {
public:
    CAtomicFileWriter() = default;
    virtual ~CAtomicFileWriter() = default;
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    // strTarget's contents become strText. pOld is the status of the file
    // being replaced, or nullptr when there is none yet. 0 or an errno value.
    int Replace(const std::string& strTarget, std::string_view strText, const struct stat* pOld);

    // The system calls behind the two steps below, for an override that
    // wants to reach them.
    static int WriteFully(int nFd, std::string_view strText);
    static int Rename(const std::string& strFrom, const std::string& strTo);

protected:
    // The steps where a real disk fails, overridable so that tests can make
    // them fail on demand. Each returns 0 or an errno value.
    // Writes all of strText to the open file nFd.
    virtual int WriteAll(int nFd, std::string_view strText) { return WriteFully(nFd, strText); }
    // Renames the finished temporary file over the target.
    virtual int ReplaceFile(const std::string& strFrom, const std::string& strTo) { return Rename(strFrom, strTo); }
};
