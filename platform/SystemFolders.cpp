/*
 * Decides whether a path lies in the operating system's own trees: IsOperatingSystemPath judges a
 * path by its text alone, ResolvePath resolves symbolic links on the longest existing prefix
 * first, and IsSystemFolder asks the kernel where an open folder is. Places where users keep
 * files, though inside those trees, are excepted.
 */
#include "platform/SystemFolders.h"

#include <array>
#include <vector>

#include "platform/PathText.h"

namespace {

constexpr std::array<std::string_view, 10> kSystemTrees{
    "bin", "boot", "dev", "etc", "proc", "run", "sbin", "sys", "usr", "var",
};

// Places inside the system trees where users keep their own files.
constexpr std::array<std::string_view, 3> kUserPlaces{"/var/home", "/var/tmp", "/run/media"};

// "." and ".." taken out of a path that is not on the disk, by its text.
std::string NormaliseText(std::string_view strPath)
{
    std::vector<std::string_view> parts;
    std::size_t nPos = 0;
    // "<=" lets the part after the last slash be read; repeated slashes give empty parts, which
    // are dropped, and ".." at the root stays there, so "/a//b/../c" gives "/a/c".
    while (nPos <= strPath.size()) {
        std::size_t nSlash = strPath.find('/', nPos);
        if (nSlash == std::string_view::npos)
            nSlash = strPath.size();
        const std::string_view strPart = strPath.substr(nPos, nSlash - nPos);
        if (strPart == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!strPart.empty() && strPart != ".") {
            parts.push_back(strPart);
        }
        nPos = nSlash + 1;
    }
    std::string strResult;
    for (std::string_view strPart : parts) {
        strResult += '/';
        strResult += strPart;
    }
    return strResult.empty() ? "/" : strResult;
}

} // namespace

BOOL IsOperatingSystemPath(std::string_view strPath)
{
    if (strPath == "/")
        return true;
    // The exceptions go before the top-level check, since /var/tmp would otherwise match "var".
    for (std::string_view strPlace : kUserPlaces) {
        if (IsAtOrBelow(strPath, strPlace))
            return false;
    }
    if (strPath.size() < 2 || strPath[0] != '/')
        return false;
    // With no second slash find gives npos, and substr clips the length to the rest, so "/usr" and
    // "/usr/lib" both give "usr"; any top name starting with "lib", such as lib64, counts.
    const std::string_view strTop = strPath.substr(1, strPath.find('/', 1) - 1);
    if (strTop.starts_with("lib"))
        return true;
    for (std::string_view strTree : kSystemTrees) {
        if (strTop == strTree)
            return true;
    }
    return false;
}

std::string ResolvePath(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/')
        return strPath;
    // Walk back to the longest prefix that exists, resolve it, and put the
    // missing rest behind it.
    std::string strHead = strPath;
    std::string strTail;
    for (;;) {
        std::string strResolved = RealPath(strHead);
        if (!strResolved.empty())
            return NormaliseText(strResolved + "/" + strTail);
        const std::size_t nSlash = strHead.find_last_of('/');
        if (nSlash == 0 || nSlash == std::string::npos)
            return NormaliseText(strPath);
        // For "/a/b/c" where only /a exists, the tail grows to "c" then "b/c" while the head
        // shrinks to "/a", which resolves and gets "/b/c" put back.
        strTail = strHead.substr(nSlash + 1) + (strTail.empty() ? "" : "/" + strTail);
        strHead.resize(nSlash);
    }
}

BOOL IsSystemLocation(const std::string& strPath)
{
    if (strPath.empty() || strPath[0] != '/')
        return false;
    return IsOperatingSystemPath(ResolvePath(strPath));
}

BOOL IsSystemFolder(int nFolderFd)
{
    const std::string strPath = DescriptorPath(nFolderFd);
    // A path that cannot be told comes back empty and counts as a system folder.
    return strPath.empty() || IsOperatingSystemPath(strPath);
}
