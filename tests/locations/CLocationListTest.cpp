#include "locations/CLocationList.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "locations/CMyCheckListBox.h"
#include "platform/CFileException.h"
#include "platform/CProfileFile.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

// Rows in failure messages as text, not bytes.
static void PrintTo(const LocationEntry& row, std::ostream* pOut)
{
    *pOut << "{\"" << row.strPath.substr(0, 60) << (row.strPath.size() > 60 ? "...\"" : "\"") << ", " << row.nCheck
          << "}";
}

namespace {

using Rows = std::vector<LocationEntry>;
using Buttons = std::pair<BOOL, BOOL>; // "&Purge", "&Remove"

bool IsReadOnly(const std::string& strPath)
{
    struct stat st {};
    EXPECT_EQ(::stat(strPath.c_str(), &st), 0) << strPath;
    return (st.st_mode & S_IWUSR) == 0;
}

// The list as the main dialog holds it, with the buttons it mirrors.
class LocationListTest : public ::testing::Test {
protected:
    LocationListTest() : m_box(CLocationList::kListStyle), m_list(m_box)
    {
        m_list.SetButtonListener([this](BOOL bPurge, BOOL bRemove) { m_buttons.emplace_back(bPurge, bRemove); });
    }

    void Add(const Rows& rows)
    {
        for (const LocationEntry& row : rows)
            m_list.AddLocation(row.strPath, row.nCheck);
    }

    std::string IniPath() const { return m_tree.Path("vorlund.INI"); }

