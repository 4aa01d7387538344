#include "platform/CProfileFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BoundedRead.h"
#include "platform/CDescriptor.h"
#include "platform/CFileException.h"
#include "platform/UserHome.h"

namespace {

// Reads the whole regular file, of at most kMaxFileSize bytes (else EFBIG).
// 0 with bExists false when there is no file; otherwise 0 or the errno of
// the failure. Without bFollowLink a symbolic link in the file's place,
// dangling or not, fails with ELOOP.
int ReadText(const std::string& strPath, std::string& strText, struct stat& st, bool& bExists, bool bFollowLink)
{
    strText.clear();
    bExists = false;
    if (strPath.empty())
        return 0;
    // O_NONBLOCK: a FIFO put in the file's place must not hang the program.
    const int nFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (bFollowLink ? 0 : O_NOFOLLOW);
    CDescriptor file(::open(strPath.c_str(), nFlags));
    if (file.Get() < 0)
        return errno == ENOENT ? 0 : errno;
    bExists = true;
    if (::fstat(file.Get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    return ReadOpenFile(file.Get(), CProfileFile::kMaxFileSize, strText);
}

CProfileText ReadTextOrEmpty(const std::string& strPath)
{
    std::string strText;
    struct stat st {};
    bool bExists = false;
    if (ReadText(strPath, strText, st, bExists, true) != 0)
        strText.clear();
    return CProfileText(std::move(strText));
}

std::string TrimTrailingSlashes(std::string_view str)
{
    while (str.size() > 1 && str.back() == '/')
        str.remove_suffix(1);
    return std::string(str);
}

} // namespace

CProfileFile::CProfileFile(std::string strPath) : m_strPath(std::move(strPath))
{
}

int CProfileFile::GetProfileInt(std::string_view strSection, std::string_view strKey, int nDefault) const
{
    const CProfileText text = ReadTextOrEmpty(m_strPath);
    const std::optional<std::string_view> value = text.FindValue(strSection, strKey);
    return value ? ParseProfileInt(*value, nDefault) : nDefault;
}

int CProfileFile::ParseProfileInt(std::string_view strValue, int nDefault)
{
    if (strValue.empty())
        return nDefault;
    std::string_view strDigits = strValue;
    const bool bNegative = strDigits[0] == '-';
    if (strDigits[0] == '-' || strDigits[0] == '+')
        strDigits.remove_prefix(1);
    std::int64_t nValue = 0;
    for (char c : strDigits) {
        if (c < '0' || c > '9')
            break;
        nValue = nValue * 10 + (c - '0');
        if (nValue > static_cast<std::int64_t>(INT_MAX) + 1)
            nValue = static_cast<std::int64_t>(INT_MAX) + 1; // held, so it cannot overflow
    }
    if (bNegative)
        return static_cast<int>(-nValue);
    return nValue > INT_MAX ? INT_MAX : static_cast<int>(nValue);
}

std::string CProfileFile::GetProfileString(std::string_view strSection, std::string_view strKey,
                                           std::string_view strDefault) const
{
    const CProfileText text = ReadTextOrEmpty(m_strPath);
    const std::optional<std::string_view> value = text.FindValue(strSection, strKey);
    return std::string((value ? *value : strDefault).substr(0, kMaxValueLength));
}

CProfileFile::CKeyValues CProfileFile::GetProfileSection(std::string_view strSection) const
{
    CKeyValues keyValues;
    for (CProfileEntry& entry : ReadTextOrEmpty(m_strPath).GetSection(strSection))
        keyValues.emplace_back(std::move(entry.strKey), std::move(entry.strValue));
    return keyValues;
}

int CProfileFile::ReadProfileSection(std::string_view strSection, std::vector<CProfileEntry>& entries) const
{
    entries.clear();
    std::string strText;
    struct stat st {};
    bool bExists = false;
    if (const int nError = ReadText(m_strPath, strText, st, bExists, true); nError != 0)
        return nError;
    entries = CProfileText(std::move(strText)).GetSection(strSection);
    return 0;
}

std::vector<std::string> CProfileFile::GetProfileKeys(std::string_view strSection) const
{
    std::vector<std::string> keys;
    for (auto& [strKey, strValue] : GetProfileSection(strSection))
        keys.push_back(std::move(strKey));
    return keys;
}

BOOL CProfileFile::WriteProfileString(std::string_view strSection, std::string_view strKey,
                                      std::string_view strValue)
{
    return WriteProfileStrings(strSection, {{std::string(strKey), std::string(strValue)}});
}

BOOL CProfileFile::WriteProfileStrings(std::string_view strSection, const CKeyValues& keyValues)
{
    if (m_strPath.empty() || !CProfileText::IsWritableSection(strSection))
        return false;

    // The file itself, never what a link in its place points to: the status
    // judged is that of the file read, and the replacement renames over the
    // name, which replaces whatever stands there and writes through nothing.
    std::string strText;
    struct stat st {};
    bool bExists = false;
    if (ReadText(m_strPath, strText, st, bExists, false) != 0)
        return false;
    if (bExists && (st.st_mode & S_IWUSR) == 0)
        return false;

    CProfileText text(std::move(strText));
    const std::size_t nWritten = text.ApplyWrites(strSection, keyValues);
    if (nWritten == 0)
        return false;
    CWriter writer(*this);
    return writer.Replace(m_strPath, text.GetText(), bExists ? &st : nullptr) == 0 && nWritten == keyValues.size();
}

BOOL CProfileFile::WriteProfileInt(std::string_view strSection, std::string_view strKey, int nValue)
{
    return WriteProfileString(strSection, strKey, std::to_string(nValue));
}

void CProfileFile::SetProfileReadOnly(BOOL bSet)
{
    if (m_strPath.empty())
        return;
    // O_PATH opens the name itself: a link stays a link (O_NOFOLLOW), a FIFO
    // is not opened for reading and cannot block, and the mode is judged and
    // changed on this one file, whatever takes its name meanwhile.
    CDescriptor file(::open(m_strPath.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_size > static_cast<off_t>(kMaxFileSize))
        return;
    mode_t nMode = st.st_mode & 07777;
    if (bSet)
        nMode &= ~static_cast<mode_t>(S_IWUSR);
    else
        nMode |= S_IWUSR;
    if (const int nError = ChangeMode(file.Get(), nMode); nError != 0)
        CFileException::ThrowOsError(nError);
}

int CProfileFile::WriteAll(int nFd, std::string_view strText)
{
    return CAtomicFileWriter::WriteFully(nFd, strText);
}

int CProfileFile::ReplaceFile(const std::string& strFrom, const std::string& strTo)
{
    return CAtomicFileWriter::Rename(strFrom, strTo);
}

int CProfileFile::ChangeMode(int nFd, mode_t nMode)
{
    // fchmod() refuses an O_PATH descriptor; its entry under /proc names the
    // very file the descriptor holds, not a path to look up again.
    const std::string strSelf = "/proc/self/fd/" + std::to_string(nFd);
    return ::chmod(strSelf.c_str(), nMode) == 0 ? 0 : errno;
}

std::string CProfileFile::MakeSettingsPath(std::string_view strXdgConfigHome, std::string_view strHome,
                                           std::string_view strPasswdHome)
{
    std::string strFolder;
    if (!strXdgConfigHome.empty() && strXdgConfigHome[0] == '/') {
        strFolder = TrimTrailingSlashes(strXdgConfigHome);
    } else {
        const std::string_view strUserHome = !strHome.empty() ? strHome : strPasswdHome;
        if (strUserHome.empty())
            return {};
        strFolder = TrimTrailingSlashes(strUserHome);
        if (strFolder == "/")
            strFolder.clear();
        strFolder += "/.config";
    }
    if (strFolder.back() != '/')
        strFolder += '/';
    return strFolder + std::string(kSettingsFileName);
}

std::string CProfileFile::GetSettingsPath()
{
    const char* pszXdg = std::getenv("XDG_CONFIG_HOME");
    const char* pszHome = std::getenv("HOME");
    std::string strPasswdHome;
    const bool bXdgUsable = pszXdg != nullptr && pszXdg[0] == '/';
    if (!bXdgUsable && (pszHome == nullptr || *pszHome == '\0'))
        strPasswdHome = GetPasswdHome();
    return MakeSettingsPath(pszXdg ? pszXdg : "", pszHome ? pszHome : "", strPasswdHome);
}
