/*
 * Holds one constant row of texts per CFileException cause and hands out a pointer to a row by
 * indexing with the cause, so the lookup needs no search. A compile-time check ties each row's
 * position to its cause value and its message ID.
 */
#include "platform/FileErrorTexts.h"

#include <array>

#include "platform/CFileException.h"

namespace {

// Cause 4's log text keeps its tab: the log shows it as it always has.
constexpr std::array<FileErrorTexts, 15> kTexts{{
    {CFileException::none, "No error occurred.", "No error occurred while accessing %1.", 1200},
    {CFileException::generic, "An unspecified error occurred.",
     "An unexpected error occurred while accessing %1.", 1201},
    {CFileException::fileNotFound, "The file could not be located.", "%1 could not be found.", 1202},
    {CFileException::badPath, "All or part of the path is invalid.", "The path of %1 is not valid.", 1203},
    {CFileException::tooManyOpenFiles, "The permitted number of open files was\texceeded.",
     "%1 could not be opened because too many files are open.", 1204},
    {CFileException::accessDenied, "The file could not be accessed.", "Access to %1 was denied.", 1205},
    {CFileException::invalidFile, "There was an attempt to use an invalid file handle.",
     "%1 was used through a handle that is not valid.", 1206},
    {CFileException::removeCurrentDir, "The current working directory cannot be removed.",
     "%1 cannot be removed because it is the current folder.", 1207},
    {CFileException::directoryFull, "There are no more directory entries.",
     "There is no room for %1 in its folder.", 1208},
    {CFileException::badSeek, "There was an error trying to set the file pointer.",
     "The position in %1 could not be set.", 1209},
    {CFileException::hardIO, "There was a hardware error.", "A hardware error occurred while accessing %1.", 1210},
    {CFileException::sharingViolation, "SHARE.EXE was not loaded, or a shared region was locked.",
     "%1 is in use by another program.", 1211},
    {CFileException::lockViolation, "There was an attempt to lock a region that was already locked.",
     "A region of %1 is locked.", 1212},
    {CFileException::diskFull, "The disk is full.", "The disk is full; %1 could not be written.", 1213},
    {CFileException::endOfFile, "The end of file was reached.",
     "The end of %1 was reached before all of it was read.", 1214},
}};

// Rows are looked up by index; this keeps the index, the cause and the
// message ID together.
constexpr bool RowsFollowTheirCauses()
{
    // For example, row 4 must hold a cause equal to 4 and the ID 1200 + 4 = 1204; a row added,
    // dropped or moved out of step fails here.
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (kTexts[i].nCause != static_cast<int>(i) || kTexts[i].nMessageId != IDS_FILE_ERROR_FIRST + i)
            return false;
    }
    return true;
}
// Checked at compile time, so a mismatch stops the build instead of showing the wrong text at run
// time.
static_assert(RowsFollowTheirCauses());

} // namespace

const FileErrorTexts* FindFileErrorTexts(int nCause)
{
    // Negative or too large causes, such as -1 or 15, would index past the array; they give
    // nullptr instead.
    if (nCause < 0 || nCause >= static_cast<int>(kTexts.size()))
        return nullptr;
    // The rows have static storage, so the pointer stays valid for the whole run.
    return &kTexts[static_cast<std::size_t>(nCause)];
}
