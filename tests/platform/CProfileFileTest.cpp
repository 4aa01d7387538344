/*
 * Tests CProfileFile, a reader and writer of INI-style settings files. Sections and keys are
 * matched ignoring case and surrounding blanks, values may be quoted, integers are clamped to 32
 * bits, and values are cut at 4095 bytes. A write builds the new text beside the file and swaps it
 * in, keeping the file's mode. The read-only state is the owner write bit. Links, FIFOs, folders
 * and files over kMaxFileSize are never read as settings or written through. CSwappingProfileFile
 * and CFailingProfileFile override the virtual steps WriteAll, ReplaceFile and ChangeMode to swap
 * a link in midway or fail one step. Each test works in its own CTempTree folder.
 */
#include <cerrno>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CFileException.h"
#include "platform/CProfileFile.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Masks with 07777 so that only permission and special bits are compared, not the file type.
mode_t ModeOf(const std::string& strPath)
{
    struct stat st {};
    EXPECT_EQ(::stat(strPath.c_str(), &st), 0) << strPath;
    return st.st_mode & 07777;
}

class ProfileFileTest : public ::testing::Test {
protected:
    // Every fixture test reads and writes this one settings path in its own temporary tree.
    std::string IniPath() const { return m_tree.Path("vorlund.INI"); }
    void SetText(const std::string& strText) const { WriteAll(IniPath(), strText); }

    CTempTree m_tree;
};

TEST_F(ProfileFileTest, ReadsKeysIgnoringCaseAndBlanksAndGivesDefaultsForTheRest)
{
    // The text mixes LF and CRLF lines. It has a key before any section, a key without "=", an "="
    // without a key, a NUL inside a value, quoted values, an unbalanced quote, a second copy of
    // [LOCATIONS], and a last line without a line break.
    SetText("Path0=outside any section\n"
            "; comment\r\n"
            "  [ locations ]  \r\n"
            "\t PATH0 \t=  /srv/a b \t\r\n"
            ";Path1=/commented\n"
            "Path1\n"
            "=no name\n"
            "SubFolders0=1\n"
            "nul=ab \0cd\n"
            "quoted= \"/srv/my files \" \n"
            "single='x'\n"
            "half=\"/srv\n"
            "[Other]\n"
            "Path2=/other\n"
            "[LOCATIONS]\n"
            "Path0=/second copy of the section\n"
            "Path2=/later section\n"
            "last=no line break"s);
    // The "s" literal keeps the embedded NUL. This check confirms the NUL really reached the file
    // before the reads are tested.
    ASSERT_NE(ReadAll(IniPath()).find("ab \0cd"s), std::string::npos);
    CProfileFile profile(IniPath());
    struct Case {
        const char* pszSection;
        const char* pszKey;
        std::string strExpected;
    };
    // When a key is in both copies of the section, the first copy's value wins (Path0). A key only
    // in the later copy is still found (Path2). A value's NUL ends it, and its trailing blank is
    // trimmed.
    const std::vector<Case> cases{
        {"Locations", "Path0", "/srv/a b"},
        {"Locations", "path1", "<none>"},
        {"Locations", "Path2", "/later section"},
        {"Locations", "nul", "ab"},
        {"Locations", "quoted", "/srv/my files "},
        {"Locations", "single", "x"},
        {"Locations", "half", "\"/srv"},
        {"Locations", "last", "no line break"},
        {"Other", "path2", "/other"},
        {"Missing", "Path0", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszSection) + "/" + c.pszKey);
        EXPECT_EQ(profile.GetProfileString(c.pszSection, c.pszKey, "<none>"), c.strExpected);
    }
    EXPECT_EQ(profile.GetProfileInt("Locations", "SubFolders0", 7), 1);
    // Read in one go, values come as the getters give them.
    const CProfileFile::CKeyValues section = profile.GetProfileSection("LOCATIONS");
    // The section read returns the pairs from both copies of [LOCATIONS] in file order, duplicates
    // included: PATH0, SubFolders0, nul, quoted, single, half, Path0, Path2 and last.
    ASSERT_EQ(section.size(), 9u);
    EXPECT_EQ(section[0], (std::pair<std::string, std::string>{"PATH0", "/srv/a b"}));
    EXPECT_EQ(section[2], (std::pair<std::string, std::string>{"nul", "ab"}));
    EXPECT_EQ(section[3], (std::pair<std::string, std::string>{"quoted", "/srv/my files "}));
    EXPECT_EQ(section[6], (std::pair<std::string, std::string>{"Path0", "/second copy of the section"}));
    EXPECT_EQ(profile.GetProfileKeys("locations"),
              (std::vector<std::string>{"PATH0", "SubFolders0", "nul", "quoted", "single", "half", "Path0", "Path2",
                                        "last"}));
}

