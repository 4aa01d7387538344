// The bus service file: where it goes, what it says, and its writing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/ServiceFile.h"
#include "tests/support/CTempTree.h"

namespace {

std::string ReadAll(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::string kName = "/dbus-1/services/Vorlund.Application.service";

} // namespace

TEST(ServiceFileTest, PathFollowsTheDataHomeRule)
{
    const struct {
        const char *pszXdg, *pszHome, *pszPasswdHome;
        std::string strExpected;
    } cases[] = {
        {"/x/data", "/home/ann", "/home/pw", "/x/data" + kName},
        {"", "/home/ann", "/home/pw", "/home/ann/.local/share" + kName},
        // A relative data home is ignored, as XDG says.
        {"x/data", "/home/ann", "", "/home/ann/.local/share" + kName},
        {"", "", "/home/pw", "/home/pw/.local/share" + kName},
        {"", "ann", "/home/pw", "/home/pw/.local/share" + kName},
        {"/x/my data", "", "", "/x/my data" + kName},
        {"", "", "", ""},
        {"rel", "rel", "rel", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszXdg) + "|" + c.pszHome + "|" + c.pszPasswdHome);
        EXPECT_EQ(MakeServiceFilePath(c.pszXdg, c.pszHome, c.pszPasswdHome), c.strExpected);
    }
}

TEST(ServiceFileTest, TextQuotesTheExecutableOnlyWhenTheBusWouldSplitIt)
{
    const std::string kHead = "[D-BUS Service]\nName=Vorlund.Application\nExec=";
    const struct {
        std::string strExe, strExec;
    } cases[] = {
        {"/opt/vorlund/vorlund", "/opt/vorlund/vorlund"},
        {"/opt/v-1.2/vorlund_x", "/opt/v-1.2/vorlund_x"},
        {"/home/ann/My Programs/vorlund", "'/home/ann/My Programs/vorlund'"},
        {"/a\tb/vorlund", "'/a\tb/vorlund'"},
        // The backslash of '\'' and any in the path come doubled: the file
        // reads "\\" as one, and "\'" as an error that loses the file.
        {"/home/ann's/vorlund", "'/home/ann'\\\\''s/vorlund'"},
        {"/a\"b/vorlund", "'/a\"b/vorlund'"},
        {"/a\\b/vorlund", "'/a\\\\b/vorlund'"},
        {"/#x/vorlund", "'/#x/vorlund'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strExe);
        EXPECT_EQ(MakeServiceFileText(c.strExe), kHead + c.strExec + " -Embedding\n");
    }
    // A line break cannot be written in the file at all.
    EXPECT_EQ(MakeServiceFileText("/a\nb/vorlund"), "");
    EXPECT_EQ(MakeServiceFileText("/a\rb/vorlund"), "");
    EXPECT_EQ(MakeServiceFileText(""), "");
}

TEST(ServiceFileTest, WritingCreatesFoldersAndReplacesTheFile)
{
    const CTempTree tree;
    const std::string strPath = tree.Path("data") + kName;
    ASSERT_TRUE(WriteServiceFile(strPath, "first\n"));
    EXPECT_EQ(ReadAll(strPath), "first\n");
    ASSERT_TRUE(WriteServiceFile(strPath, "second\n"));
    EXPECT_EQ(ReadAll(strPath), "second\n");

    // A file where a folder must go, and nothing to write or nowhere to.
    tree.File("blocked");
    EXPECT_FALSE(WriteServiceFile(tree.Path("blocked") + kName, "x\n"));
    EXPECT_FALSE(WriteServiceFile("", "x\n"));
    EXPECT_FALSE(WriteServiceFile(tree.Path("empty.service"), ""));
    EXPECT_FALSE(tree.Exists("empty.service"));
}
