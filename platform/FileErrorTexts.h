// The fixed texts of the file-error causes of CFileException, one row per
// cause 0 to 14: the text the results log shows for a failed operation, and
// the message box's text, in which "%1" stands for the file, and that text's
// string ID.
//
// The message IDs are IDS_FILE_ERROR_FIRST + cause: 1200 ("No error
// occurred while accessing %1.") to 1214 ("The end of %1 was reached before
// all of it was read."). A message box showing one of these texts carries the
// help context 0x30000 + its ID (197808 to 197822), and the help file has a
// topic with that anchor for each.
#pragma once

#include <string_view>

#include "platform/Types.h"

constexpr UINT IDS_FILE_ERROR_FIRST = 1200;

struct FileErrorTexts {
    int nCause;
    std::string_view strLogText;
    std::string_view strMessage;
    UINT nMessageId;
};

// The row of the cause, or nullptr for a value outside 0 to 14.
const FileErrorTexts* FindFileErrorTexts(int nCause);
