#include "platform/CProfileFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/CFileException.h"
#include "platform/NoCase.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view str)
{
    const std::size_t nFirst = str.find_first_not_of(kBlanks);
    if (nFirst == std::string_view::npos)
        return {};
    return str.substr(nFirst, str.find_last_not_of(kBlanks) - nFirst + 1);
}

enum class ELineKind { other, section, key };

// One line of the file. Offsets count from the start of the file text.
struct CProfileLine {
    ELineKind nKind = ELineKind::other;
    std::string_view strName;   // section or key name, trimmed
    std::string_view strValue;  // a key's value, trimmed
    std::size_t nValueBegin = 0; // just after a key's "="
    std::size_t nContentEnd = 0; // before the line's "\n" or "\r\n"
    std::size_t nNext = 0;       // start of the next line
    bool bHasBreak = false;      // the line ends with "\n"
};

CProfileLine ParseLine(std::string_view strText, std::size_t nBegin)
{
    CProfileLine line;
    std::size_t nBreak = strText.find('\n', nBegin);
    line.bHasBreak = nBreak != std::string_view::npos;
    if (!line.bHasBreak)
        nBreak = strText.size();
    line.nNext = line.bHasBreak ? nBreak + 1 : nBreak;
    line.nContentEnd = (nBreak > nBegin && strText[nBreak - 1] == '\r') ? nBreak - 1 : nBreak;

    const std::string_view strContent = strText.substr(nBegin, line.nContentEnd - nBegin);
    const std::string_view strTrimmed = Trim(strContent);
    if (strTrimmed.empty() || strTrimmed[0] == ';')
        return line;
    if (strTrimmed[0] == '[') {
        std::string_view strName = strTrimmed.substr(1);
        strName = strName.substr(0, strName.find(']'));
        line.nKind = ELineKind::section;
        line.strName = Trim(strName);
        return line;
    }
    const std::size_t nEqual = strContent.find('=');
    if (nEqual == std::string_view::npos)
        return line;
    line.strName = Trim(strContent.substr(0, nEqual));
    if (line.strName.empty())
        return line;
    line.nKind = ELineKind::key;
    line.nValueBegin = nBegin + nEqual + 1;
    line.strValue = Trim(strContent.substr(nEqual + 1));
    return line;
}

// Calls fnVisit(line, bInSection) for every line; stops when it answers true.
template <typename FnVisit>
void VisitLines(std::string_view strText, std::string_view strSection, FnVisit fnVisit)
{
    bool bInSection = false;
    for (std::size_t nPos = 0; nPos < strText.size();) {
        const CProfileLine line = ParseLine(strText, nPos);
        if (line.nKind == ELineKind::section)
            bInSection = EqualNoCase(line.strName, strSection);
        if (fnVisit(line, bInSection))
            return;
        nPos = line.nNext;
    }
}

// A value written by hand in one pair of matching quotes reads without them,
// as the profile service reads it: Path0="/srv/my files".
std::string_view Unquote(std::string_view strValue)
{
    if (strValue.size() >= 2 && (strValue.front() == '"' || strValue.front() == '\'')
        && strValue.back() == strValue.front())
        return strValue.substr(1, strValue.size() - 2);
    return strValue;
}

// A key's value as the readers give it: up to its first NUL, blanks trimmed,
// one pair of matching quotes taken off.
std::string_view ValueOf(const CProfileLine& line)
{
    return Unquote(Trim(line.strValue.substr(0, line.strValue.find('\0'))));
}

std::optional<std::string_view> FindValue(std::string_view strText, std::string_view strSection,
                                          std::string_view strKey)
{
    std::optional<std::string_view> value;
    VisitLines(strText, strSection, [&](const CProfileLine& line, bool bInSection) {
        if (bInSection && line.nKind == ELineKind::key && EqualNoCase(line.strName, strKey)) {
            value = ValueOf(line);
            return true;
        }
        return false;
    });
    return value;
}

// Owns one open descriptor.
class CDescriptor {
public:
    explicit CDescriptor(int nFd) : m_nFd(nFd) {}
    ~CDescriptor()
    {
        if (m_nFd >= 0)
            ::close(m_nFd);
    }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;

