// The results-log line for a failed file operation.
#pragma once

#include <string>
#include <string_view>

class CFileException;

// The fixed text of a cause 0 to 14; empty for every other value.
std::string_view GetFileErrorText(int nCause);

// "<cause>, <errno>, '<cause text>' checking <folder> <file name>"
std::string FormatFileError(const CFileException& e, std::string_view strFolder);
