// One snapshot of a folder's entries, taken once and shared by every search of
// that folder during a purge step, together with the open descriptor through
// which its entries are examined and removed.
//
// Entries are sorted by the bytes of their names, so all names that begin
// with the same text are neighbours. An entry removed through the listing is
// marked and no longer found; entries created after the snapshot are not seen.
//
// A folder that is missing, not readable or not a folder (ENOENT, EACCES,
// EPERM, ENOTDIR, ELOOP) lists as empty, or as what was read before reading
// failed: there is nothing there to purge. Any other failure to open or read
// it (EMFILE, ENOMEM, EIO, ...) throws a CFileException with that errno, so
// no entry of a folder seen only in part is ever acted on. A folder of 2^32
// entries or more, which the purge's indices cannot address, throws one with
// EOVERFLOW.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CFileSystem.h"
#include "platform/CFolderHandle.h"
#include "platform/Types.h"

class CFolderListing final {
public:
    // An entry as the file system listed it: the listing keeps the vector
    // ReadFolder filled, so a big folder is never held twice while it is
    // read. What the purge learns about an entry later sits beside it.
    using CEntry = CDirEntry;

    // A location folder, opened once: whoever judges whether it may be
    // purged judges this descriptor, and its listing reads the same one, so
    // no swap of the name in between can change which folder is purged.
    struct CLocationHandle {
        CFolderHandle handle; // closed when the open failed
        int nError = 0;       // the open's errno; 0 when handle is open
    };

    // Opens a location by its path. Only an absolute path is opened: a
    // relative one would depend on the working directory, so it is treated
    // as missing (ENOENT). The last component may be a symbolic link; the
    // user named it.
    static CLocationHandle OpenLocation(CFileSystem& fs, const std::string& strPath);

    // Lists the folder that location holds, opened from strPath; strPath is
    // the text the listing's paths begin with. A location that could not be
    // opened lists as empty or throws, by the open's errno, as described
    // above.
    static std::shared_ptr<CFolderListing> ListLocation(CFileSystem& fs, std::string strPath,
                                                        CLocationHandle location);

    // Lists the subfolder strName of parent, opened through the parent's
    // descriptor without following a symbolic link. strPath is its full path.
    static std::shared_ptr<CFolderListing> ListSubFolder(const CFolderListing& parent,
                                                         const std::string& strName,
                                                         std::string strPath);

    CFileSystem& GetFileSystem() const { return m_fs; }
    const std::string& GetPath() const { return m_strPath; }
    int GetFd() const { return m_handle.Get(); }

    std::size_t GetCount() const { return m_entries.size(); }
    const CEntry& GetEntry(std::size_t i) const { return m_entries[i]; }
    BOOL IsRemoved(std::size_t i) const { return m_states[i].bRemoved; }
    void MarkRemoved(std::size_t i) { m_states[i].bRemoved = true; }
    // Valid once Examine(i) has returned 0.
    mode_t GetMode(std::size_t i) const { return m_states[i].nMode; }
    CTime GetLastWriteTime(std::size_t i) const { return m_states[i].mtime; }

    // The status of entry i (never following a symbolic link), looked up
    // once: the scan reads a version's time and the deletion pass its
    // permission bits from the same call. Returns 0 or errno.
    int Examine(std::size_t i);

    // The folder's path joined with a name: a "/" between them unless the
    // path already ends with one.
    std::string GetFilePath(std::string_view strName) const;

    // The whole snapshot, in its sorted order, removed entries included.
    std::span<const CEntry> GetEntries() const { return m_entries; }

    // The index of the first of entries (sorted as a listing keeps them)
    // whose name is not below strStemName followed by ".": every name of the
    // form "stem.*" follows from there, contiguously.
    static std::size_t LowerBoundStem(std::span<const CEntry> entries, std::string_view strStemName);

private:
    // Only ListLocation and ListSubFolder make listings; the key lets them
    // do it through std::make_shared while the constructor stays theirs.
    struct CConstructKey {
        explicit CConstructKey() = default;
    };

public:
    CFolderListing(CConstructKey, CFileSystem& fs, std::string strPath, CFolderHandle handle);

private:
    // What is known of an entry beyond its name and type.
    struct CState {
        CTime mtime = 0;
        mode_t nMode = 0;
        bool bRemoved = false;
        // Set by the first Examine; the later ones answer from here.
        bool bExamined = false;
    };

    void ReadEntries();
    void SortByName();

    CFileSystem& m_fs;
    std::string m_strPath;
    CFolderHandle m_handle;
    std::vector<CEntry> m_entries; // sorted by name bytes
    std::vector<CState> m_states;  // m_states[i] belongs to m_entries[i]
};