TEST_F(ProfileFileTest, IntegersAreSignedDecimalTextHeldToThirtyTwoBits)
{
    CProfileFile profile(IniPath());
    struct Case {
        const char* pszValue;
        int nExpected;
    };
    // The leading sign and digits are read, and the rest is ignored. Text without digits reads 0,
    // while an empty or all-blank value gives the default. Out-of-range numbers clamp to INT_MAX
    // or INT_MIN.
    const std::vector<Case> cases{
        {"42", 42},           {"-5", -5},          {"+7", 7},
        {"12abc", 12},        {"abc", 0},          {"-", 0},
        {"", -99},            {"   ", -99},        {"2000000000", 2000000000},
        {"2147483647", INT_MAX}, {"99999999999", INT_MAX}, {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszValue);
        // The same profile object reads the new text after every rewrite, so no earlier read is
        // kept in its place.
        SetText(std::string("[S]\nn=") + c.pszValue + "\n");
        EXPECT_EQ(profile.GetProfileInt("S", "n", -99), c.nExpected);
    }
    EXPECT_EQ(profile.GetProfileInt("S", "missing", -99), -99);
}

TEST_F(ProfileFileTest, ValuesAreCutToTheReadersBuffer)
{
    const std::string strLong(5000, 'x');
    // A 100000-byte line of 0xff bytes stands before the key, and the key "after" must still be
    // found behind it.
    SetText("[S]\n" + std::string(100000, '\xff') + "\nk=" + strLong + "\nafter=1\n");
    CProfileFile profile(IniPath());
    EXPECT_EQ(profile.GetProfileString("S", "k", ""), strLong.substr(0, 4095));
    // The default is cut to 4095 bytes too, so a caller sees the same limit either way.
    EXPECT_EQ(profile.GetProfileString("S", "missing", strLong), strLong.substr(0, 4095));
    EXPECT_EQ(profile.GetProfileInt("S", "after", 0), 1);
}

TEST_F(ProfileFileTest, UnreadableFilesGiveTheDefaults)
{
    m_tree.Dir("folder.INI");
    // The explicit length 15 keeps the leading NUL byte. "[S" has no "]", so no section S exists
    // and the reads fall to the defaults.
    const std::string strGarbage("\0\xff\n[\n]\n=\n\r\r\r[S\nk", 15);
    WriteAll(m_tree.Path("garbage.INI"), strGarbage);
    ASSERT_EQ(::mkfifo(m_tree.Path("fifo.INI").c_str(), 0644), 0);
    for (const char* pszName : {"missing.INI", "folder.INI", "garbage.INI", "fifo.INI"}) {
        SCOPED_TRACE(pszName);
        CProfileFile profile(m_tree.Path(pszName));
        EXPECT_EQ(profile.GetProfileString("S", "k", "dflt"), "dflt");
        EXPECT_EQ(profile.GetProfileInt("S", "k", 3), 3);
    }
    // An empty path reads as no file and gives the default.
    EXPECT_EQ(CProfileFile("").GetProfileString("S", "k", "dflt"), "dflt");
}

