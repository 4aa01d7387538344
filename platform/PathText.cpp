#include "platform/PathText.h"

#include <cstdlib>
#include <memory>

std::string RealPath(const std::string& strPath)
{
    const std::unique_ptr<char, decltype(&std::free)> pszResolved(::realpath(strPath.c_str(), nullptr), &std::free);
    return pszResolved ? std::string(pszResolved.get()) : std::string();
}

bool IsAtOrBelow(std::string_view strPath, std::string_view strTree)
{
    if (strTree == "/")
        return !strPath.empty() && strPath[0] == '/';
    return strPath.starts_with(strTree) && (strPath.size() == strTree.size() || strPath[strTree.size()] == '/');
}
