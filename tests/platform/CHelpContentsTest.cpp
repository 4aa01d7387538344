/*
 * Tests the parser and loader of help contents text: a ":Title <title>" first line, then "<level>
 * <title>=<anchor>" lines with levels 1 to 3, where blank lines and ";" comments are passed over.
 * Parse either fills the title and the ordered entries or sets an error naming the 1-based line
 * and leaves both empty. Load reads a file up to a byte limit and reports any path it cannot read.
 * GetContentsPathFor derives a contents path from a help file path. Each case works on a fresh
 * CHelpContents, apart from the refusal cases, which first fill it so the clearing shows.
 */
#include "platform/CHelpContents.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/CTempTree.h"
#include "tests/support/FifoRescue.h"
#include "tests/support/FileText.h"

namespace {

using Entries = std::vector<HelpContentsEntry>;

TEST(CHelpContents, ReadsTheTitleAndTheEntriesInOrder)
{
    // Each case pairs input text with the title and the entries, as level, title and anchor text,
    // that Parse must give.
    struct Case {
        const char* pszName;
        std::string strText;
        std::string strTitle;
        Entries entries;
    };
    // The "07" anchor shows that the anchor is kept as text, with its leading zero, even though it
    // must be decimal.
    const std::vector<Case> cases{
        {"comments and empty lines are passed over",
         ":Title Vorlund Help\n; a comment\n1 What Vorlund does=1000\n\n2 Warning=1001\n   \n1 About=131172\n",
         "Vorlund Help",
         {{1, "What Vorlund does", "1000"}, {2, "Warning", "1001"}, {1, "About", "131172"}}},
        {"title only", ":Title T", "T", {}},
        {"CRLF lines and a byte order mark", "\xEF\xBB\xBF:Title T\r\n1 A=1\r\n2 B=2\r\n3 C=3\r\n", "T",
         {{1, "A", "1"}, {2, "B", "2"}, {3, "C", "3"}}},
        {"an entry may climb back several levels", ":Title T\n1 A=1\n2 B=2\n3 C=3\n1 D=4\n", "T",
         {{1, "A", "1"}, {2, "B", "2"}, {3, "C", "3"}, {1, "D", "4"}}},
        {"the anchor follows the last '='", ":Title T\n1 a=b = c=07\n", "T", {{1, "a=b = c", "07"}}},
        {"titles keep their blanks and bytes", ":Title x y \n1 Grüße  =5\n", "x y ", {{1, "Grüße  ", "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CHelpContents contents;
        // ASSERT stops the case once a parse fails, so the comparisons below never run on a failed
        // result, and it prints the parser's own message.
        ASSERT_TRUE(contents.Parse(c.strText)) << contents.GetError();
        EXPECT_EQ(contents.GetTitle(), c.strTitle);
        EXPECT_EQ(contents.GetEntries(), c.entries);
        // A successful parse leaves no error behind, even though GetError is read after every
        // call.
        EXPECT_EQ(contents.GetError(), "");
    }
}

TEST(CHelpContents, RefusesAMalformedLineNamingItsNumber)
{
    const struct {
        std::string strText;
        const char* pszError;
    } cases[] = {
        {"", "line 1: the first line must be \":Title <title>\""},
        {"1 A=1\n", "line 1: the first line must be \":Title <title>\""},
        {":Title \n1 A=1\n", "line 1: the first line must be \":Title <title>\""},
        {":Title  \n", "line 1: the first line must be \":Title <title>\""},
        {":title T\n", "line 1: the first line must be \":Title <title>\""},
        {":Title T\n1 A=1\n4 B=2\n", "line 3: not \"<level> <title>=<anchor>\" with a level of 1 to 3"},
        {":Title T\n0 A=1\n", "line 2: not \"<level> <title>=<anchor>\" with a level of 1 to 3"},
        {":Title T\n1 A\n", "line 2: not \"<level> <title>=<anchor>\" with a level of 1 to 3"},
        {":Title T\n1A=1\n", "line 2: not \"<level> <title>=<anchor>\" with a level of 1 to 3"},
        {":Title T\n1  A=1\n", "line 2: not \"<level> <title>=<anchor>\" with a level of 1 to 3"},
        {":Title T\n1 =1\n", "line 2: not \"<level> <title>=<anchor>\" with a level of 1 to 3"},
        {":Title T\n 1 A=1\n", "line 2: not \"<level> <title>=<anchor>\" with a level of 1 to 3"},
        {":Title T\n1 A=\n", "line 2: the anchor \"\" is not a decimal number"},
        {":Title T\n1 A=12a\n", "line 2: the anchor \"12a\" is not a decimal number"},
        {":Title T\n1 A=-1\n", "line 2: the anchor \"-1\" is not a decimal number"},
        {":Title T\n\n; c\n2 A=1\n", "line 4: level 2 follows level 0"},
        {":Title T\r\n1 A=1\r\n3 B=2\r\n", "line 3: level 3 follows level 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strText);
        CHelpContents contents;
        // Loading "Old" first lets the checks below show that a refused parse clears earlier
        // results instead of keeping them.
        ASSERT_TRUE(contents.Parse(":Title Old\n1 Old=1\n"));
        EXPECT_FALSE(contents.Parse(c.strText));
        EXPECT_EQ(contents.GetError(), c.pszError);
        // Nothing of the refused text, nor of the text before it, is left.
        EXPECT_EQ(contents.GetTitle(), "");
        EXPECT_TRUE(contents.GetEntries().empty());
    }
}

TEST(CHelpContents, LoadsAFileAndRefusesWhatCannotBeRead)
{
    CTempTree tree;
    tree.File("help/v.cnt");
    tree.Dir("help/folder.cnt");
    // This text is 15 bytes, more than the limit of 12 passed to Load, so even a readable file is
    // refused with the same message when it is too long.
    WriteAll(tree.Path("help/long.cnt"), ":Title T\n1 A=1\n");
    // Opening a FIFO for reading blocks until a writer arrives, so the wrapper at the Load call
    // expects each Load to return even though this FIFO never gets a writer.
    ASSERT_EQ(::mkfifo(tree.Path("help/fifo.cnt").c_str(), 0644), 0);
    const std::string strFifo = tree.Path("help/fifo.cnt");
    CHelpContents contents;
    for (const std::string& strPath : {tree.Path("help/missing.cnt"), tree.Path("help/folder.cnt"), strFifo,
                                       tree.Path("help/long.cnt")}) {
        SCOPED_TRACE(strPath);
        // bLoaded starts true, so the EXPECT_FALSE below holds only if Load really ran and
        // returned false.
        BOOL bLoaded = true;
        EXPECT_TRUE(ReturnsWithoutAWriter(strFifo, [&] { bLoaded = contents.Load(strPath, 12); }));
        EXPECT_FALSE(bLoaded);
        EXPECT_EQ(contents.GetError(), strPath + ": cannot be read");
    }
    // The program's own contents file reads.
    ASSERT_TRUE(contents.Load(VORLUND_RES_DIR "/vorlund.cnt", 1 << 20)) << contents.GetError();
    EXPECT_EQ(contents.GetTitle(), "Vorlund Help");
    ASSERT_FALSE(contents.GetEntries().empty());
    EXPECT_EQ(contents.GetEntries().front(), (HelpContentsEntry{1, "What Vorlund does", "1000"}));
}

// Only the last extension after the last slash is replaced: "a.b" is a folder, so "help" gains
// ".cnt", and a trailing "." counts as an empty extension, so "v." becomes "v.cnt".
TEST(CHelpContents, TheContentsFileSitsBesideTheHelpFile)
{
    const struct {
        const char* pszHelp;
        const char* pszContents;
    } cases[] = {
        {"/opt/v/vorlund.HLP", "/opt/v/vorlund.cnt"},
        {"/tmp/a.b/help.x.HLP", "/tmp/a.b/help.x.cnt"},
        {"/tmp/a.b/help", "/tmp/a.b/help.cnt"},
        {"help", "help.cnt"},
        {"v.", "v.cnt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CHelpContents::GetContentsPathFor(c.pszHelp), c.pszContents) << c.pszHelp;
}

} // namespace
