#include "purge/FileErrorText.h"

#include <array>

#include "platform/CFileException.h"

namespace {

constexpr std::array<std::string_view, 15> kCauseTexts{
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

} // namespace

std::string_view GetFileErrorText(int nCause)
{
    if (nCause < 0 || nCause >= static_cast<int>(kCauseTexts.size()))
        return {};
    return kCauseTexts[static_cast<std::size_t>(nCause)];
}

std::string FormatFileError(const CFileException& e, std::string_view strFolder)
{
    std::string strLine = std::to_string(e.m_cause);
    strLine += ", ";
    strLine += std::to_string(e.m_lOsError);
    strLine += ", '";
    strLine += GetFileErrorText(e.m_cause);
    strLine += "' checking ";
    strLine += strFolder;
    strLine += ' ';
    strLine += e.m_strFileName;
    return strLine;
}
