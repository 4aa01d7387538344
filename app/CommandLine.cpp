/*
 * Joins arguments into the command-line text and removes start switches matched as whole
 * arguments.
 */
#include "app/CommandLine.h"

#include <algorithm>

std::string JoinArguments(const std::vector<std::string>& args)
{
    std::string strCmdLine;
    for (const std::string& strArg : args) {
        // Addresses, not texts, are compared, so only the first argument goes without a leading
        // space even when arguments repeat.
        if (&strArg != &args.front())
            strCmdLine += ' ';
        strCmdLine += strArg;
    }
    return strCmdLine;
}

BOOL FindAndRemoveSwitch(std::vector<std::string>& args, std::string_view strName)
{
    const auto it = std::find_if(args.begin(), args.end(), [strName](const std::string& strArg) {
        return strArg.size() == 1 + strName.size() && strArg.front() == '-'
            && std::string_view(strArg).substr(1) == strName;
    });
    if (it == args.end())
        return false;
    args.erase(it);
    return true;
}
