#include "platform/PathText.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

std::string RealPath(const std::string& strPath)
{
    const std::unique_ptr<char, decltype(&std::free)> pszResolved(::realpath(strPath.c_str(), nullptr), &std::free);
    return pszResolved ? std::string(pszResolved.get()) : std::string();
}

std::string DescriptorPath(int nFd)
{
    const std::string strLink = "/proc/self/fd/" + std::to_string(nFd);
    // The kernel writes at most a page; anything longer it refuses.
    std::vector<char> buffer(4097);
    const ssize_t nLength = ::readlink(strLink.c_str(), buffer.data(), buffer.size());
    if (nLength <= 0 || static_cast<std::size_t>(nLength) >= buffer.size() || buffer[0] != '/')
        return {};
    std::string strPath(buffer.data(), static_cast<std::size_t>(nLength));
    // A removed file reads as its old path with " (deleted)" behind it;
    // a live folder of that name has links and keeps its text.
    struct stat st {};
    if (::fstat(nFd, &st) != 0 || st.st_nlink == 0)
        return {};
    return strPath;
}

bool IsAtOrBelow(std::string_view strPath, std::string_view strTree)
{
    if (strTree == "/")
        return !strPath.empty() && strPath[0] == '/';
    return strPath.starts_with(strTree) && (strPath.size() == strTree.size() || strPath[strTree.size()] == '/');
}
