// Feeds arbitrary bytes to the profile reader as a whole settings file, reads
// its keys, writes one key, and holds the results against the contract of
// platform/CProfileFile.h: every listed key is found; a value is cut to the
// reader's buffer, has no NUL and no blanks at its ends; a written key reads
// back as written (blanks at its ends trimmed); the write changes bytes of one
// line at most and every other key reads as before.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fuzz/ReferenceRules.h"
#include "platform/CProfileFile.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
// No value can hold a line break, so a key that is found never answers this.
constexpr std::string_view kAbsent = "\n";

// A private folder for the file, on a RAM disk when there is one: every
// write flushes to the disk. libFuzzer ends a timed run without running
// static destructors, so each run also clears the folders of runs whose
// process is gone.
class CScratchFolder final {
public:
    CScratchFolder()
    {
        const std::string strBase = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        constexpr std::string_view kPrefix = "vorlund-fuzz-";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(strBase, error)) {
            const std::string strName = entry.path().filename().native();
            if (!strName.starts_with(kPrefix))
                continue;
            const long nPid = std::strtol(strName.c_str() + kPrefix.size(), nullptr, 10);
            if (nPid > 0 && ::kill(static_cast<pid_t>(nPid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), error);
        }
        m_strPath = strBase + "/" + std::string(kPrefix) + std::to_string(::getpid());
        std::filesystem::remove_all(m_strPath, error);
        if (::mkdir(m_strPath.c_str(), 0700) != 0)
            std::abort();
    }
    ~CScratchFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    std::string File() const { return m_strPath + "/vorlund.INI"; }

private:
    std::string m_strPath;
};

std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view str)
{
    const std::size_t nFirst = str.find_first_not_of(kBlanks);
    if (nFirst == std::string_view::npos)
        return {};
    return str.substr(nFirst, str.find_last_not_of(kBlanks) - nFirst + 1);
}

// The first "[...]" of the input names a second section to probe, when it
// can be written.
std::string SectionNamedIn(std::string_view strInput)
{
    const std::size_t nOpen = strInput.find('[');
    if (nOpen == std::string_view::npos)
        return "Locations";
    const std::size_t nClose = strInput.find_first_of("]\r\n", nOpen + 1);
    if (nClose == std::string_view::npos || strInput[nClose] != ']')
        return "Locations";
    const std::string_view strName = Trim(strInput.substr(nOpen + 1, nClose - nOpen - 1));
    if (strName.empty() || strName.find('\0') != std::string_view::npos)
        return "Locations";
    return std::string(strName);
}

// A value made of the input's last bytes, line breaks and NULs replaced.
std::string ValueFrom(std::string_view strInput)
{
    std::string strValue(strInput.substr(strInput.size() > 48 ? strInput.size() - 48 : 0));
    for (char& c : strValue) {
        if (c == '\n' || c == '\r' || c == '\0')
            c = '_';
    }
    return strValue;
}

struct CKeyValue {
    std::string strKey;
    std::string strValue;
};

// A value in one pair of matching quotes reads without them.
std::string_view Unquote(std::string_view strValue)
{
    if (strValue.size() >= 2 && (strValue.front() == '"' || strValue.front() == '\'')
        && strValue.back() == strValue.front())
        return strValue.substr(1, strValue.size() - 2);
    return strValue;
}

bool IsQuotedIn(std::string_view strText, const std::string& strValue)
{
    return strText.find('"' + strValue + '"') != std::string_view::npos
        || strText.find('\'' + strValue + '\'') != std::string_view::npos;
}

std::vector<CKeyValue> ReadSection(const CProfileFile& profile, const std::string& strSection,
                                   std::string_view strText)
{
    std::vector<CKeyValue> values;
    for (const std::string& strKey : profile.GetProfileKeys(strSection)) {
        const std::string strValue = profile.GetProfileString(strSection, strKey, kAbsent);
        FUZZ_CHECK(strValue != kAbsent);
        FUZZ_CHECK(strValue.size() <= CProfileFile::kMaxValueLength);
        FUZZ_CHECK(strValue.find('\0') == std::string::npos);
        FUZZ_CHECK(strValue.empty() || Trim(strValue).size() == strValue.size()
                   || strValue.size() == CProfileFile::kMaxValueLength || IsQuotedIn(strText, strValue));
        static_cast<void>(profile.GetProfileInt(strSection, strKey, 0));
        values.push_back({strKey, strValue});
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static CScratchFolder s_folder;
    const std::string_view strInput(reinterpret_cast<const char*>(pData), nSize);
    const std::string strPath = s_folder.File();
    {
        std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
        file.write(strInput.data(), static_cast<std::streamsize>(strInput.size()));
    }

    CProfileFile profile(strPath);
    const std::string strSection = SectionNamedIn(strInput);
    const std::vector<CKeyValue> before = ReadSection(profile, strSection, strInput);
    static_cast<void>(ReadSection(profile, "Locations", strInput));
    FUZZ_CHECK(ReadFile(strPath) == strInput); // reading changes nothing

    // Write a key the section holds, or a new one.
    const std::string strKey = before.empty() ? "Path0" : before[nSize % before.size()].strKey;
    const std::string strValue = ValueFrom(strInput);
    // A name with a control byte no key of the C interface can carry.
    if (strKey.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
        return 0;
    FUZZ_CHECK(profile.WriteProfileString(strSection, strKey, strValue));

    const std::string strExpected(Unquote(Trim(strValue)).substr(0, CProfileFile::kMaxValueLength));
    FUZZ_CHECK(profile.GetProfileString(strSection, strKey, kAbsent) == strExpected);

    // Every other key of the section reads as before.
    const std::vector<CKeyValue> after = ReadSection(profile, strSection, ReadFile(strPath));
    for (const CKeyValue& old : before) {
        if (EqualNoCase(old.strKey, strKey))
            continue;
        FUZZ_CHECK(profile.GetProfileString(strSection, old.strKey, kAbsent) == old.strValue);
    }
    FUZZ_CHECK(after.size() == before.size() + (before.empty() ? 1 : 0));

    // The bytes removed from the file lie within one line: every other line
    // of it is still there, unchanged, around the new text.
    const std::string strNew = ReadFile(strPath);
    std::size_t nPrefix = 0;
    while (nPrefix < strInput.size() && nPrefix < strNew.size() && strInput[nPrefix] == strNew[nPrefix])
        ++nPrefix;
    std::size_t nSuffix = 0;
    while (nSuffix < strInput.size() - nPrefix && nSuffix < strNew.size() - nPrefix
           && strInput[strInput.size() - 1 - nSuffix] == strNew[strNew.size() - 1 - nSuffix])
        ++nSuffix;
    const std::string_view strRemoved = strInput.substr(nPrefix, strInput.size() - nPrefix - nSuffix);
    FUZZ_CHECK(strRemoved.find('\n') == std::string_view::npos);
    return 0;
}
