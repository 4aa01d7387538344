#include "platform/UserHome.h"

#include <vector>

#include <pwd.h>
#include <unistd.h>

std::string GetPasswdHome()
{
    struct passwd entry {};
    struct passwd* pEntry = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pEntry) == 0 && pEntry != nullptr
        && pEntry->pw_dir != nullptr)
        return pEntry->pw_dir;
    return {};
}
