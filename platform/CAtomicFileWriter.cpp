/*
 * Replaces a file's contents through a temporary file in the target's own folder. Replace first
 * creates missing folders for a new target and opens a fresh temporary name exclusively. It then
 * copies the old file's owner and mode, and writes, flushes, closes and renames through the
 * overridable WriteAll and ReplaceFile. Last, it flushes the folder. A CTemporaryFile guard
 * unlinks the temporary on every early return until the rename has succeeded.
 */
#include "platform/CAtomicFileWriter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "platform/CDescriptor.h"

namespace {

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
    // Called once the rename has moved the file away: the temporary name no longer exists, and
    // clearing it keeps the destructor from unlinking whatever later takes that name.
    void Release() { m_strPath.clear(); }

private:
    std::string m_strPath;
};

// "/home/u/a.conf" gives "/home/u", "/a.conf" gives "/", and a bare "a.conf" gives ".".
std::string FolderOf(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? "/" : strPath.substr(0, nSlash);
}

// Creates the folder and every missing folder above it. 0 or errno.
int CreateFolders(const std::string& strFolder)
{
    struct stat st {};
    if (::stat(strFolder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    // The search starts at 1 so a leading slash never yields an empty prefix. For "/home/u/cfg" it
    // makes "/home", then "/home/u", then the whole path on npos, and takes EEXIST as already
    // there.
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
    const std::uint64_t nUnique =
        nTicks ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ (++s_nCounter * 0x9E3779B97F4A7C15u);
    const std::size_t nSlash = strTarget.rfind('/');
    // The temporary sits beside the target, so the later rename never crosses file systems;
    // "/etc/app.conf" gives "/etc/.app.conf.tmp-" followed by the number.
    const std::string strFolder = nSlash == std::string::npos ? std::string() : strTarget.substr(0, nSlash + 1);
    const std::string strBase = nSlash == std::string::npos ? strTarget : strTarget.substr(nSlash + 1);
    return strFolder + "." + strBase + ".tmp-" + std::to_string(nUnique);
}

} // namespace

int CAtomicFileWriter::Replace(const std::string& strTarget, std::string_view strText, const struct stat* pOld)
{
    if (pOld == nullptr) {
        if (const int nError = CreateFolders(FolderOf(strTarget)); nError != 0)
            return nError;
    }
    int nFd = -1;
    std::string strTempPath;
    // A name already taken (EEXIST) is replaced by a new one; after 101 tries, or on any other
    // error, the errno is returned.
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
        // fchmod comes after fchown because a change of owner may clear the set-user-ID and
        // set-group-ID bits; the mask keeps those and the sticky bit.
        if (::fchmod(file.Get(), pOld->st_mode & 07777) != 0)
            return errno;
    }
    if (const int nError = WriteAll(file.Get(), strText); nError != 0)
        return nError;
    // Flushed and closed before the rename, so the target never names data that has not reached
    // the disk, and a late write error reported by close still aborts.
    if (::fsync(file.Get()) != 0)
        return errno;
    if (const int nError = file.Close(); nError != 0)
        return nError;
    if (const int nError = ReplaceFile(temporary.GetPath(), strTarget); nError != 0)
        return nError;
    temporary.Release();

    // The rename itself reaches the disk with the folder's entries.
    CDescriptor folder(::open(FolderOf(strTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure here is passed over: the target already holds the new text.
    if (folder.Get() >= 0)
        static_cast<void>(::fsync(folder.Get()));
    return 0;
}

int CAtomicFileWriter::WriteFully(int nFd, std::string_view strText)
{
    // Loops because write may take only part of the text; on EINTR it retries with the same
    // remainder.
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

int CAtomicFileWriter::Rename(const std::string& strFrom, const std::string& strTo)
{
    return ::rename(strFrom.c_str(), strTo.c_str()) == 0 ? 0 : errno;
}
