/*
 * Checks the file error layer: OsErrorToException maps an errno value to a CFileException cause,
 * ThrowOsError throws an exception carrying that cause together with the errno and the file name,
 * and FindFileErrorTexts looks up the log text and message kept for each cause.
 */
#include <cerrno>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/CFileException.h"
#include "platform/FileErrorTexts.h"

TEST(CFileException, MapsEveryErrnoToItsCause)
{
    // Several errno values share a cause: EROFS and EISDIR count as accessDenied, while EINVAL,
    // EXDEV and 0 fall back to generic.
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
        // The thrown cause comes from the same mapping, so EBUSY becomes sharingViolation. FAIL
        // runs only if nothing was thrown.
        CFileException::ThrowOsError(EBUSY, "x");
        FAIL() << "nothing thrown";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
        EXPECT_EQ(e.m_lOsError, EBUSY);
        EXPECT_EQ(e.m_strFileName, "x");
    }
}

// One row per cause carries both of its texts; the message names the file
// once, where "%1" stands.
TEST(FileErrorTexts, EveryCauseHasItsLogTextAndItsMessage)
{
    // The causes from none to endOfFile are contiguous, and each one must have a row whose nCause
    // matches it.
    for (int nCause = CFileException::none; nCause <= CFileException::endOfFile; ++nCause) {
        SCOPED_TRACE(nCause);
        const FileErrorTexts* pTexts = FindFileErrorTexts(nCause);
        ASSERT_NE(pTexts, nullptr);
        EXPECT_EQ(pTexts->nCause, nCause);
        EXPECT_FALSE(pTexts->strLogText.empty());
        // A second search starting just after the first "%1" must fail, so exactly one is allowed.
        // In "Access to %1 was denied." it sits at index 10.
        const std::size_t nAt = pTexts->strMessage.find("%1");
        ASSERT_NE(nAt, std::string_view::npos);
        EXPECT_EQ(pTexts->strMessage.find("%1", nAt + 1), std::string_view::npos);
    }
    const FileErrorTexts* pDenied = FindFileErrorTexts(CFileException::accessDenied);
    ASSERT_NE(pDenied, nullptr);
    EXPECT_EQ(pDenied->strLogText, "The file could not be accessed.");
    EXPECT_EQ(pDenied->strMessage, "Access to %1 was denied.");
    // The exact text is compared, so the tab inside it is part of the expected string.
    EXPECT_EQ(FindFileErrorTexts(CFileException::tooManyOpenFiles)->strLogText,
              "The permitted number of open files was\texceeded.");
    // Values outside the causes give nullptr rather than a row.
    for (int nCause : {-1, 15, 1000})
        EXPECT_EQ(FindFileErrorTexts(nCause), nullptr) << nCause;
}
