#include "platform/CFolderListing.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>

#include "platform/CFileException.h"

namespace {

EEntryType TypeFromMode(mode_t nMode)
{
    if (S_ISREG(nMode))
        return EEntryType::file;
    if (S_ISDIR(nMode))
        return EEntryType::directory;
    if (S_ISLNK(nMode))
        return EEntryType::symlink;
    return EEntryType::other;
}

// A folder that is missing, not readable or not a folder (a link is never
// entered, so a subfolder swapped for one is not a folder either) has nothing
// to purge. Every other reason means entries may be there unseen.
BOOL IsUnlistableFolder(int nErrno)
{
    return nErrno == ENOENT || nErrno == EACCES || nErrno == EPERM || nErrno == ENOTDIR || nErrno == ELOOP;
}

CFolderHandle OpenHandle(CFileSystem& fs, int nDirFd, const char* pszName, bool bFollowLink)
{
    int nFd = -1;
    if (const int nError = fs.OpenFolder(nDirFd, pszName, bFollowLink, nFd)) {
        if (!IsUnlistableFolder(nError))
            CFileException::ThrowOsError(nError);
        return CFolderHandle();
    }
    return CFolderHandle(nFd);
}

} // namespace

CFolderListing::CFolderListing(CConstructKey, CFileSystem& fs, std::string strPath, CFolderHandle handle)
    : m_fs(fs), m_strPath(std::move(strPath)), m_handle(std::move(handle))
{
    if (m_handle.IsOpen())
        ReadEntries();
}

std::shared_ptr<CFolderListing> CFolderListing::ListLocation(CFileSystem& fs, std::string strPath)
{
    CFolderHandle handle;
    if (!strPath.empty() && strPath[0] == '/')
        handle = OpenHandle(fs, AT_FDCWD, strPath.c_str(), true);
    return std::make_shared<CFolderListing>(CConstructKey(), fs, std::move(strPath), std::move(handle));
}

std::shared_ptr<CFolderListing> CFolderListing::ListSubFolder(const CFolderListing& parent,
                                                              const std::string& strName,
                                                              std::string strPath)
{
    CFolderHandle handle;
    if (parent.m_handle.IsOpen())
        handle = OpenHandle(parent.m_fs, parent.GetFd(), strName.c_str(), false);
    return std::make_shared<CFolderListing>(CConstructKey(), parent.m_fs, std::move(strPath), std::move(handle));
}

void CFolderListing::ReadEntries()
{
    std::vector<CDirEntry> raw;
    const int nError = m_fs.ReadFolder(m_handle.Get(), raw);
    // Cut short because the folder went away or was closed to us: what was
    // read still counts. Any other failure may hide entries.
    if (nError != 0 && !IsUnlistableFolder(nError))
        CFileException::ThrowOsError(nError);
    m_entries.reserve(raw.size());
    for (CDirEntry& entry : raw) {
        CEntry listed{std::move(entry.strName), entry.nType};
        if (listed.nType == EEntryType::unknown) {
            struct stat st {};
            if (m_fs.StatEntry(m_handle.Get(), listed.strName.c_str(), st) != 0)
                continue; // gone already
            listed.nType = TypeFromMode(st.st_mode);
            listed.bExamined = true;
            listed.nMode = st.st_mode;
            listed.mtime = st.st_mtim.tv_sec;
        }
        m_entries.push_back(std::move(listed));
    }
    std::sort(m_entries.begin(), m_entries.end(),
              [](const CEntry& a, const CEntry& b) { return a.strName < b.strName; });
}

int CFolderListing::Examine(std::size_t i)
{
    CEntry& entry = m_entries[i];
    if (entry.bExamined)
        return 0;
    struct stat st {};
    if (int nError = m_fs.StatEntry(m_handle.Get(), entry.strName.c_str(), st))
        return nError;
    entry.bExamined = true;
    entry.nMode = st.st_mode;
    entry.mtime = st.st_mtim.tv_sec;
    return 0;
}

std::string CFolderListing::GetFilePath(std::string_view strName) const
{
    std::string strPath;
    strPath.reserve(m_strPath.size() + 1 + strName.size());
    strPath = m_strPath;
    if (strPath.empty() || strPath.back() != '/')
        strPath += '/';
    strPath += strName;
    return strPath;
}

std::size_t CFolderListing::LowerBoundStem(std::span<const CEntry> entries, std::string_view strStemName)
{
    // name < stem + "." without building that string: the search runs per
    // removal candidate. Bytes compare unsigned, as std::string sorts them.
    auto isBelow = [](const CEntry& entry, std::string_view strStem) {
        const std::string_view strName = entry.strName;
        const std::string_view strHead = strName.substr(0, strStem.size());
        if (const int nOrder = strHead.compare(strStem.substr(0, strHead.size())); nOrder != 0)
            return nOrder < 0;
        if (strName.size() <= strStem.size())
            return true; // a prefix of stem + "." is below it
        return static_cast<unsigned char>(strName[strStem.size()]) < static_cast<unsigned char>('.');
    };
    return static_cast<std::size_t>(std::lower_bound(entries.begin(), entries.end(), strStemName, isBelow)
                                    - entries.begin());
}
