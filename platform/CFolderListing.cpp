#include "platform/CFolderListing.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <numeric>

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

CFolderHandle OpenSubFolder(CFileSystem& fs, int nDirFd, const char* pszName)
{
    int nFd = -1;
    if (const int nError = fs.OpenFolder(nDirFd, pszName, false, nFd)) {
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

CFolderListing::CLocationHandle CFolderListing::OpenLocation(CFileSystem& fs, const std::string& strPath)
{
    CLocationHandle location;
    if (strPath.empty() || strPath[0] != '/') {
        location.nError = ENOENT;
        return location;
    }
    int nFd = -1;
    location.nError = fs.OpenFolder(AT_FDCWD, strPath.c_str(), true, nFd);
    if (location.nError == 0)
        location.handle = CFolderHandle(nFd);
    return location;
}

std::shared_ptr<CFolderListing> CFolderListing::ListLocation(CFileSystem& fs, std::string strPath,
                                                             CLocationHandle location)
{
    if (!location.handle.IsOpen() && location.nError != 0 && !IsUnlistableFolder(location.nError))
        CFileException::ThrowOsError(location.nError);
    return std::make_shared<CFolderListing>(CConstructKey(), fs, std::move(strPath), std::move(location.handle));
}

std::shared_ptr<CFolderListing> CFolderListing::ListSubFolder(const CFolderListing& parent,
                                                              const std::string& strName,
                                                              std::string strPath)
{
    CFolderHandle handle;
    if (parent.m_handle.IsOpen())
        handle = OpenSubFolder(parent.m_fs, parent.GetFd(), strName.c_str());
    return std::make_shared<CFolderListing>(CConstructKey(), parent.m_fs, std::move(strPath), std::move(handle));
}

void CFolderListing::ReadEntries()
{
    const int nError = m_fs.ReadFolder(m_handle.Get(), m_entries);
    // Cut short because the folder went away or was closed to us: what was
    // read still counts. Any other failure may hide entries.
    if (nError != 0 && !IsUnlistableFolder(nError))
        CFileException::ThrowOsError(nError);
    m_states.resize(m_entries.size());
    // Entries whose type the system did not give are looked at in the order
    // listed, and those already gone are squeezed out in place.
    std::size_t nKept = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        CEntry& entry = m_entries[i];
        CState state;
        if (entry.nType == EEntryType::unknown) {
            struct stat st {};
            if (m_fs.StatEntry(m_handle.Get(), entry.strName.c_str(), st) != 0)
                continue; // gone already
            entry.nType = TypeFromMode(st.st_mode);
            state.bExamined = true;
            state.nMode = st.st_mode;
            state.mtime = st.st_mtim.tv_sec;
        }
        if (nKept != i)
            m_entries[nKept] = std::move(entry);
        m_states[nKept] = state;
        ++nKept;
    }
    m_entries.resize(nKept);
    m_states.resize(nKept);
    SortByName();
}

void CFolderListing::SortByName()
{
    // The states follow their entries: the order is found on indices, then
    // carried out on both vectors cycle by cycle, with no second copy of
    // either.
    if (m_entries.size() > std::numeric_limits<std::uint32_t>::max())
        CFileException::ThrowOsError(EOVERFLOW);
    std::vector<std::uint32_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return m_entries[a].strName < m_entries[b].strName;
    });
    // order[i] is the index whose entry belongs at i.
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i)
            continue;
        CEntry entry = std::move(m_entries[i]);
        const CState state = m_states[i];
        std::size_t j = i;
        for (;;) {
            const std::size_t k = order[j];
            order[j] = static_cast<std::uint32_t>(j);
            if (k == i) {
                m_entries[j] = std::move(entry);
                m_states[j] = state;
                break;
            }
            m_entries[j] = std::move(m_entries[k]);
            m_states[j] = m_states[k];
            j = k;
        }
    }
}

int CFolderListing::Examine(std::size_t i)
{
    CState& state = m_states[i];
    if (state.bExamined)
        return 0;
    struct stat st {};
    if (int nError = m_fs.StatEntry(m_handle.Get(), m_entries[i].strName.c_str(), st))
        return nError;
    state.bExamined = true;
    state.nMode = st.st_mode;
    state.mtime = st.st_mtim.tv_sec;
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
