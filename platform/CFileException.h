// A failed file operation: which kind of failure (the cause), the errno the
// system reported, and the file name the operation gave (empty for removals).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class CFileException final : public std::exception {
public:
    enum {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    CFileException(int nCause, std::int32_t lOsError, std::string strFileName = {});

    // The one place where errno values become causes.
    static int OsErrorToException(int nErrno);

    // Throws the exception for a failed system call with errno nErrno.
    [[noreturn]] static void ThrowOsError(int nErrno, std::string strFileName = {});

    const char* what() const noexcept override;

    int m_cause;
    std::int32_t m_lOsError;
    std::string m_strFileName;
};
