/*
 * Builds the log text for a failed file operation from a CFileException, with the cause's fixed
 * text looked up in a shared table.
 */
#include "purge/FileErrorText.h"

#include "platform/CFileException.h"
#include "platform/FileErrorTexts.h"

std::string_view GetFileErrorText(int nCause)
{
    const FileErrorTexts* pTexts = FindFileErrorTexts(nCause);
    // An unknown cause gives empty text, so the line shows ''.
    return pTexts == nullptr ? std::string_view() : pTexts->strLogText;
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
