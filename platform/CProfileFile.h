// One INI settings file, read and written key by key with the rules of a
// private profile service. The rules on the text (names ignoring case,
// trimming, quotes, where a new key goes) are CProfileText's; this class
// reads the file for each call and hands every write to CAtomicFileWriter.
// - Reading never fails: a missing file, a missing section or key, or a file
//   that cannot be read gives the default. ReadProfileSection is the one
//   read that tells an unreadable file from an empty one.
// - A write changes its own key and nothing else: every other byte of the
//   file, comments and unreadable lines included, is kept. A value reads
//   back exactly as written (IsStorableValue).
// - A write replaces the file atomically: a failure or a crash at any step
//   leaves the old file as it was, and the file keeps its permission bits.
//   A file whose owner write bit is clear counts as read-only and is never
//   written, whoever runs the program.
// - Reading follows a symbolic link in the file's place. Writing and the
//   read-only attribute never act through one, nor on anything that is not
//   a regular file (a FIFO, a folder): such a file cannot be written, and it
//   and whatever it points to are left as they are. Missing folders on the
//   way to the file are created on writing.
// - A file larger than kMaxFileSize is neither read nor written (EFBIG): it
//   is no settings file this program wrote, and read whole it could take
//   all memory (a sparse file costs its writer nothing).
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

#include "platform/CAtomicFileWriter.h"
#include "platform/CProfileText.h"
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
    // empty one, and a value cut at the reader's limit from a whole one: 0
    // (also when there is no file, which has no keys), or the errno why the
    // file that is there cannot be read (EISDIR for a folder, EINVAL for
    // another kind of file that is not a regular one, EFBIG for one over
    // kMaxFileSize, ELOOP, EACCES, ...),
    // with entries left empty.
    int ReadProfileSection(std::string_view strSection, std::vector<CProfileEntry>& entries) const;

    // A value that a write stores and a read gives back exactly: no line
    // break or NUL, at most kMaxValueLength characters.
    static BOOL IsStorableValue(std::string_view strValue) { return CProfileText::IsStorableValue(strValue); }

    // A value read as GetProfileInt reads it; nDefault for an empty value.
    static int ParseProfileInt(std::string_view strValue, int nDefault);

    // Sets the key to the value. FALSE, with the file unchanged, when the
    // write cannot be done: the file is read-only, is a symbolic link or
    // another file that is not a regular one, or cannot be read, its folder is not writable or cannot be created, the
    // disk refuses the new file; or when the text would not read back as
    // this one key: an empty name, a line break or NUL byte anywhere, "]" in
    // the section name, "=" in the key name or a key starting with ";" or
    // "[". A value with blanks or matching quotes at its ends is written in
    // quotes, so that it reads back as given.
    BOOL WriteProfileString(std::string_view strSection, std::string_view strKey, std::string_view strValue);
    // The value as signed decimal text.
    BOOL WriteProfileInt(std::string_view strSection, std::string_view strKey, int nValue);

    // Several keys of one section in one replacement of the file, in order,
    // each as WriteProfileString would write it: a crash leaves either all of
    // them or none. A key that could not be written alone (see above) is
    // left out and the others still go. TRUE when every key was written.
    // The file is read and parsed once for the whole batch.
    BOOL WriteProfileStrings(std::string_view strSection, const CKeyValues& keyValues);

    // The read-only attribute is the owner write bit: clear = read-only.
    // Sets (bSet) or clears it and writes the mode back, also when nothing
    // changed. Does nothing when there is no regular file by that name (no
    // file yet, a symbolic link, a FIFO, a folder), nor to one over
    // kMaxFileSize, which is no file of ours. A failure to write the
    // mode throws a CFileException with the cause of the errno and no file
    // name.
    void SetProfileReadOnly(BOOL bSet);

    static constexpr std::size_t kMaxValueLength = CProfileText::kMaxValueLength;
    // Far above any list of folders a person keeps (a million rows of 60
    // characters), far below what would strain the machine.
    static constexpr std::size_t kMaxFileSize = 64 * 1024 * 1024;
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
    // Writes all of strText to the open temporary file nFd.
    virtual int WriteAll(int nFd, std::string_view strText);
    // Renames the finished temporary file over the settings file.
    virtual int ReplaceFile(const std::string& strFrom, const std::string& strTo);
    // Sets the mode of the file open as nFd (an O_PATH descriptor).
    virtual int ChangeMode(int nFd, mode_t nMode);

private:
    // The replacement of the file, with its failing steps routed through the
    // overridable ones above.
    class CWriter final : public CAtomicFileWriter {
    public:
        explicit CWriter(CProfileFile& owner) : m_owner(owner) {}

    protected:
        int WriteAll(int nFd, std::string_view strText) override { return m_owner.WriteAll(nFd, strText); }
        int ReplaceFile(const std::string& strFrom, const std::string& strTo) override
        {
            return m_owner.ReplaceFile(strFrom, strTo);
        }

    private:
        CProfileFile& m_owner;
    };

    std::string m_strPath;
};
