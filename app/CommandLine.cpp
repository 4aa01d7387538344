#include "app/CommandLine.h"

std::string JoinArguments(const std::vector<std::string>& args)
{
    std::string strCmdLine;
    for (const std::string& strArg : args) {
        if (&strArg != &args.front())
            strCmdLine += ' ';
        strCmdLine += strArg;
    }
    return strCmdLine;
}

BOOL FindAndRemoveSwitch(std::string& strCmdLine, std::string_view strName)
{
    for (std::size_t nDash = strCmdLine.find('-'); nDash != std::string::npos;
         nDash = strCmdLine.find('-', nDash + 1)) {
        // substr() stops at the end of the text, so a name longer than what
        // is left after the "-" never matches.
        if (std::string_view(strCmdLine).substr(nDash + 1, strName.size()) == strName) {
            strCmdLine.erase(nDash, 1 + strName.size());
            return true;
        }
    }
    return false;
}
