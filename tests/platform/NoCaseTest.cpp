#include "platform/NoCase.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

int Sign(int n)
{
    return (n > 0) - (n < 0);
}

// The fold covers exactly "A" to "Z": the letters at both edges fold, and the
// bytes just outside them ("@" before "A", "[" after "Z", and their lower-case
// neighbours "`" and "{") stay as they are, so they sort by their own codes.
TEST(NoCase, FoldsExactlyTheAsciiCapitalsAtBothEdges)
{
    struct Case {
        std::string a;
        std::string b;
        int nSign;
    };
    const std::vector<Case> cases{
        {"A", "a", 0},    {"Z", "z", 0},    {"pathZ", "PATHz", 0},
        {"@", "`", -1},   {"[", "{", -1},   {"Z", "[", 1},   {"A", "@", 1},
        {"[", "a", -1},   {"`", "A", -1},   {"z", "{", -1},  {"\xc4", "\xe4", -1},
        {"ab", "AB", 0},  {"a", "AB", -1},  {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " vs " + c.b);
        EXPECT_EQ(Sign(CompareNoCase(c.a, c.b)), c.nSign);
        EXPECT_EQ(Sign(CompareNoCase(c.b, c.a)), -c.nSign);
        EXPECT_EQ(EqualNoCase(c.a, c.b), c.nSign == 0);
        EXPECT_EQ(FoldNoCase(c.a) == FoldNoCase(c.b), c.nSign == 0);
    }
    EXPECT_EQ(FoldNoCase("@AZ[`az{"), "@az[`az{");
}

} // namespace
