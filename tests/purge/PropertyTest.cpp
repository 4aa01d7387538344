// Randomized checks of the name rules against plain restatements of their
// documented contracts: the version split (purge/VersionSplit.h) and the
// "stem.*" match (platform/CFileFind.h). Fixed seed, so every run sees the
// same names; the alphabet is rich in the bytes those rules treat specially.
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/CFileFind.h"
#include "purge/VersionSplit.h"
#include "tests/support/NameRuleReference.h"

namespace {

constexpr int kCases = 5000;

struct CRefSplit {
    std::string strStem;
    UINT nVersion = 0;
    bool bVersioned = false;
};

CRefSplit RefSplit(const std::string& strName)
{
    const std::size_t nDot = reference::LastDot(strName);
    if (nDot == std::string::npos)
        return {strName, 0, false};
    const UINT nVersion = reference::ParseNumber(std::string_view(strName).substr(nDot + 1));
    return {strName.substr(0, nDot), nVersion, nVersion != 0 && nDot != 0};
}

class CNameGenerator {
public:
    explicit CNameGenerator(std::uint32_t nSeed) : m_random(nSeed) {}

    std::string Name()
    {
        static constexpr std::string_view kAlphabet = "...0123456789++--  \t\n\v**aAzZ\xff\xff";
        std::string strName;
        const std::size_t nLength = Below(14);
        for (std::size_t i = 0; i < nLength; ++i) {
            if (Below(12) == 0) {
                // Long runs of digits reach past 2^32.
                strName += '.';
                if (Below(2) == 0)
                    strName += "-";
                for (std::size_t n = 9 + Below(16); n > 0; --n)
                    strName += static_cast<char>('0' + Below(10));
            } else {
                strName += kAlphabet[Below(kAlphabet.size())];
            }
        }
        return strName;
    }

    // A stem to test against strName: mostly one the name may well match.
    std::string StemFor(const std::string& strName)
    {
        switch (Below(6)) {
        case 0:
            return Name();
        case 1:
            return strName;
        case 2: {
            // Cut before one of the dots, where a match is possible.
            std::string strStem = strName.substr(0, Below(strName.size() + 1));
            const std::size_t nDot = strStem.rfind('.');
            return nDot == std::string::npos ? strStem : strStem.substr(0, nDot);
        }
        case 3: {
            // A letter's case changed: case counts.
            std::string strStem = strName.substr(0, strName.rfind('.') == std::string::npos ? 0 : strName.rfind('.'));
            for (char& c : strStem)
                if (c == 'a' || c == 'A' || c == 'z' || c == 'Z') {
                    c ^= 0x20;
                    break;
                }
            return strStem;
        }
        default:
            return strName.substr(0, Below(strName.size() + 1));
        }
    }

    std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }
    UINT AnyUint() { return static_cast<UINT>(m_random()); }

private:
    std::mt19937 m_random;
};

TEST(NameRuleProperty, ParseVersionNumberReadsAsAtoiWithWrap)
{
    CNameGenerator gen(20240601);
    int nNegative = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string strText = gen.Name();
        const UINT nParsed = ParseVersionNumber(strText);
        ASSERT_EQ(nParsed, reference::ParseNumber(strText)) << "text '" << strText << "'";
        if (strText.find("-") != std::string::npos && nParsed > 0x80000000u)
            ++nNegative;

        // Every number survives its own decimal text, with sign and padding.
        const UINT n = gen.AnyUint();
        ASSERT_EQ(ParseVersionNumber(std::to_string(n)), n);
        std::string strPadded = " \t+";
        strPadded += std::to_string(n);
        strPadded += 'x';
        ASSERT_EQ(ParseVersionNumber(strPadded), n);
        ASSERT_EQ(ParseVersionNumber("-" + std::to_string(n)), 0u - n);
        // n + k * 2^32 reads as n.
        const std::uint64_t nBig = n + (static_cast<std::uint64_t>(gen.Below(1000) + 1) << 32);
        ASSERT_EQ(ParseVersionNumber(std::to_string(nBig)), n) << nBig;
    }
    // The generator must reach the cases the rule is about.
    EXPECT_GT(nNegative, kCases / 100);
}

TEST(NameRuleProperty, SplitVersionNameSplitsAtTheLastDot)
{
    CNameGenerator gen(7);
    int nVersioned = 0, nHidden = 0, nZero = 0, nLong = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string strName = gen.Name();
        std::string_view strStem = "unset";
        UINT nVersion = 12345;
        const BOOL bVersioned = SplitVersionName(strName, strStem, nVersion);
        const CRefSplit ref = RefSplit(strName);

        SCOPED_TRACE("name '" + strName + "'");
        ASSERT_EQ(strStem, ref.strStem);
        // The stem is a view of the name itself, not a copy.
        ASSERT_EQ(strStem.data(), strName.data());
        ASSERT_EQ(nVersion, ref.nVersion);
        ASSERT_EQ(bVersioned, ref.bVersioned);

        nVersioned += bVersioned;
        nHidden += !bVersioned && ref.nVersion != 0;
        nZero += !bVersioned && strName.find('.') != std::string::npos && ref.nVersion == 0;
        nLong += bVersioned && strName.size() - strName.rfind('.') > 11; // past 2^32
    }
    EXPECT_GT(nVersioned, kCases / 20);
    EXPECT_GT(nHidden, kCases / 200); // ".5": a number but no stem
    EXPECT_GT(nZero, kCases / 20);
    EXPECT_GT(nLong, kCases / 100);
}

TEST(NameRuleProperty, MatchesStemIsStemDotAnything)
{
    CNameGenerator gen(99);
    int nMatches = 0, nMisses = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string strName = gen.Name();
        const std::string strStem = gen.StemFor(strName);
        SCOPED_TRACE("name '" + strName + "', stem '" + strStem + "'");

        const BOOL bMatches = CFileFind::MatchesStem(strName, strStem);
        ASSERT_EQ(bMatches, reference::Matches(strName, strStem));
        (bMatches ? nMatches : nMisses)++;

        // The bare stem never matches its own pattern...
        ASSERT_FALSE(CFileFind::MatchesStem(strName, strName));
        // ...and every versioned name matches the pattern of its stem.
        std::string_view strOwnStem;
        UINT nVersion = 0;
        if (SplitVersionName(strName, strOwnStem, nVersion)) {
            ASSERT_TRUE(CFileFind::MatchesStem(strName, strOwnStem));
        }
    }
    EXPECT_GT(nMatches, kCases / 10);
    EXPECT_GT(nMisses, kCases / 10);
}

} // namespace