    CTempTree m_tree;
    CMyCheckListBox m_box;
    CLocationList m_list;
    std::vector<Buttons> m_buttons; // every run of the enabling rule
};

TEST_F(LocationListTest, AddingKeepsRowsSortedAndUniqueIgnoringCase)
{
    EXPECT_FALSE(m_list.IsPurgeEnabled());
    EXPECT_FALSE(m_list.IsRemoveEnabled());

    Add({{"C:\\Data", 1}, {"b", 0}, {"A", 2}});
    m_list.AddLocation("c:\\DATA", 0); // listed already: nothing added, buttons re-evaluated
    m_list.AddLocation("C:\\Data\\", 0);
    EXPECT_EQ(m_list.GetRows(), (Rows{{"A", 2}, {"b", 0}, {"C:\\Data", 1}, {"C:\\Data\\", 0}}));
    EXPECT_EQ(m_buttons, std::vector<Buttons>(5, Buttons{true, false}));
    // Every row got its own check record, also those added with state 0.
    EXPECT_EQ(m_box.GetRecordCount(), 4);

    m_list.AddLocation("", 1);
    EXPECT_EQ(m_list.GetRows().size(), 4u);
    EXPECT_EQ(m_buttons.size(), 5u) << "empty text must not even re-evaluate the buttons";
}

TEST_F(LocationListTest, RemoveDeletesExactlyTheSelectedRows)
{
    Add({{"/e", 0}, {"/d", 1}, {"/c", 2}, {"/b", 1}, {"/a", 0}});
    m_box.SetSel(1);
    m_box.SetSel(3);
    m_list.OnSelchangeLocations();
    EXPECT_EQ(m_buttons.back(), (Buttons{true, true}));

    m_list.OnRemove();
    EXPECT_EQ(m_list.GetRows(), (Rows{{"/a", 0}, {"/c", 2}, {"/e", 0}}));
    EXPECT_EQ(m_buttons.back(), (Buttons{true, false}));
    EXPECT_EQ(m_box.GetRecordCount(), 3);

    // Without a selection nothing goes, but the rule still runs.
    const std::size_t nRuns = m_buttons.size();
    m_list.OnRemove();
    EXPECT_EQ(m_list.GetRows().size(), 3u);
    EXPECT_EQ(m_buttons.size(), nRuns + 1);

    m_box.SetSel(-1, true);
    m_list.OnRemove();
    EXPECT_EQ(m_list.GetRows(), Rows{});
    EXPECT_EQ(m_buttons.back(), (Buttons{false, false}));
    EXPECT_FALSE(m_list.IsPurgeEnabled());
}

TEST_F(LocationListTest, SaveWritesRowsInListOrderThenCountAndLeavesTheFileReadOnly)
{
    Add({{"/srv/z", 1}, {"/srv/B", 2}, {"/srv/a", 0}});
    CProfileFile profile(IniPath());
    EXPECT_TRUE(m_list.SaveLocations(profile)); // creates the file
    EXPECT_EQ(ReadAll(IniPath()), "[Locations]\n"
                                  "Path0=/srv/a\nSubFolders0=0\n"
                                  "Path1=/srv/B\nSubFolders1=2\n"
                                  "Path2=/srv/z\nSubFolders2=1\n"
                                  "Count=3\n");
    EXPECT_TRUE(IsReadOnly(IniPath()));

    CMyCheckListBox box(CLocationList::kListStyle);
    CLocationList loaded(box);
    loaded.LoadLocations(profile);
    EXPECT_EQ(loaded.GetRows(), m_list.GetRows());
    EXPECT_TRUE(loaded.IsPurgeEnabled());
    EXPECT_FALSE(loaded.IsRemoveEnabled());

    // A second save over the read-only file succeeds and leaves it read-only.
    m_list.AddLocation("/srv/c", 1);
    EXPECT_TRUE(m_list.SaveLocations(profile));
    EXPECT_EQ(profile.GetProfileString("Locations", "Path2", ""), "/srv/c");
    EXPECT_EQ(profile.GetProfileInt("Locations", "Count", 0), 4);
    EXPECT_TRUE(IsReadOnly(IniPath()));
}

TEST_F(LocationListTest, ShrinkingSavesLeaveStaleKeysThatNoLoadReads)
{
    WriteAll(IniPath(), "; my notes\n[Locations]\nCount=0\n[Other]\nx=1\n");
    CProfileFile profile(IniPath());
    Add({{"/1", 0}, {"/2", 1}, {"/3", 0}, {"/4", 1}, {"/5", 0}});
    m_list.SaveLocations(profile);

    for (int i : {4, 3, 2})
        m_box.SetSel(i);
    m_list.OnRemove();
    m_list.SaveLocations(profile);
    EXPECT_EQ(profile.GetProfileInt("Locations", "Count", -1), 2);
    EXPECT_EQ(profile.GetProfileString("Locations", "Path4", ""), "/5");
    CMyCheckListBox box2(CLocationList::kListStyle);
    CLocationList two(box2);
    two.LoadLocations(profile);
    EXPECT_EQ(two.GetRows(), (Rows{{"/1", 0}, {"/2", 1}}));

    m_box.SetSel(-1, true);
    m_list.OnRemove();
    m_list.SaveLocations(profile);
    EXPECT_EQ(profile.GetProfileInt("Locations", "Count", -1), 0);
    EXPECT_EQ(profile.GetProfileString("Locations", "Path0", ""), "/1");
    CMyCheckListBox box0(CLocationList::kListStyle);
    CLocationList none(box0);
    none.LoadLocations(profile);
    EXPECT_EQ(none.GetRows(), Rows{});
    EXPECT_FALSE(none.IsPurgeEnabled());

    const std::string strText = ReadAll(IniPath());
    EXPECT_EQ(strText.rfind("; my notes\n[Locations]\n", 0), 0u) << strText;
    EXPECT_NE(strText.find("[Other]\nx=1\n"), std::string::npos) << strText;
}

TEST_F(LocationListTest, LoadFollowsCountAndSkipsWhatIsMissing)
{
    struct Case {
        const char* pszName;
        std::string strFile;
        Rows expected;
    };
    const std::vector<Case> cases{
        {"the same folder twice keeps index 0", "[Locations]\nCount=5\nPath0=C:\\Work\nSubFolders0=1\n"
                                                "Path4=c:\\WORK\nSubFolders4=0\nPath2=D:\\x\n",
         {{"C:\\Work", 1}, {"D:\\x", 0}}},
        {"gap at Path1", "[Locations]\nCount=3\nPath0=/a\nPath2=/c\nSubFolders2=1\n", {{"/a", 0}, {"/c", 1}}},
        {"empty path skipped", "[Locations]\nCount=2\nPath0=\nSubFolders0=1\nPath1=/b\n", {{"/b", 0}}},
        {"keys at Count and above are stale", "[Locations]\nCount=2\nPath1=/b\nPath2=/c\nPath9=/z\n", {{"/b", 0}}},
        {"Count 0", "[Locations]\nCount=0\nPath0=/a\n", {}},
        {"Count negative", "[Locations]\nCount=-3\nPath0=/a\n", {}},
        {"Count missing", "[Locations]\nPath0=/a\n", {}},
        {"no section", "Count=1\nPath0=/a\n", {}},
        {"other states kept", "[Locations]\nCount=2\nPath0=/a\nSubFolders0=2\nPath1=/b\nSubFolders1=-7\n",
         {{"/a", 2}, {"/b", -7}}},
        {"file order does not matter", "[Locations]\nPath1=/B\nCount=2\nPATH0=/a\nsubfolders1=1\n",
         {{"/a", 0}, {"/B", 1}}},
        {"only the %d spelling of an index", "[Locations]\nCount=3\nPath01=/x\nPath+1=/y\nPath 1=/z\nPath2=/c\n",
         {{"/c", 0}}},
        {"a huge Count costs only the file's keys",
         "[Locations]\nCount=2000000000\nPath1999999999=/last\nPath5=/five\nSubFolders5=1\n"
         "Path2000000000=/beyond\nPath0=/first\n",
         {{"/first", 0}, {"/five", 1}, {"/last", 0}}},
        {"garbage and long lines",
         std::string("\xff\xfe\0junk\n", 8) + std::string(10000, 'q') + "\n[Locations\nCount=3\nPath0=/g\n"
             + "Path1=" + std::string(4095, 'L') + "\nPath2=\"" + std::string(4095, 'M') + "\"\n",
         {{"/g", 0}, {std::string(4095, 'L'), 0}, {std::string(4095, 'M'), 0}}},
        // Cut at the reader's limit the path would name another folder.
        {"a path longer than the limit is not loaded",
         "[Locations]\nCount=3\nPath0=/a\nPath1=/outer" + std::string(5000, '/') + "inner\nSubFolders1=1\n"
             + "Path2=" + std::string(4096, 'L') + "\nSubFolders2=1\n",
         {{"/a", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteAll(IniPath(), c.strFile);
        CMyCheckListBox box(CLocationList::kListStyle);
        CLocationList list(box);
        list.LoadLocations(CProfileFile(IniPath()));
        EXPECT_EQ(list.GetRows(), c.expected);
        EXPECT_EQ(list.IsPurgeEnabled(), !c.expected.empty());
        EXPECT_FALSE(list.IsRemoveEnabled());
    }

    m_list.LoadLocations(CProfileFile(m_tree.Path("missing.INI")));
    EXPECT_EQ(m_list.GetRows(), Rows{});
    EXPECT_TRUE(m_buttons.empty());
}

// A settings file that is there but cannot be read is an error with its
// reason, never an empty list that the next save would write over the file.
TEST_F(LocationListTest, ASettingsFileThatCannotBeReadReportsWhyAndLoadsNothing)
{
    const std::string strRows = "[Locations]\nCount=1\nPath0=/a\n";
    m_tree.Dir("folder.INI");
    ASSERT_EQ(::mkfifo(m_tree.Path("fifo.INI").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("loop2.INI", m_tree.Path("loop1.INI").c_str()), 0);
    ASSERT_EQ(::symlink("loop1.INI", m_tree.Path("loop2.INI").c_str()), 0);
    m_tree.File("plain");
    WriteAll(m_tree.Path("locked.INI"), strRows);
    ASSERT_EQ(::chmod(m_tree.Path("locked.INI").c_str(), 0), 0);
    struct Case {
        const char* pszName;
        int nExpected;
    };
    std::vector<Case> cases{
        {"folder.INI", EISDIR},
        {"fifo.INI", EINVAL},
        {"loop1.INI", ELOOP},
        {"plain/vorlund.INI", ENOTDIR},
        {"missing.INI", 0},
    };
    if (::geteuid() != 0) // root reads any file
        cases.push_back({"locked.INI", EACCES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_buttons.clear();
        EXPECT_EQ(m_list.LoadLocations(CProfileFile(m_tree.Path(c.pszName))), c.nExpected);
        EXPECT_EQ(m_list.GetRows(), Rows{});
        EXPECT_TRUE(m_buttons.empty());
    }

    // The temporary tree's clean-up cannot step over a link loop.
    ::unlink(m_tree.Path("loop1.INI").c_str());
    ::unlink(m_tree.Path("loop2.INI").c_str());

    WriteAll(IniPath(), strRows);
    EXPECT_EQ(m_list.LoadLocations(CProfileFile(IniPath())), 0);
    EXPECT_EQ(m_list.GetRows(), (Rows{{"/a", 0}}));
}

// A file whose mode cannot be changed: the chosen call to change it fails.
class CLockedProfileFile final : public CProfileFile {
public:
    CLockedProfileFile(std::string strPath, int nFailingCall) : CProfileFile(std::move(strPath)), m_nFailingCall(nFailingCall)
    {
    }

protected:
    int ChangeMode(int nFd, mode_t nMode) override
    {
        return ++m_nCalls == m_nFailingCall ? EPERM : CProfileFile::ChangeMode(nFd, nMode);
    }

private:
    int m_nFailingCall;
    int m_nCalls = 0;
};

TEST_F(LocationListTest, AnAttributeThatCannotBeChangedStopsTheSave)
{
    const std::string strBefore = "[Locations]\nCount=1\nPath0=/old\n";
    Add({{"/new", 1}});

    // Before the writes: nothing is written.
    WriteAll(IniPath(), strBefore);
    CLockedProfileFile before(IniPath(), 1);
    try {
        m_list.SaveLocations(before);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(CLocationList::GetFileErrorMessage(e), "Access to an unnamed file was denied.");
    }
    EXPECT_EQ(ReadAll(IniPath()), strBefore);

    // After the writes: the keys are written, the file stays writable.
    CLockedProfileFile after(IniPath(), 2);
    EXPECT_THROW(m_list.SaveLocations(after), CFileException);
    EXPECT_EQ(after.GetProfileString("Locations", "Path0", ""), "/new");
    EXPECT_FALSE(IsReadOnly(IniPath()));
    EXPECT_EQ(m_list.GetRows(), (Rows{{"/new", 1}}));
}

// Counts the replacements of the file a save makes.
class CCountingProfileFile final : public CProfileFile {
public:
    using CProfileFile::CProfileFile;
    int m_nReplacements = 0;

protected:
    int ReplaceFile(const std::string& strFrom, const std::string& strTo) override
    {
        ++m_nReplacements;
        return CProfileFile::ReplaceFile(strFrom, strTo);
    }
};

// The whole list goes in one replacement, so a crash cannot leave new rows
// under an old "Count"; a row whose text the file cannot hold (a line break
// in a folder name, more than 4,095 characters) is left out, the rest is
// saved, and the caller is told which rows were left out, in list order.
TEST_F(LocationListTest, SaveIsOneReplacementAndNamesTheRowsTheFileCannotHold)
{
    WriteAll(IniPath(), "[Locations]\nCount=1\nPath0=/old\n");
    const std::string strLongest = "/f" + std::string(4093, 'f');
    const std::string strTooLong = "/e" + std::string(4094, 'e');
    Add({{"/a", 1}, {"/b\nc", 0}, {"/d", 2}, {strTooLong, 1}, {strLongest, 0}, {"/g\rh", 1}});
    CCountingProfileFile profile(IniPath());
    std::vector<std::string> leftOut{"stale"};
    EXPECT_TRUE(m_list.SaveLocations(profile, &leftOut));
    EXPECT_EQ(leftOut, (std::vector<std::string>{"/b\nc", strTooLong, "/g\rh"}));
    EXPECT_EQ(profile.m_nReplacements, 1);
    EXPECT_EQ(ReadAll(IniPath()), "[Locations]\nCount=3\nPath0=/a\nSubFolders0=1\n"
                                  "Path1=/d\nSubFolders1=2\nPath2=" + strLongest + "\nSubFolders2=0\n");

    CMyCheckListBox box(CLocationList::kListStyle);
    CLocationList loaded(box);
    loaded.LoadLocations(profile);
    EXPECT_EQ(loaded.GetRows(), (Rows{{"/a", 1}, {"/d", 2}, {strLongest, 0}}));

    // Nothing left out: the list comes back empty.
    EXPECT_TRUE(loaded.SaveLocations(profile, &leftOut));
    EXPECT_TRUE(leftOut.empty());
}

// The rows left out, as a message names them: one line each, nothing in
// them that breaks a line or hides a character, long ones cut in the middle
// at a character's start and with their length.
TEST(LocationListLeftOut, EachRowIsOneReadableLine)
{
    const std::string strLong = "/" + std::string(119, 'h') + std::string(200, 'm') + std::string(60, 't');
    // Two-byte characters throughout: no cut may split one.
    std::string strWide = "/";
    for (int i = 0; i < 150; ++i)
        strWide += "\xc3\xa9";
    const struct {
        std::vector<std::string> leftOut;
        std::string strExpected;
    } cases[] = {
        {{}, ""},
        {{"/b\nc"}, "/b\\nc"},
        {{"/a\rb\tc", "/e\x1b[31m\\x\x7f"}, "/a\\rb\\tc\n/e\\x1b[31m\\\\x\\x7f"},
        {{std::string(183, 'a')}, std::string(183, 'a')},
        {{strLong}, "/" + std::string(119, 'h') + "..." + std::string(60, 't') + " (380 characters)"},
        {{strWide}, "/" + [] {
             std::string s;
             for (int i = 0; i < 59; ++i)
                 s += "\xc3\xa9";
             return s;
         }() + "..." + [] {
             std::string s;
             for (int i = 0; i < 30; ++i)
                 s += "\xc3\xa9";
             return s;
         }() + " (301 characters)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strExpected);
        EXPECT_EQ(CLocationList::GetLeftOutList(c.leftOut), c.strExpected);
    }
}

// A row the file cannot hold must not let an older save's row at its index
// come back: that folder was removed by the user and would be purged again.
TEST_F(LocationListTest, ARowLeftOutOfASaveNeverBringsBackAnOlderRow)
{
    CProfileFile profile(IniPath());
    Add({{"/a", 0}, {"/b", 1}, {"/d", 0}});
    m_list.SaveLocations(profile);
    m_box.SetSel(1);
    m_list.OnRemove();
    m_list.AddLocation("/b\nc", 1); // sorts where /b was
    m_list.SaveLocations(profile);

    CMyCheckListBox box(CLocationList::kListStyle);
    CLocationList loaded(box);
    EXPECT_EQ(loaded.LoadLocations(profile), 0);
    EXPECT_EQ(loaded.GetRows(), (Rows{{"/a", 0}, {"/d", 0}}));
}

// Folder names with blanks or quotes at their ends name other folders when
// trimmed or unquoted; they come back exactly as they were added.
TEST_F(LocationListTest, AwkwardPathsComeBackExactly)
{
    const Rows rows{{"/srv/data ", 1}, {" /srv/lead", 0}, {"\t/tab\t", 2}, {"\"/q\"", 1}, {"'/s'", 0},
                    {"\"", 1},          {"/x\" ", 0},     {"/srv/data", 0}, {"'", 1}};
    Add(rows);
    CProfileFile profile(IniPath());
    m_list.SaveLocations(profile);
    CMyCheckListBox box(CLocationList::kListStyle);
    CLocationList loaded(box);
    EXPECT_EQ(loaded.LoadLocations(profile), 0);
    EXPECT_EQ(loaded.GetRows(), m_list.GetRows());
    EXPECT_EQ(loaded.GetRows().size(), rows.size());
}

TEST_F(LocationListTest, AWriteTheFileRefusesIsReportedAndChangesNothing)
{
    m_tree.File("plain");
    Add({{"/a", 1}});
    // A file where the settings folder should be: the file cannot be made.
    CProfileFile profile(m_tree.Path("plain/vorlund.INI"));
    EXPECT_FALSE(m_list.SaveLocations(profile));
    EXPECT_EQ(ReadAll(m_tree.Path("plain")), "");
    EXPECT_EQ(m_list.GetRows(), (Rows{{"/a", 1}}));
}

TEST(CLocationListMessages, FileErrorTextNamesTheFileAndCarriesItsTextId)
{
    struct Case {
        int nCause;
        const char* pszFile;
        const char* pszExpected;
        UINT nId;
    };
    const std::vector<Case> cases{
        {CFileException::accessDenied, "", "Access to an unnamed file was denied.", 1205},
        {CFileException::accessDenied, "/etc/x.INI", "Access to /etc/x.INI was denied.", 1205},
        {CFileException::fileNotFound, "", "An unnamed file could not be found.", 1202},
        {CFileException::diskFull, "f", "The disk is full; f could not be written.", 1213},
        {CFileException::none, "f", "No error occurred while accessing f.", 1200},
        {CFileException::endOfFile, "f", "The end of f was reached before all of it was read.", 1214},
        // Outside the table: the unexpected error's text and its ID.
        {99, "", "An unexpected error occurred while accessing an unnamed file.", 1201},
        {-1, "f", "An unexpected error occurred while accessing f.", 1201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszExpected);
        const CFileException e(c.nCause, 0, c.pszFile);
        EXPECT_EQ(CLocationList::GetFileErrorMessage(e), c.pszExpected);
        EXPECT_EQ(CLocationList::GetFileErrorMessageId(e), c.nId);
    }
}

} // namespace
