#include "platform/CProfileText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

// A batch gives the text that writing its keys one by one gives, from one
// pass: replaced values in place, new keys in the order first written.
TEST(CProfileText, ABatchOfWritesGivesTheTextOfWritingThemOneByOne)
{
    struct Case {
        const char* pszName;
        std::string strBefore;
        CProfileText::CKeyValues writes;
        std::size_t nWritten;
        std::string strAfter;
    };
    const std::vector<Case> cases{
        {"replace and append", "[L]\nCount=1\nPath0=/old\n; tail\n[O]\nx=1\n",
         {{"Path0", "/a"}, {"SubFolders0", "1"}, {"Path1", "/b"}, {"Count", "2"}}, 4,
         "[L]\nCount=2\nPath0=/a\nSubFolders0=1\nPath1=/b\n; tail\n[O]\nx=1\n"},
        {"a key written twice keeps its last value", "[L]\nk=0\n", {{"k", "1"}, {"n", "a"}, {"K", "2"}, {"N", "b"}}, 4,
         "[L]\nk=2\nn=b\n"},
        {"new section takes every new key", "; c", {{"a", "1"}, {"b", " 2"}}, 2, "; c\n[L]\na=1\nb=\" 2\"\n"},
        {"anchor without a line break", "[L]\nx=1", {{"y", "2"}, {"z", "3"}}, 2, "[L]\nx=1\ny=2\nz=3\n"},
        {"key in a later copy, new keys in the first", "[L]\na=1\n[O]\n[l]\nb=2\n", {{"b", "9"}, {"c", "3"}}, 2,
         "[L]\na=1\nc=3\n[O]\n[l]\nb=9\n"},
        {"the first of a key listed twice", "[L]\nk=1\nk=2\n", {{"k", "3"}}, 1, "[L]\nk=3\nk=2\n"},
        {"CRLF text", "[L]\r\nx=1\r\n", {{"x", "2"}, {"y", "3"}}, 2, "[L]\r\nx=2\r\ny=3\r\n"},
        // Found by the fuzzer: a bare CR ending the text ends its line, and
        // an LF completes it before a new line, so it never turns into part
        // of the value that a later write replaces.
        {"bare CR at the end, CRLF text", "[L]\r\nx=1\r", {{"y", "3"}, {"x", "2"}}, 2,
         "[L]\r\nx=2\r\ny=3\r\n"},
        {"bare CR at the end, LF text", "[L]\nx=1\r", {{"y", "3"}, {"x", "2"}}, 2, "[L]\nx=2\r\ny=3\n"},
        {"bare CR at the end, new section", "x=1\r", {{"y", "3"}}, 1, "x=1\r\n[L]\ny=3\n"},
        {"keys that cannot be written are left out", "[L]\nk=1\n",
         {{"k", "a\nb"}, {"=", "v"}, {";c", "v"}, {"j", "ok"}, {"n", "a\0b"s}}, 1, "[L]\nk=1\nj=ok\n"},
        {"nothing written leaves the text", "[L]\nk=1\n", {{"k", "\r"}}, 0, "[L]\nk=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CProfileText text(c.strBefore);
        EXPECT_EQ(text.ApplyWrites("L", c.writes), c.nWritten);
        EXPECT_EQ(text.GetText(), c.strAfter);

        CProfileText oneByOne(c.strBefore);
        for (const auto& write : c.writes)
            oneByOne.ApplyWrites("L", {write});
        EXPECT_EQ(oneByOne.GetText(), c.strAfter);
    }
    CProfileText text("[L]\nk=1\n");
    EXPECT_EQ(text.ApplyWrites("L]", {{"k", "2"}}), 0u);
    EXPECT_EQ(text.GetText(), "[L]\nk=1\n");
}

TEST(CProfileText, ASectionTellsWhichValuesWereCutAtTheReadersLimit)
{
    const std::string strAtLimit(4095, 'a');
    const CProfileText text("[L]\nfits=" + strAtLimit + "\nquoted=\"" + strAtLimit + "\"\nlong=" + strAtLimit
                            + "b\nnul=" + strAtLimit + "\0tail"s + "\n");
    const std::vector<CProfileEntry> expected{
        {"fits", strAtLimit, false},
        {"quoted", strAtLimit, false},
        {"long", strAtLimit, true},
        {"nul", strAtLimit, false}, // a value ends at its NUL
    };
    EXPECT_EQ(text.GetSection("l"), expected);
    EXPECT_EQ(text.FindValue("L", "long")->size(), 4096u);
    EXPECT_FALSE(text.FindValue("L", "missing").has_value());
}

} // namespace
