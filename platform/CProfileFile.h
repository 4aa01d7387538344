// One INI settings file, read and written key by key with the rules of a
// private profile service:
// - The file is lines of "[section]", "key=value", comments (";...") and
//   anything else. Section and key names compare ignoring ASCII letter case;
//   names and values are read with surrounding blanks (space, tab, CR, VT,
//   FF) trimmed. The first matching key of the first matching section wins;
//   a section named twice is searched in file order.
// - Reading never fails: a missing file, a missing section or key, or a file
//   that cannot be read gives the default. Any bytes may be in the file; a
//   value ends at its first NUL byte, as a C string would.
// - A write changes its own key and nothing else: every other byte of the
//   file, comments and unreadable lines included, is kept. A missing key is
//   appended to its section, a missing section to the end of the file.
// - A write replaces the file atomically: the new text goes to a temporary
//   file beside it, is flushed to the disk, and is renamed over the file,
//   which keeps its permission bits. A failure or a crash at any step leaves
//   the old file as it was. A file whose owner write bit is clear counts as
//   read-only and is never written, whoever runs the program.
// - The path is followed through a symbolic link, so a linked settings file
//   stays linked. Missing folders on the way to it are created on writing.
//
// Nothing is cached: every call reads the file afresh, so a change made by
// another program is seen at the next call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

#include "platform/Types.h"

class CProfileFile {
public:
    // An empty path names no file: reads give the defaults, writes fail.
    explicit CProfileFile(std::string strPath);
    virtual ~CProfileFile() = default;
    CProfileFile(const CProfileFile&) = delete;
    CProfileFile& operator=(const CProfileFile&) = delete;

    const std::string& GetPath() const { return m_strPath; }

    // The value read as signed decimal text: an optional sign and the digits
    // that follow it, up to the first other character ("12abc" is 12, "abc"
    // is 0), held to the range of a 32-bit integer. A missing key, or an
    // empty value, gives nDefault.
    int GetProfileInt(std::string_view strSection, std::string_view strKey, int nDefault) const;

    // The value, or strDefault when the key is missing; either is cut to
    // kMaxValueLength characters, as a reader with a buffer of
    // kMaxValueLength + 1 bytes gets it.
    std::string GetProfileString(std::string_view strSection, std::string_view strKey,
                                 std::string_view strDefault) const;

    // The names of the keys of the section, as spelled in the file, in file
    // order; a name listed twice in the file is listed twice here.
    std::vector<std::string> GetProfileKeys(std::string_view strSection) const;

    using CKeyValues = std::vector<std::pair<std::string, std::string>>;

    // The keys of the section with their values as GetProfileString reads
    // them, in file order, from one read of the file: for a reader that
    // wants many keys at once. Where a name is listed twice, the first one
    // is the one the getters above read.
    CKeyValues GetProfileSection(std::string_view strSection) const;
    // The same, for a reader that must tell a file it cannot read from an
    // empty one: 0 (also when there is no file, which has no keys), or the
    // errno why the file that is there cannot be read (EISDIR for a folder,
    // EINVAL for another kind of file that is not a regular one, ELOOP,
    // EACCES, ...), with keyValues left empty.
    int ReadProfileSection(std::string_view strSection, CKeyValues& keyValues) const;

    // A value read as GetProfileInt reads it; nDefault for an empty value.
    static int ParseProfileInt(std::string_view strValue, int nDefault);

    // Sets the key to the value. FALSE, with the file unchanged, when the
    // write cannot be done: the file is read-only, is not a regular file or
    // cannot be read, its folder is not writable or cannot be created, the
    // disk refuses the new file; or when the text would not read back as
    // this one key: an empty name, a line break or NUL byte anywhere, "]" in
    // the section name, "=" in the key name or a key starting with ";" or
    // "[". The value is written as given; blanks around it do not read back.
    BOOL WriteProfileString(std::string_view strSection, std::string_view strKey, std::string_view strValue);
    // The value as signed decimal text.
    BOOL WriteProfileInt(std::string_view strSection, std::string_view strKey, int nValue);

    // Several keys of one section in one replacement of the file, in order,
    // each as WriteProfileString would write it: a crash leaves either all of
    // them or none. A key that could not be written alone (see above) is
    // left out and the others still go. TRUE when every key was written.
    BOOL WriteProfileStrings(std::string_view strSection, const CKeyValues& keyValues);

    // The read-only attribute is the owner write bit: clear = read-only.
    // Sets (bSet) or clears it and writes the mode back, also when nothing
    // changed. Does nothing when the file's mode cannot be read (no file
    // yet). A failure to write the mode throws a CFileException with the
    // cause of the errno and no file name.
    void SetProfileReadOnly(BOOL bSet);

    static constexpr std::size_t kMaxValueLength = 4095;
    static constexpr std::string_view kSettingsFileName = "vorlund.INI";

    // The settings file of the user running the program: kSettingsFileName
    // in $XDG_CONFIG_HOME, else in ~/.config with ~ from $HOME, else from the
    // user's passwd entry. Empty when none of them is known.
    static std::string GetSettingsPath();
    // The rule itself. An empty or relative $XDG_CONFIG_HOME is ignored, as
    // is an empty home.
    static std::string MakeSettingsPath(std::string_view strXdgConfigHome, std::string_view strHome,
                                        std::string_view strPasswdHome);

protected:
    // The steps where a real disk fails, overridable so that tests can make
    // them fail on demand. Each returns 0 or an errno value.
    // Writes all of strText to the open file nFd.
    virtual int WriteAll(int nFd, std::string_view strText);
    // Renames the finished temporary file over the settings file.
    virtual int ReplaceFile(const std::string& strFrom, const std::string& strTo);
    virtual int ChangeMode(const std::string& strPath, mode_t nMode);

private:
    // The file a write acts on: the path, or the file its link points to.
    std::string ResolveTarget() const;
    // Writes strText to a new temporary file beside strTarget and renames it
    // over strTarget. pOld is the status of the file being replaced, if any.
    int ReplaceContents(const std::string& strTarget, std::string_view strText, const struct stat* pOld);

    std::string m_strPath;
};