// A file over the size limit (sparse: it costs its maker nothing) is not
// read whole into memory, and neither replaced nor made read-only: it is no
// file of ours.
TEST_F(ProfileFileTest, AFileOverTheSizeLimitIsNeitherReadNorReplaced)
{
    SetText("[Locations]\nCount=1\nPath0=/a\n");
    // truncate extends the file one byte past kMaxFileSize without writing any data.
    ASSERT_EQ(::truncate(IniPath().c_str(), static_cast<off_t>(CProfileFile::kMaxFileSize) + 1), 0);
    struct stat before {};
    ASSERT_EQ(::stat(IniPath().c_str(), &before), 0);

    CProfileFile profile(IniPath());
    std::vector<CProfileEntry> entries;
    // The section read answers with EFBIG and leaves the output vector empty.
    EXPECT_EQ(profile.ReadProfileSection("Locations", entries), EFBIG);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(profile.GetProfileString("Locations", "Path0", "dflt"), "dflt");
    EXPECT_FALSE(profile.WriteProfileStrings("Locations", {{"Path0", "/b"}, {"Count", "1"}}));
    // The window's save clears and sets the attribute around its write.
    EXPECT_NO_THROW(profile.SetProfileReadOnly(false));
    EXPECT_NO_THROW(profile.SetProfileReadOnly(true));

    struct stat after {};
    ASSERT_EQ(::stat(IniPath().c_str(), &after), 0);
    // An unchanged inode shows that nothing was renamed over the file. The same mode, size and
    // modification time show that it was not touched in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// What one write makes of a file: its own key changes, every other byte stays.
TEST_F(ProfileFileTest, AWriteChangesOnlyItsOwnKey)
{
    struct Case {
        const char* pszName;
        std::string strBefore;
        const char* pszSection;
        const char* pszKey;
        const char* pszValue;
        std::string strAfter;
    };
    const std::string strKeep = "; keep me\n\xfe\xff garbage \x01\n";
    // Replacing a value keeps the key's spelling, its leading blanks and the blank before "=", and
    // drops the old value's trailing blanks. [A] and [a] are one section, so the first copy that
    // holds the key takes the write. A new key goes after the section's last key, before any
    // comment or blank line of the next section. A new section goes at the end, after a line break
    // is added if one is missing. CRLF files keep CRLF, section and key names are trimmed, and a
    // value with blanks at its ends is quoted.
    const std::vector<Case> cases{
        {"replace in place", strKeep + "[Locations]\n  path0 = old  \nCount=1\n", "Locations", "Path0", "/new",
         strKeep + "[Locations]\n  path0 =/new\nCount=1\n"},
        {"first of two sections", "[A]\nk=1\n[B]\nk=2\n[a]\nk=3\n", "a", "K", "9",
         "[A]\nk=9\n[B]\nk=2\n[a]\nk=3\n"},
        {"key in a later copy of the section", "[A]\nx=1\n[B]\n[A]\nk=3\n", "A", "k", "4",
         "[A]\nx=1\n[B]\n[A]\nk=4\n"},
        {"new key after the section's last key", "[A]\nx=1\n; about B\n\n[B]\ny=2\n", "A", "z", "3",
         "[A]\nx=1\nz=3\n; about B\n\n[B]\ny=2\n"},
        {"new key in an empty section", "[A]\n[B]\n", "A", "z", "", "[A]\nz=\n[B]\n"},
        {"new section", "x=1\n", "Locations", "Count", "0", "x=1\n[Locations]\nCount=0\n"},
        {"no line break at the end", "[A]\nx=1", "A", "y", "2", "[A]\nx=1\ny=2\n"},
        {"new section, no line break at the end", "; c", "B", "y", "2", "; c\n[B]\ny=2\n"},
        {"CRLF file", "[A]\r\nx=1\r\n", "A", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
        {"CRLF replace", "[A]\r\nx=1\r\n", "A", "x", "22", "[A]\r\nx=22\r\n"},
        {"empty file", "", " S ", " k ", "v", "[S]\nk=v\n"},
        {"blanks around the value are quoted", "[S]\nk=1\n", "S", "k", " v ", "[S]\nk=\" v \"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetText(c.strBefore);
        CProfileFile profile(IniPath());
        EXPECT_TRUE(profile.WriteProfileString(c.pszSection, c.pszKey, c.pszValue));
        EXPECT_EQ(ReadAll(IniPath()), c.strAfter);
        // Reading the key back must give exactly the value written, quotes and all.
        EXPECT_EQ(profile.GetProfileString(c.pszSection, c.pszKey, "<none>"), c.pszValue);
    }
}

// Every value without a line break or NUL, up to the reader's limit, reads
// back exactly as it was written, whatever blanks or quotes it has at its ends.
TEST_F(ProfileFileTest, EveryStorableValueReadsBackExactly)
{
    // Each value tries to break the reader: blanks and quotes at its ends, "=", ";" and "[" inside
    // it. The long ones are exactly 4095 bytes, the reader's limit.
    const std::vector<std::string> values{
        "/srv/data ", " /srv/data", "\t/x\t", "x\v", "\fx", "   ", "",
        "\"x\"", "'x'", "\"\"", "''", "\"", "'", "\"x", "x\"", "\"x'", "' x '",
        "\" x \"", "\"x\" ", " 'x'", "a=b", ";x", "[x]", "=", "x ; y",
        std::string(4094, 'a') + " ", " " + std::string(4094, 'a'), "\"" + std::string(4093, 'q') + "\"",
    };
    CProfileFile profile(IniPath());
    for (const std::string& strValue : values) {
        SCOPED_TRACE("[" + strValue.substr(0, 40) + "]");
        ASSERT_TRUE(CProfileFile::IsStorableValue(strValue));
        ASSERT_TRUE(profile.WriteProfileString("S", "k", strValue));
        EXPECT_EQ(profile.GetProfileString("S", "k", "<none>"), strValue);
        // A batch write keeps "k" where it was and appends "a" and "b" in the order given.
        ASSERT_TRUE(profile.WriteProfileStrings("S", {{"a", strValue}, {"b", "after"}}));
        EXPECT_EQ(profile.GetProfileSection("S"),
                  (CProfileFile::CKeyValues{{"k", strValue}, {"a", strValue}, {"b", "after"}}));
    }
    // A line break, a CR or a NUL would end the value early on reading, and 4096 bytes exceeds the
    // 4095-byte limit.
    for (const std::string& strValue : {"a\nb"s, "a\rb"s, "a\0b"s, std::string(4096, 'a')}) {
        SCOPED_TRACE(strValue.size());
        EXPECT_FALSE(CProfileFile::IsStorableValue(strValue));
    }
}

TEST_F(ProfileFileTest, FirstWriteCreatesTheFileAndItsFolders)
{
    const std::string strPath = m_tree.Path("config/deeper/vorlund.INI");
    CProfileFile profile(strPath);
    // The first write creates both missing folders and the file, with a section holding just this
    // key.
    ASSERT_TRUE(profile.WriteProfileInt("Locations", "Count", -3));
    EXPECT_EQ(ReadAll(strPath), "[Locations]\nCount=-3\n");
    EXPECT_EQ(profile.GetProfileInt("Locations", "Count", 0), -3);
    // A folder the write creates is made with mode 0700.
    EXPECT_EQ(ModeOf(m_tree.Path("config")), 0700u);
}

TEST_F(ProfileFileTest, ReplacementKeepsPermissions)
{
    SetText("[S]\nk=1\n");
    ASSERT_EQ(::chmod(IniPath().c_str(), 0640), 0);
    CProfileFile profile(IniPath());
    // The replacement file gets the old file's mode 0640 rather than a fresh default.
    ASSERT_TRUE(profile.WriteProfileString("S", "k", "2"));
    EXPECT_EQ(ModeOf(IniPath()), 0640u);
    EXPECT_EQ(ReadAll(IniPath()), "[S]\nk=2\n");
}

// Every entry of the tree with its type, mode and, for a file, its text:
// what a save must leave exactly as it was.
std::map<std::string, std::string> Snapshot(const CTempTree& tree)
{
    std::map<std::string, std::string> entries;
    for (const std::string& strName : tree.List()) {
        const std::string strPath = tree.Path(strName);
        struct stat st {};
        EXPECT_EQ(::lstat(strPath.c_str(), &st), 0) << strName;
        std::string strState = std::to_string(st.st_mode) + " ino " + std::to_string(st.st_ino);
        if (S_ISREG(st.st_mode))
            strState += " " + ReadAll(strPath);
        entries[strName] = strState;
    }
    return entries;
}

// A settings file that is a link (to a file or to nothing), a FIFO or a
// folder cannot be saved: the write fails, the read-only attribute is left
// alone both ways, and the link, its target and their modes stay as they
// were. Nothing blocks on the FIFO.
TEST(ProfileFileOddTarget, NothingIsWrittenOrChangedThroughALinkOrAFileThatIsNotRegular)
{
    const struct {
        const char* pszName;
        std::function<void(const CTempTree&)> fnMake;
    } cases[] = {
        {"link to a file", [](const CTempTree& tree) { tree.Symlink("target.txt", "vorlund.INI"); }},
        {"link to nothing", [](const CTempTree& tree) { tree.Symlink("missing.txt", "vorlund.INI"); }},
        {"link to a read-only file", [](const CTempTree& tree) {
             // An ASSERT inside the lambda returns only from the lambda, so a failed chmod lets
             // the case go on.
             ASSERT_EQ(::chmod(tree.Path("target.txt").c_str(), 0444), 0);
             tree.Symlink("target.txt", "vorlund.INI");
         }},
        {"FIFO", [](const CTempTree& tree) { ASSERT_EQ(::mkfifo(tree.Path("vorlund.INI").c_str(), 0644), 0); }},
        {"folder", [](const CTempTree& tree) { tree.Dir("vorlund.INI"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const CTempTree tree;
        WriteAll(tree.Path("target.txt"), "[Locations]\nCount=0\n");
        ASSERT_EQ(::chmod(tree.Path("target.txt").c_str(), 0640), 0);
        c.fnMake(tree);
        const auto before = Snapshot(tree);

        CProfileFile profile(tree.Path("vorlund.INI"));
        // Changing the read-only state on such a target does not throw, and the snapshot shows it
        // changed nothing.
        EXPECT_NO_THROW(profile.SetProfileReadOnly(false));
        EXPECT_FALSE(profile.WriteProfileStrings("Locations", {{"Path0", "/a"}, {"Count", "1"}}));
        EXPECT_FALSE(profile.WriteProfileInt("Locations", "Count", 0));
        EXPECT_NO_THROW(profile.SetProfileReadOnly(true));
        EXPECT_EQ(Snapshot(tree), before);
    }
}

// Hostile: the file is swapped for a link to another file while a write is
// under way, or just before its mode changes. The link's target keeps its
// text and its mode either way.
class CSwappingProfileFile final : public CProfileFile {
public:
    enum class EWhen { write, chmod };
    CSwappingProfileFile(const CTempTree& tree, EWhen nWhen)
        : CProfileFile(tree.Path("vorlund.INI")), m_tree(tree), m_nWhen(nWhen)
    {
    }

protected:
    // The swap happens just before the new text is written, after the file has been checked.
    int WriteAll(int nFd, std::string_view strText) override
    {
        if (m_nWhen == EWhen::write)
            Swap();
        return CProfileFile::WriteAll(nFd, strText);
    }
    // The swap happens just before the mode change, after the file has been found.
    int ChangeMode(int nFd, mode_t nMode) override
    {
        if (m_nWhen == EWhen::chmod)
            Swap();
        return CProfileFile::ChangeMode(nFd, nMode);
    }

private:
    // rename replaces the settings path with the link in one step, so the path is never missing
    // between the profile's checks and its next step.
    void Swap() const
    {
        m_tree.Symlink("target.txt", "swap");
        ASSERT_EQ(::rename(m_tree.Path("swap").c_str(), m_tree.Path("vorlund.INI").c_str()), 0);
    }

    // A reference only: the tree must outlive the profile, as it does in the test that uses both.
    const CTempTree& m_tree;
    EWhen m_nWhen;
};

TEST(ProfileFileOddTarget, ALinkSwappedInMidwayIsNeverWrittenThrough)
{
    for (const auto nWhen : {CSwappingProfileFile::EWhen::write, CSwappingProfileFile::EWhen::chmod}) {
        SCOPED_TRACE(static_cast<int>(nWhen));
        const CTempTree tree;
        WriteAll(tree.Path("target.txt"), "not a settings file\n");
        ASSERT_EQ(::chmod(tree.Path("target.txt").c_str(), 0640), 0);
        WriteAll(tree.Path("vorlund.INI"), "[S]\nk=1\n");
        CSwappingProfileFile profile(tree, nWhen);
        // The write's result is not checked. The test holds only that the link's target keeps its
        // text and mode.
        if (nWhen == CSwappingProfileFile::EWhen::write)
            profile.WriteProfileString("S", "k", "2");
        else
            profile.SetProfileReadOnly(true);
        EXPECT_EQ(ReadAll(tree.Path("target.txt")), "not a settings file\n");
        EXPECT_EQ(ModeOf(tree.Path("target.txt")), 0640u);
    }
}

TEST_F(ProfileFileTest, WritesThatCannotBeDoneFailAndChangeNothing)
{
    const std::string strBefore = "[S]\nk=1\n";
    m_tree.File("plain");
    m_tree.Dir("dir.INI");
    m_tree.Symlink("missing", "dangling");
    struct Case {
        const char* pszName;
        std::string strPath;
        const char* pszSection;
        const char* pszKey;
        std::string strValue;
    };
    // The cases cover a CR, LF or NUL in the value, "=" in the key or ";" at its start, "]" in the
    // section, a key or section that trims to nothing, a parent path through a file or a dangling
    // link, a folder at the file's path, and an empty path.
    const std::vector<Case> cases{
        {"line break in the value", IniPath(), "S", "k", "a\nb"},
        {"CR in the value", IniPath(), "S", "k", "a\rb"},
        {"NUL in the value", IniPath(), "S", "k", std::string("a\0b", 3)},
        {"= in the key", IniPath(), "S", "k=x", "v"},
        {"comment key", IniPath(), "S", ";k", "v"},
        {"] in the section", IniPath(), "S]", "k", "v"},
        {"empty key", IniPath(), "S", " ", "v"},
        {"empty section", IniPath(), "", "k", "v"},
        {"folder under a file", m_tree.Path("plain/sub/vorlund.INI"), "S", "k", "v"},
        {"folder under a dangling link", m_tree.Path("dangling/sub/vorlund.INI"), "S", "k", "v"},
        {"a folder in the file's place", m_tree.Path("dir.INI"), "S", "k", "v"},
        {"no path", "", "S", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetText(strBefore);
        CProfileFile profile(c.strPath);
        EXPECT_FALSE(profile.WriteProfileString(c.pszSection, c.pszKey, c.strValue));
        EXPECT_EQ(ReadAll(IniPath()), strBefore);
    }
    // The tree holds only the entries the test made. No folder, target or temporary was created by
    // any refused write.
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"dangling", "dir.INI/", "plain", "vorlund.INI"}));
}

// The write is refused on the 0444 mode bits alone, even for a process running as root, which the
// file permissions would not stop.
TEST_F(ProfileFileTest, AReadOnlyFileIsNeverWrittenEvenByRoot)
{
    SetText("[S]\nk=1\n");
    ASSERT_EQ(::chmod(IniPath().c_str(), 0444), 0);
    CProfileFile profile(IniPath());
    EXPECT_FALSE(profile.WriteProfileString("S", "k", "2"));
    EXPECT_EQ(ReadAll(IniPath()), "[S]\nk=1\n");
    EXPECT_EQ(ModeOf(IniPath()), 0444u);
}

TEST_F(ProfileFileTest, AFolderThatIsNotWritableFailsTheWrite)
{
    // Root can create files in a 0555 folder, so the write could succeed there and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder; the owner-bit rule covers files only";
    SetText("[S]\nk=1\n");
    // Without write permission on the folder, the new text cannot be placed beside the file.
    ASSERT_EQ(::chmod(m_tree.Root().c_str(), 0555), 0);
    CProfileFile profile(IniPath());
    EXPECT_FALSE(profile.WriteProfileString("S", "k", "2"));
    ::chmod(m_tree.Root().c_str(), 0755);
    EXPECT_EQ(ReadAll(IniPath()), "[S]\nk=1\n");
}

// Fails the chosen step the way a full disk or a crash would meet it.
class CFailingProfileFile final : public CProfileFile {
public:
    enum class EStep { write, rename, chmod };
    CFailingProfileFile(std::string strPath, EStep nStep) : CProfileFile(std::move(strPath)), m_nStep(nStep) {}

protected:
    int WriteAll(int nFd, std::string_view strText) override
    {
        // Only the chosen step fails. The other steps run as they would in CProfileFile.
        if (m_nStep != EStep::write)
            return CProfileFile::WriteAll(nFd, strText);
        // Half the text reaches the temporary file, then the disk is full.
        CProfileFile::WriteAll(nFd, strText.substr(0, strText.size() / 2));
        return ENOSPC;
    }
    int ReplaceFile(const std::string& strFrom, const std::string& strTo) override
    {
        // EIO at the rename leaves a complete temporary file, which must be removed as well.
        return m_nStep == EStep::rename ? EIO : CProfileFile::ReplaceFile(strFrom, strTo);
    }
    int ChangeMode(int nFd, mode_t nMode) override
    {
        // EPERM at the mode change is what SetProfileReadOnly turns into the exception checked
        // below.
        return m_nStep == EStep::chmod ? EPERM : CProfileFile::ChangeMode(nFd, nMode);
    }

private:
    EStep m_nStep;
};

TEST_F(ProfileFileTest, AFailedReplacementLeavesTheOldFileAndNoTemporary)
{
    const std::string strBefore = "[S]\nk=1\n; the rest of the file\n";
    for (auto nStep : {CFailingProfileFile::EStep::write, CFailingProfileFile::EStep::rename}) {
        SetText(strBefore);
        CFailingProfileFile profile(IniPath(), nStep);
        EXPECT_FALSE(profile.WriteProfileString("S", "k", "2"));
        EXPECT_EQ(ReadAll(IniPath()), strBefore);
        // The only entry left is the original file, so the failed write removed its temporary.
        EXPECT_EQ(m_tree.List(), std::set<std::string>{"vorlund.INI"});
    }
}

TEST_F(ProfileFileTest, ATornTemporaryLeftByACrashIsNeverTaken)
{
    SetText("[S]\nk=1\n");
    // What a crash in the middle of an earlier write leaves beside the file.
    const std::string strTorn = m_tree.Path(".vorlund.INI.tmp-1");
    WriteAll(strTorn, "[S]\nk=torn");
    CProfileFile profile(IniPath());
    // The read takes the real file, not the torn temporary.
    EXPECT_EQ(profile.GetProfileString("S", "k", ""), "1");
    EXPECT_TRUE(profile.WriteProfileString("S", "j", "2"));
    // The write builds on the real file's text, and the torn file below keeps its bytes.
    EXPECT_EQ(ReadAll(IniPath()), "[S]\nk=1\nj=2\n");
    EXPECT_EQ(ReadAll(strTorn), "[S]\nk=torn");
}

TEST_F(ProfileFileTest, ReadOnlyAttributeIsTheOwnerWriteBit)
{
    CProfileFile profile(IniPath());
    // With no file yet, the call creates nothing and does not throw.
    profile.SetProfileReadOnly(true); // no file yet: nothing happens
    EXPECT_FALSE(fs::exists(IniPath()));

    SetText("[S]\n");
    ASSERT_EQ(::chmod(IniPath().c_str(), 0664), 0);
    profile.SetProfileReadOnly(true);
    // Only the owner write bit, 0200, is cleared: 0664 becomes 0464. Setting it again changes
    // nothing.
    EXPECT_EQ(ModeOf(IniPath()), 0464u);
    profile.SetProfileReadOnly(true);
    EXPECT_EQ(ModeOf(IniPath()), 0464u);
    EXPECT_FALSE(profile.WriteProfileString("S", "k", "1"));
    profile.SetProfileReadOnly(false);
    // Clearing read-only restores exactly the owner write bit, so the write succeeds again.
    EXPECT_EQ(ModeOf(IniPath()), 0664u);
    EXPECT_TRUE(profile.WriteProfileString("S", "k", "1"));
}

TEST_F(ProfileFileTest, AModeThatCannotBeWrittenThrowsWithoutAFileName)
{
    SetText("[S]\n");
    CFailingProfileFile profile(IniPath(), CFailingProfileFile::EStep::chmod);
    try {
        profile.SetProfileReadOnly(false);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        // A failed mode change throws accessDenied with the errno EPERM and no file name.
        EXPECT_EQ(e.m_cause, CFileException::accessDenied);
        EXPECT_EQ(e.m_lOsError, EPERM);
        EXPECT_EQ(e.m_strFileName, "");
    }
    // Without a file there is nothing to change, so nothing fails.
    CFailingProfileFile missing(m_tree.Path("missing.INI"), CFailingProfileFile::EStep::chmod);
    // The missing file never reaches the failing ChangeMode step, so nothing throws.
    EXPECT_NO_THROW(missing.SetProfileReadOnly(true));
}

TEST(CProfileFileSettingsPath, XdgConfigHomeThenHomeThenPasswd)
{
    struct Case {
        const char* pszXdg;
        const char* pszHome;
        const char* pszPasswd;
        const char* pszExpected;
    };
    // An absolute XDG_CONFIG_HOME is used with its trailing slashes dropped, and a relative one is
    // ignored. Then HOME is used, then the passwd home, each with ".config" appended. With none of
    // them the path is empty.
    const std::vector<Case> cases{
        {"/x/conf", "/home/ann", "/home/pw", "/x/conf/vorlund.INI"},
        {"/x/conf//", "", "", "/x/conf/vorlund.INI"},
        {"/", "", "", "/vorlund.INI"},
        {"", "/home/ann", "/home/pw", "/home/ann/.config/vorlund.INI"},
        {"relative/conf", "/home/ann/", "", "/home/ann/.config/vorlund.INI"},
        {"", "", "/home/pw", "/home/pw/.config/vorlund.INI"},
        {"", "/", "", "/.config/vorlund.INI"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszXdg) + " | " + c.pszHome + " | " + c.pszPasswd);
        EXPECT_EQ(CProfileFile::MakeSettingsPath(c.pszXdg, c.pszHome, c.pszPasswd), c.pszExpected);
    }
}

} // namespace
