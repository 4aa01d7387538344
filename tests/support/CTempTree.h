// A real temporary folder for tests, removed with everything in it at the end.
// Paths given to its helpers are relative to the folder; names are bytes.
#pragma once

#include <set>
#include <string>

#include "platform/Types.h"

class CTempTree final {
public:
    CTempTree();
    ~CTempTree();
    CTempTree(const CTempTree&) = delete;
    CTempTree& operator=(const CTempTree&) = delete;

    const std::string& Root() const { return m_strRoot; }
    std::string Path(const std::string& strRelative) const { return m_strRoot + "/" + strRelative; }

    // Creates a file (and missing parent folders) with the given last-write
    // time in seconds and permission bits.
    void File(const std::string& strRelative, CTime mtime = 1'600'000'000, unsigned nMode = 0644) const;
    void Dir(const std::string& strRelative) const;
    // The link's own last-write time is set, never its target's.
    void Symlink(const std::string& strTarget, const std::string& strRelative, CTime mtime = 1'600'000'000) const;

    bool Exists(const std::string& strRelative) const;
    // Every entry below the root, relative, folders with a trailing "/";
    // symbolic links are listed, never followed.
    std::set<std::string> List() const;

private:
    std::string m_strRoot;
};
