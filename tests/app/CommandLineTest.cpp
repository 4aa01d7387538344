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

// A switch is a whole argument, written with "-" and in the name's own case;
// every other argument is part of the folder and reaches it unchanged.
TEST(CommandLineTest, FindAndRemoveSwitchTakesOnlyAWholeArgument)
{
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        const char* pszName;
        BOOL bFound;
        Args after;
    } cases[] = {
        {{"-Automation"}, "Automation", true, {}},
        {{"-Automation", "/tmp/x"}, "Automation", true, {"/tmp/x"}},
        {{"/tmp/x", "-Automation"}, "Automation", true, {"/tmp/x"}},
        {{"/tmp/my", "-Embedding", "cad"}, "Embedding", true, {"/tmp/my", "cad"}},
        // Inside a folder name, a "-" is the folder's.
        {{"/data/proj-Automation"}, "Automation", false, {"/data/proj-Automation"}},
        {{"/data/-Automation/x"}, "Automation", false, {"/data/-Automation/x"}},
        {{"/home/ann/x-Embedding"}, "Embedding", false, {"/home/ann/x-Embedding"}},
        {{"/data/-Automation"}, "Automation", false, {"/data/-Automation"}},
        // A folder with blanks is one argument: a switch-like word in it stays.
        {{"my -Automation folder"}, "Automation", false, {"my -Automation folder"}},
        {{"-Automation "}, "Automation", false, {"-Automation "}},
        {{" -Automation"}, "Automation", false, {" -Automation"}},
        // The whole name and nothing more.
        {{"-Embeddingfoo"}, "Embedding", false, {"-Embeddingfoo"}},
        {{"-Automatio"}, "Automation", false, {"-Automatio"}},
        {{"--Automation"}, "Automation", false, {"--Automation"}},
        {{"-"}, "Automation", false, {"-"}},
        {{""}, "Automation", false, {""}},
        {{}, "Automation", false, {}},
        // Case-sensitive, and "/" is not a switch character.
        {{"-embedding"}, "Embedding", false, {"-embedding"}},
        {{"-EMBEDDING"}, "Embedding", false, {"-EMBEDDING"}},
        {{"/Embedding"}, "Embedding", false, {"/Embedding"}},
        {{"-Embedding"}, "Automation", false, {"-Embedding"}},
        // The first occurrence only.
        {{"-Automation", "-Automation"}, "Automation", true, {"-Automation"}},
        {{"a", "-Automation", "b", "-Automation"}, "Automation", true, {"a", "b", "-Automation"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + JoinArguments(c.args) + "' for " + c.pszName);
        Args args = c.args;
        EXPECT_EQ(FindAndRemoveSwitch(args, c.pszName), c.bFound);
        EXPECT_EQ(args, c.after);
    }
}
