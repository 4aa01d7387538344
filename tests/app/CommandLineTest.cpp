// The command-line text and the start switches taken out of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

TEST(CommandLineTest, JoinArgumentsJoinsWithSingleBlanks)
{
    const struct {
        std::vector<std::string> args;
        std::string strExpected;
    } cases[] = {
        {{}, ""},
        {{"/tmp/x"}, "/tmp/x"},
        {{"-Automation", "/tmp/x"}, "-Automation /tmp/x"},
        // One argument with blanks stays one text, its blanks as they were.
        {{"/home/ann/My  Files"}, "/home/ann/My  Files"},
        // Quotes inside an argument are its own and stay.
        {{"say \"hi\"", "b"}, "say \"hi\" b"},
        {{"", "x", ""}, " x "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strExpected);
        EXPECT_EQ(JoinArguments(c.args), c.strExpected);
    }
}

TEST(CommandLineTest, FindAndRemoveSwitchTakesOutTheFirstMatchOnly)
{
    const struct {
        std::string strText;
        const char* pszName;
        BOOL bFound;
        std::string strAfter;
    } cases[] = {
        {"-Automation", "Automation", true, ""},
        {"-Automation /tmp/x", "Automation", true, " /tmp/x"},
        {"/tmp/x -Automation", "Automation", true, "/tmp/x "},
        // Only as many bytes as the name has are compared.
        {"-Embeddingfoo bar", "Embedding", true, "foo bar"},
        {"-Embedding", "Embeddingfoo", false, "-Embedding"},
        {"-Automatio", "Automation", false, "-Automatio"},
        // Case-sensitive, and "/" is not a switch character.
        {"-embedding", "Embedding", false, "-embedding"},
        {"-EMBEDDING", "Embedding", false, "-EMBEDDING"},
        {"/Embedding", "Embedding", false, "/Embedding"},
        // Any "-" counts, inside a word or a path too.
        {"/home/ann/x-Automation", "Automation", true, "/home/ann/x"},
        {"--Automation", "Automation", true, "-"},
        {"-x -y-Automation z", "Automation", true, "-x -y z"},
        // A second occurrence stays.
        {"-Automation -Automation", "Automation", true, " -Automation"},
        {"-Embedding", "Automation", false, "-Embedding"},
        {"a - b", "Automation", false, "a - b"},
        {"-", "Automation", false, "-"},
        {"", "Automation", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.strText + "' for " + c.pszName);
        std::string strText = c.strText;
        EXPECT_EQ(FindAndRemoveSwitch(strText, c.pszName), c.bFound);
        EXPECT_EQ(strText, c.strAfter);
    }
}
