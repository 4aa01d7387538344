#include <cerrno>

#include <gtest/gtest.h>

#include "platform/CFileException.h"

TEST(CFileException, MapsEveryErrnoToItsCause)
{
    const struct {
        int nErrno;
        int nCause;
    } cases[] = {
        {EACCES, CFileException::accessDenied},   {EPERM, CFileException::accessDenied},
        {EROFS, CFileException::accessDenied},    {EISDIR, CFileException::accessDenied},
        {ENOENT, CFileException::fileNotFound},   {ENOTDIR, CFileException::badPath},
        {ENAMETOOLONG, CFileException::badPath},  {ELOOP, CFileException::badPath},
        {EBUSY, CFileException::sharingViolation}, {ETXTBSY, CFileException::sharingViolation},
        {EMFILE, CFileException::tooManyOpenFiles}, {ENFILE, CFileException::tooManyOpenFiles},
        {ENOSPC, CFileException::diskFull},       {EIO, CFileException::hardIO},
        {EINVAL, CFileException::generic},        {EXDEV, CFileException::generic},
        {0, CFileException::generic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFileException::OsErrorToException(c.nErrno), c.nCause) << "errno " << c.nErrno;
}

TEST(CFileException, ThrownExceptionCarriesErrnoAndName)
{
    try {
        CFileException::ThrowOsError(EBUSY, "x");
        FAIL() << "nothing thrown";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        EXPECT_EQ(e.m_lOsError, EBUSY);
        EXPECT_EQ(e.m_strFileName, "x");
    }
}
