#include "platform/BoundedRead.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CDescriptor.h"

namespace {

// Opened without waiting: O_NONBLOCK lets a FIFO or a terminal that took the
// file's place since the check open at once, and ReadOpened refuses it.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The components of a name below a folder; FALSE when it would leave it.
bool SplitBelow(std::string_view strName, std::vector<std::string>& components)
{
    if (strName.starts_with('/'))
        return false;
    while (!strName.empty()) {
        const std::size_t nSlash = strName.find('/');
        const std::string_view strPart = strName.substr(0, nSlash);
        strName.remove_prefix(nSlash == std::string_view::npos ? strName.size() : nSlash + 1);
        if (strPart == "..")
            return false;
        if (!strPart.empty() && strPart != ".")
            components.emplace_back(strPart);
    }
    return true;
}

} // namespace

int ReadRegularFile(const std::string& strPath, std::size_t nLimit, std::string& strData)
{
    strData.clear();
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    CDescriptor file(::open(strPath.c_str(), kReadFlags));
    if (file.Get() < 0)
        return errno;
    return ReadOpenFile(file.Get(), nLimit, strData);
}

int ReadFileInFolder(const std::string& strFolder, const std::string& strName, std::size_t nLimit,
                     std::string& strData)
{
    strData.clear();
    std::vector<std::string> components;
    if (!SplitBelow(strName, components))
        return EXDEV;
    if (components.empty())
        return EINVAL;
    auto pDir = std::make_unique<CDescriptor>(::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (pDir->Get() < 0)
        return errno;
    // Each step opens one name relative to the folder the step before
    // opened, never following a link: nothing can lead the walk out.
    for (std::size_t i = 0; i + 1 < components.size(); ++i) {
        auto pNext = std::make_unique<CDescriptor>(
            ::openat(pDir->Get(), components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (pNext->Get() < 0) {
            const int nError = errno;
            // A link where a folder is expected may read as "not a folder".
            struct stat st {};
            if (::fstatat(pDir->Get(), components[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                return ELOOP;
            return nError;
        }
        pDir = std::move(pNext);
    }
    const char* pszLeaf = components.back().c_str();
    struct stat st {};
    if (::fstatat(pDir->Get(), pszLeaf, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISLNK(st.st_mode))
        return ELOOP;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    CDescriptor file(::openat(pDir->Get(), pszLeaf, kReadFlags | O_NOFOLLOW));
    if (file.Get() < 0)
        return errno;
    return ReadOpenFile(file.Get(), nLimit, strData);
}

int ReadOpenFile(int nFd, std::size_t nLimit, std::string& strData)
{
    // The checks before an open by name spare a device the open's side
    // effects; this one judges what was really opened.
    strData.clear();
    struct stat st {};
    if (::fstat(nFd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    if (static_cast<std::uintmax_t>(st.st_size) > nLimit)
        return EFBIG;
    std::string strRead;
    strRead.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t nRead = ::read(nFd, buffer, sizeof buffer);
        if (nRead > 0) {
            strRead.append(buffer, static_cast<std::size_t>(nRead));
            if (strRead.size() > nLimit)
                return EFBIG;
        } else if (nRead == 0) {
            strData = std::move(strRead);
            return 0;
        } else if (errno != EINTR) {
            return errno;
        }
    }
}
