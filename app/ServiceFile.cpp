#include "app/ServiceFile.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CAtomicFileWriter.h"
#include "platform/UserHome.h"

namespace {

BOOL IsAbsolute(std::string_view strPath)
{
    return !strPath.empty() && strPath.front() == '/';
}

// The characters the bus's parser of the Exec line treats specially in an
// unquoted word: blanks end it, quotes and the backslash change it, and "#"
// at the start of a word begins a comment.
BOOL NeedsQuoting(std::string_view strWord)
{
    return strWord.find_first_of(" \t'\"\\#") != std::string_view::npos;
}

} // namespace

std::string MakeServiceFileText(std::string_view strExePath)
{
    // The file is read line by line: a line break cannot be written inside a value.
    if (strExePath.empty() || strExePath.find_first_of("\r\n") != std::string_view::npos)
        return {};
    std::string strExec;
    if (NeedsQuoting(strExePath)) {
        // Inside single quotes nothing is special, and nothing can escape a
        // "'": it ends the quote, comes as \' and a new quote begins.
        strExec = "'";
        for (const char ch : strExePath)
            strExec += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        strExec += "'";
    } else {
        strExec = strExePath;
    }
    // The file itself takes "\\" for a backslash (and refuses the whole file
    // for an escape it does not know), before the command line is split.
    std::string strValue;
    for (const char ch : strExec)
        strValue += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    return std::string("[D-BUS Service]\nName=") + kAutomationServiceName + "\nExec=" + strValue + " -Embedding\n";
}

std::string MakeServiceFilePath(std::string_view strXdgDataHome, std::string_view strHome,
                                std::string_view strPasswdHome)
{
    std::string strDataHome;
    if (IsAbsolute(strXdgDataHome))
        strDataHome = strXdgDataHome;
    else if (IsAbsolute(strHome))
        strDataHome = std::string(strHome) + "/.local/share";
    else if (IsAbsolute(strPasswdHome))
        strDataHome = std::string(strPasswdHome) + "/.local/share";
    else
        return {};
    return strDataHome + "/dbus-1/services/" + kAutomationServiceName + ".service";
}

std::string GetServiceFilePath()
{
    const char* pszXdg = std::getenv("XDG_DATA_HOME");
    const char* pszHome = std::getenv("HOME");
    std::string strPasswdHome;
    if (!IsAbsolute(pszXdg ? pszXdg : "") && !IsAbsolute(pszHome ? pszHome : ""))
        strPasswdHome = GetPasswdHome();
    return MakeServiceFilePath(pszXdg ? pszXdg : "", pszHome ? pszHome : "", strPasswdHome);
}

BOOL WriteServiceFile(const std::string& strPath, const std::string& strText)
{
    if (strPath.empty() || strText.empty())
        return false;
    struct stat old {};
    const BOOL bExists = ::stat(strPath.c_str(), &old) == 0;
    CAtomicFileWriter writer;
    return writer.Replace(strPath, strText, bExists ? &old : nullptr) == 0;
}
