/*
 * Checks the text made for a file error: FormatFileError joins the cause, the errno, the cause's
 * text in quotes, "checking", the folder and the file name into one line, and GetFileErrorText
 * gives each cause from 0 to 14 a text of its own.
 */
#include <gtest/gtest.h>

#include "platform/CFileException.h"
#include "purge/FileErrorText.h"

TEST(FileErrorText, FormatsCauseErrnoTextFolderAndName)
{
    // A cause outside 0 to 14, such as 15 or -1, gives empty quotes; the folder is written as
    // given, trailing slash and all, and an empty name still leaves the space before it.
    const struct {
        CFileException e;
        const char* pszFolder;
        const char* pszLine;
    } cases[] = {
        {{5, 13, ""}, "/w", "5, 13, 'The file could not be accessed.' checking /w "},
        {{5, 13, ""}, "/w/", "5, 13, 'The file could not be accessed.' checking /w/ "},
        {{2, 2, "f.1"}, "/w", "2, 2, 'The file could not be located.' checking /w f.1"},
        {{4, 24, ""}, "/w", "4, 24, 'The permitted number of open files was\texceeded.' checking /w "},
        {{0, 0, ""}, "/w", "0, 0, 'No error occurred.' checking /w "},
        {{14, 0, ""}, "/w", "14, 0, 'The end of file was reached.' checking /w "},
        {{15, 1, ""}, "/w", "15, 1, '' checking /w "},
        {{-1, -1, ""}, "/w", "-1, -1, '' checking /w "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFileError(c.e, c.pszFolder), c.pszLine);
}

TEST(FileErrorText, EveryCauseHasItsOwnText)
{
    const char* texts[] = {
        "No error occurred.",
        "An unspecified error occurred.",
        "The file could not be located.",
        "All or part of the path is invalid.",
        "The permitted number of open files was\texceeded.",
        "The file could not be accessed.",
        "There was an attempt to use an invalid file handle.",
        "The current working directory cannot be removed.",
        "There are no more directory entries.",
        "There was an error trying to set the file pointer.",
        "There was a hardware error.",
        "SHARE.EXE was not loaded, or a shared region was locked.",
        "There was an attempt to lock a region that was already locked.",
        "The disk is full.",
        "The end of file was reached.",
    };
    // The index is the cause, so the table's order must follow the causes; the tab in the text of
    // cause 4 is expected as it stands.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(GetFileErrorText(i), texts[i]) << i;
}
