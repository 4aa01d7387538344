// The fixed texts of the file-error causes of CFileException, one row per
// cause 0 to 14: the text the results log shows for a failed operation, and
// the message box's text, in which "%1" stands for the file.
#pragma once

#include <string_view>

struct FileErrorTexts {
    int nCause;
    std::string_view strLogText;
    std::string_view strMessage;
};

// The row of the cause, or nullptr for a value outside 0 to 14.
const FileErrorTexts* FindFileErrorTexts(int nCause);
