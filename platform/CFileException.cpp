/*
 * Turns a failed system call into a thrown CFileException: OsErrorToException sorts the errno into
 * one of the header's causes, and ThrowOsError throws both that cause and the raw errno.
 */
#include "platform/CFileException.h"

#include <cerrno>

CFileException::CFileException(int nCause, std::int32_t lOsError, std::string strFileName)
    : m_cause(nCause), m_lOsError(lOsError), m_strFileName(std::move(strFileName))
{
}

int CFileException::OsErrorToException(int nErrno)
{
    switch (nErrno) {
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case ENOSPC:
        return diskFull;
    case EIO:
        return hardIO;
    // Any errno not listed, EOVERFLOW among them, becomes generic, and m_lOsError still holds the
    // exact value.
    default:
        return generic;
    }
}

void CFileException::ThrowOsError(int nErrno, std::string strFileName)
{
    throw CFileException(OsErrorToException(nErrno), nErrno, std::move(strFileName));
}

const char* CFileException::what() const noexcept
{
    return "file operation failed";
}
