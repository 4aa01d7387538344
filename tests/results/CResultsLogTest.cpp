/*
 * Checks CResultsLog: each added line ends with "\r\n", bold lines and the "ERROR: " prefix of
 * error lines get format ranges over their text only, errors are counted, and Clear empties text
 * and ranges. An observer attached with SetObserver is told of every line and every clear, and the
 * recorders log what they are told so a test can compare the whole sequence, including when the
 * log keeps only its last line.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "results/CResultsLog.h"
#include "results/CResultsLogObserver.h"

namespace {

// Records each reported line's text, and "<cleared>" for each Clear, in order.
class CRecorder final : public CResultsLogObserver {
public:
    void OnCleared(const CResultsLog&) override { m_lines.push_back("<cleared>"); }
    void OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength) override
    {
        m_lines.push_back(log.GetText().substr(nStart, nLength));
        // Only "\r\n" may follow the reported range, so the observer is called after the line
        // break is appended and sees the newest line.
        EXPECT_EQ(log.GetText().substr(nStart + nLength), "\r\n");
    }
    std::vector<std::string> m_lines;
};

} // namespace

TEST(CResultsLog, PlainAndEmptyLinesEndWithCrLf)
{
    CResultsLog log;
    log.AddResultLine("Purging /w", false);
    log.AddResultLine("", false);
    EXPECT_EQ(log.GetText(), "Purging /w\r\n\r\n");
    EXPECT_TRUE(log.GetRanges().empty());
    EXPECT_EQ(log.GetSelection(), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(CResultsLog, BoldCoversTheTextButNotTheLineBreak)
{
    CResultsLog log;
    log.AddResultLine("x", false);
    log.AddResultLine("Deleted 1 files from 2 folders.", true);
    log.AddResultLine("next", false);
    ASSERT_EQ(log.GetRanges().size(), 1u);
    // "x\r\n" fills bytes 0 to 2, so the bold line starts at 3; its 31 characters end at 34, where
    // '\r' sits, and the range's end is exclusive.
    EXPECT_EQ(log.GetRanges()[0], (CFormatRange{3, 34, CCharFormat::Bold()}));
    EXPECT_EQ(log.GetFormatAt(2), CCharFormat::Default());
    EXPECT_EQ(log.GetFormatAt(3), CCharFormat::Bold());
    EXPECT_EQ(log.GetFormatAt(33), CCharFormat::Bold());
    EXPECT_EQ(log.GetFormatAt(34), CCharFormat::Default()); // '\r'
    EXPECT_EQ(log.GetFormatAt(36), CCharFormat::Default()); // "next"
    EXPECT_EQ(log.GetSelection(), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(CResultsLog, ErrorLineHasARedBoldPrefixAndIsCounted)
{
    CResultsLog log;
    log.AddResultLine("Purging data", false);
    log.AddErrorLine("Unable to check location type.");
    EXPECT_EQ(log.GetText(), "Purging data\r\nERROR: Unable to check location type.\r\n");
    ASSERT_EQ(log.GetRanges().size(), 1u);
    // "Purging data\r\n" is 14 bytes, so the seven-byte "ERROR: " prefix spans 14 to 21 and the
    // message after it stays in the default format.
    EXPECT_EQ(log.GetRanges()[0], (CFormatRange{14, 21, CCharFormat::ErrorPrefix()}));
    EXPECT_EQ(CCharFormat::ErrorPrefix().nRgb, 0xFF0000u);
    EXPECT_EQ(log.GetFormatAt(21), CCharFormat::Default());
    EXPECT_EQ(log.m_nErrors, 1u);
    EXPECT_EQ(log.GetSelection(), (std::pair<std::size_t, std::size_t>{0, 0}));
}

TEST(CResultsLog, ClearingEmptiesTextAndRangesButNotTheErrorCount)
{
    CResultsLog log;
    CRecorder recorder;
    log.SetObserver(&recorder);
    log.AddErrorLine("x");
    log.AddResultLine("bold", true);
    log.Clear();
    EXPECT_EQ(log.GetLength(), 0u);
    EXPECT_TRUE(log.GetRanges().empty());
    EXPECT_FALSE(log.GetDefaultFormat().bBold);
    // Clear leaves the error count alone, while the positions of new ranges restart at 0.
    EXPECT_EQ(log.m_nErrors, 1u);
    log.AddResultLine("Deleted 0 files from 0 folders.", true);
    EXPECT_EQ(log.GetRanges()[0].nStart, 0u);
    EXPECT_EQ(recorder.m_lines, (std::vector<std::string>{"ERROR: x", "bold", "<cleared>",
                                                          "Deleted 0 files from 0 folders."}));
}

TEST(CResultsLog, ObserverGetsLinesHoldingLineBreakBytes)
{
    CResultsLog log;
    CRecorder recorder;
    log.SetObserver(&recorder);
    log.AddResultLine("Purged 1 files for /w/a\r\nb .", false);
    // A "\r\n" inside the text is not a line break to the log: the observer gets the whole line
    // once.
    EXPECT_EQ(recorder.m_lines, (std::vector<std::string>{"Purged 1 files for /w/a\r\nb ."}));
}

TEST(CResultsLog, ErrorCountDoesNotWrapAt32Bits)
{
    CResultsLog log;
    // Starting at the largest 32-bit value, one more error reads 4294967296, so the count is kept
    // in a wider type.
    log.m_nErrors = 0xffffffff;
    log.AddErrorLine("x");
    EXPECT_EQ(std::to_string(log.m_nErrors), "4294967296");
}

// Without kept lines the observer still gets every line whole, with the
// formats of that line, and the log holds the last line only.
TEST(CResultsLog, WithoutKeptLinesEachLineReachesTheObserverThenGoes)
{
    struct CFormatRecorder final : CResultsLogObserver {
        void OnCleared(const CResultsLog&) override { m_lines.push_back("<cleared>"); }
        void OnLineAdded(const CResultsLog& log, std::size_t nStart, std::size_t nLength) override
        {
            std::string strLine = log.GetText().substr(nStart, nLength);
            // Mark bold characters with '*' and red ones with '!' after them.
            std::string strMarked;
            for (std::size_t i = 0; i < nLength; ++i) {
                const CCharFormat format = log.GetFormatAt(nStart + i);
                strMarked += strLine[i];
                // Colour is tested first, so the red and bold error prefix is marked '!' only.
                if (format.bColour)
                    strMarked += '!';
                else if (format.bBold)
                    strMarked += '*';
            }
            m_lines.push_back(strMarked);
            EXPECT_EQ(log.GetText().substr(nStart + nLength), "\r\n");
        }
        std::vector<std::string> m_lines;
    } recorder;

    CResultsLog log;
    log.SetKeepLines(false);
    log.SetObserver(&recorder);
    log.AddResultLine("ab", true);
    log.AddErrorLine("x");
    log.AddResultLine("", false);
    log.AddResultLine("cd", false);

    // "ab" is bold, the seven prefix characters are red, the message "x" and the plain lines are
    // unmarked, and the empty line is reported as an empty string.
    EXPECT_EQ(recorder.m_lines, (std::vector<std::string>{"a*b*", "E!R!R!O!R!:! !x", "", "cd"}));
    EXPECT_EQ(log.GetText(), "cd\r\n");
    // Only "cd\r\n" remains, a plain line, so no range is left, while the error count still
    // includes the dropped error line.
    EXPECT_TRUE(log.GetRanges().empty());
    EXPECT_EQ(log.m_nErrors, 1u);
}