    int Get() const { return m_nFd; }
    // Closes now, for the caller to see the error a late write reports.
    int Close()
    {
        const int nResult = ::close(std::exchange(m_nFd, -1));
        return nResult == 0 ? 0 : errno;
    }

private:
    int m_nFd;
};

// Removes a temporary file on every way out unless it was renamed away.
class CTemporaryFile {
public:
    explicit CTemporaryFile(std::string strPath) : m_strPath(std::move(strPath)) {}
    ~CTemporaryFile()
    {
        if (!m_strPath.empty())
            ::unlink(m_strPath.c_str());
    }
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    const std::string& GetPath() const { return m_strPath; }
    void Release() { m_strPath.clear(); }

private:
    std::string m_strPath;
};

// Reads the whole regular file. 0 with bExists false when there is no file;
// otherwise 0 or the errno of the failure.
int ReadText(const std::string& strPath, std::string& strText, struct stat& st, bool& bExists)
{
    strText.clear();
    bExists = false;
    if (strPath.empty())
        return 0;
    // O_NONBLOCK: a FIFO put in the file's place must not hang the program.
    CDescriptor file(::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
        return errno == ENOENT ? 0 : errno;
    bExists = true;
    if (::fstat(file.Get(), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    char buffer[65536];
    for (;;) {
        const ssize_t nRead = ::read(file.Get(), buffer, sizeof buffer);
        if (nRead > 0)
            strText.append(buffer, static_cast<std::size_t>(nRead));
        else if (nRead == 0)
            return 0;
        else if (errno != EINTR)
            return errno;
    }
}

std::string ReadTextOrEmpty(const std::string& strPath)
{
    std::string strText;
    struct stat st {};
    bool bExists = false;
    if (ReadText(strPath, strText, st, bExists) != 0)
        strText.clear();
    return strText;
}

bool HasAny(std::string_view str, std::string_view strChars)
{
    return str.find_first_of(strChars) != std::string_view::npos;
}

constexpr std::string_view kLineBreaks("\r\n\0", 3);

bool IsWritableSection(std::string_view strSection)
{
    return !strSection.empty() && !HasAny(strSection, kLineBreaks) && !HasAny(strSection, "]");
}

bool IsWritableKey(std::string_view strKey)
{
    return !strKey.empty() && !HasAny(strKey, kLineBreaks) && !HasAny(strKey, "=") && strKey[0] != ';'
        && strKey[0] != '[';
}

// The file's own line break, judged by its first line.
std::string_view LineBreakOf(std::string_view strText)
{
    const std::size_t nBreak = strText.find('\n');
    return (nBreak != std::string_view::npos && nBreak > 0 && strText[nBreak - 1] == '\r') ? "\r\n" : "\n";
}

// The text with the one key set; strSection and strKey are trimmed.
std::string ApplyWrite(std::string_view strText, std::string_view strSection, std::string_view strKey,
                       std::string_view strValue)
{
    std::optional<CProfileLine> keyLine;
    std::optional<CProfileLine> lastOfSection; // last key, or the header, of the first matching section
    bool bSectionDone = false;
    VisitLines(strText, strSection, [&](const CProfileLine& line, bool bInSection) {
        if (!bInSection) {
            bSectionDone = bSectionDone || lastOfSection.has_value();
            return false;
        }
        if (line.nKind == ELineKind::key && EqualNoCase(line.strName, strKey)) {
            keyLine = line;
            return true;
        }
        if (!bSectionDone && (line.nKind == ELineKind::section || line.nKind == ELineKind::key))
            lastOfSection = line;
        return false;
    });

    std::string strResult;
    if (keyLine) {
        // Keep everything up to and including "=", and the line's own break.
        strResult.reserve(strText.size() + strValue.size());
        strResult.append(strText.substr(0, keyLine->nValueBegin));
        strResult.append(strValue);
        strResult.append(strText.substr(keyLine->nContentEnd));
        return strResult;
    }

    const std::string_view strBreak = LineBreakOf(strText);
    std::string strKeyLine(strKey);
    strKeyLine += '=';
    strKeyLine += strValue;
    strKeyLine += strBreak;
    if (lastOfSection) {
        const std::size_t nAt = lastOfSection->nNext;
        strResult.append(strText.substr(0, nAt));
        if (!lastOfSection->bHasBreak)
            strResult.append(strBreak);
        strResult.append(strKeyLine);
        strResult.append(strText.substr(nAt));
        return strResult;
    }
    strResult.append(strText);
    if (!strResult.empty() && strResult.back() != '\n')
        strResult.append(strBreak);
    strResult += '[';
    strResult.append(strSection);
    strResult += ']';
    strResult.append(strBreak);
    strResult.append(strKeyLine);
    return strResult;
}

std::string FolderOf(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

// Creates the folder and every missing folder above it, private to the user
// as configuration folders are. 0 or errno.
int CreateFolders(const std::string& strFolder)
{
    struct stat st {};
    if (::stat(strFolder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    for (std::size_t nSlash = strFolder.find('/', 1);; nSlash = strFolder.find('/', nSlash + 1)) {
        const std::string strPart = strFolder.substr(0, nSlash);
        if (!strPart.empty() && ::mkdir(strPart.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (nSlash == std::string::npos)
            return 0;
    }
}

// A name for the temporary file that no earlier attempt, crashed or not, has
// taken; O_EXCL makes sure of it.
std::string TemporaryName(const std::string& strTarget)
{
    static std::atomic<std::uint64_t> s_nCounter{0};
    const std::uint64_t nTicks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::uint64_t nUnique = nTicks ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++s_nCounter * 0x9E3779B97F4A7C15u);
    const std::size_t nSlash = strTarget.rfind('/');
    const std::string strFolder = nSlash == std::string::npos ? std::string() : strTarget.substr(0, nSlash + 1);
    const std::string strBase = nSlash == std::string::npos ? strTarget : strTarget.substr(nSlash + 1);
    return strFolder + "." + strBase + ".tmp-" + std::to_string(nUnique);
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
    const std::string strText = ReadTextOrEmpty(m_strPath);
    const std::optional<std::string_view> value = FindValue(strText, Trim(strSection), Trim(strKey));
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
    const std::string strText = ReadTextOrEmpty(m_strPath);
    const std::optional<std::string_view> value = FindValue(strText, Trim(strSection), Trim(strKey));
    return std::string((value ? *value : strDefault).substr(0, kMaxValueLength));
}

CProfileFile::CKeyValues CProfileFile::GetProfileSection(std::string_view strSection) const
{
    CKeyValues keyValues;
    static_cast<void>(ReadProfileSection(strSection, keyValues));
    return keyValues;
}

int CProfileFile::ReadProfileSection(std::string_view strSection, CKeyValues& keyValues) const
{
    keyValues.clear();
    std::string strText;
    struct stat st {};
    bool bExists = false;
    if (const int nError = ReadText(m_strPath, strText, st, bExists); nError != 0)
        return nError;
    VisitLines(strText, Trim(strSection), [&](const CProfileLine& line, bool bInSection) {
        if (bInSection && line.nKind == ELineKind::key)
            keyValues.emplace_back(line.strName, ValueOf(line).substr(0, kMaxValueLength));
        return false;
    });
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
    strSection = Trim(strSection);
    if (m_strPath.empty() || !IsWritableSection(strSection))
        return false;

    const std::string strTarget = ResolveTarget();
    std::string strText;
    struct stat st {};
    bool bExists = false;
    if (ReadText(strTarget, strText, st, bExists) != 0)
        return false;
    if (bExists && (st.st_mode & S_IWUSR) == 0)
        return false;
    if (!bExists && CreateFolders(FolderOf(strTarget)) != 0)
        return false;

    bool bAll = true;
    bool bAny = false;
    for (const auto& [strName, strValue] : keyValues) {
        const std::string_view strKey = Trim(strName);
        if (!IsWritableKey(strKey) || HasAny(strValue, kLineBreaks)) {
            bAll = false;
            continue;
        }
        strText = ApplyWrite(strText, strSection, strKey, strValue);
        bAny = true;
    }
    if (!bAny)
        return false;
    return ReplaceContents(strTarget, strText, bExists ? &st : nullptr) == 0 && bAll;
}

BOOL CProfileFile::WriteProfileInt(std::string_view strSection, std::string_view strKey, int nValue)
{
    return WriteProfileString(strSection, strKey, std::to_string(nValue));
}

void CProfileFile::SetProfileReadOnly(BOOL bSet)
{
    struct stat st {};
    if (m_strPath.empty() || ::stat(m_strPath.c_str(), &st) != 0)
        return;
    mode_t nMode = st.st_mode & 07777;
    if (bSet)
        nMode &= ~static_cast<mode_t>(S_IWUSR);
    else
        nMode |= S_IWUSR;
    if (const int nError = ChangeMode(m_strPath, nMode); nError != 0)
        CFileException::ThrowOsError(nError);
}

int CProfileFile::WriteAll(int nFd, std::string_view strText)
{
    while (!strText.empty()) {
        const ssize_t nWritten = ::write(nFd, strText.data(), strText.size());
        if (nWritten < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        strText.remove_prefix(static_cast<std::size_t>(nWritten));
    }
    return 0;
}

int CProfileFile::ReplaceFile(const std::string& strFrom, const std::string& strTo)
{
    return ::rename(strFrom.c_str(), strTo.c_str()) == 0 ? 0 : errno;
}

int CProfileFile::ChangeMode(const std::string& strPath, mode_t nMode)
{
    return ::chmod(strPath.c_str(), nMode) == 0 ? 0 : errno;
}

std::string CProfileFile::ResolveTarget() const
{
    struct stat st {};
    if (::lstat(m_strPath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return m_strPath;
    // A link to a file that does not exist yet is replaced by the file.
    char* pszResolved = ::realpath(m_strPath.c_str(), nullptr);
    if (pszResolved == nullptr)
        return m_strPath;
    std::string strResolved(pszResolved);
    std::free(pszResolved);
    return strResolved;
}

int CProfileFile::ReplaceContents(const std::string& strTarget, std::string_view strText, const struct stat* pOld)
{
    int nFd = -1;
    std::string strTempPath;
    for (int nAttempt = 0; nFd < 0; ++nAttempt) {
        strTempPath = TemporaryName(strTarget);
        nFd = ::open(strTempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (nFd < 0 && (errno != EEXIST || nAttempt == 100))
            return errno;
    }
    CDescriptor file(nFd);
    CTemporaryFile temporary(strTempPath);

    if (pOld != nullptr) {
        // Another user's file written by root stays that user's; where the
        // owner cannot be kept, the file is still written.
        if (pOld->st_uid != ::geteuid() || pOld->st_gid != ::getegid())
            static_cast<void>(::fchown(file.Get(), pOld->st_uid, pOld->st_gid));
        if (::fchmod(file.Get(), pOld->st_mode & 07777) != 0)
            return errno;
    }
    if (const int nError = WriteAll(file.Get(), strText); nError != 0)
        return nError;
    if (::fsync(file.Get()) != 0)
        return errno;
    if (const int nError = file.Close(); nError != 0)
        return nError;
    if (const int nError = ReplaceFile(temporary.GetPath(), strTarget); nError != 0)
        return nError;
    temporary.Release();

    // The rename itself reaches the disk with the folder's entries.
    CDescriptor folder(::open(FolderOf(strTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        static_cast<void>(::fsync(folder.Get()));
    return 0;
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
    if (!bXdgUsable && (pszHome == nullptr || *pszHome == '\0')) {
        struct passwd entry {};
        struct passwd* pEntry = nullptr;
        std::vector<char> buffer(16384);
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pEntry) == 0 && pEntry != nullptr
            && pEntry->pw_dir != nullptr)
            strPasswdHome = pEntry->pw_dir;
    }
    return MakeSettingsPath(pszXdg ? pszXdg : "", pszHome ? pszHome : "", strPasswdHome);
}
