/*
 * Parses the text of a help contents file line by line into a title and a list of levelled
 * entries, and stores them in the members only once every line has passed. Any refused line goes
 * through Fail, which empties the results and records the line number. Load reads the file with
 * ReadRegularFile and hands the text to Parse, and GetContentsPathFor derives the contents path
 * from the help file's path.
 */
#include "platform/CHelpContents.h"

#include "platform/BoundedRead.h"

namespace {

BOOL IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

BOOL IsDigits(std::string_view str)
{
    if (str.empty())
        return false;
    for (const char c : str) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace

// Empties the title and entries so that a refused text leaves nothing behind, and returns false so
// that callers can return its result directly.
BOOL CHelpContents::Fail(std::size_t nLine, const std::string& strWhy)
{
    m_strTitle.clear();
    m_entries.clear();
    m_strError = "line " + std::to_string(nLine) + ": " + strWhy;
    return false;
}

BOOL CHelpContents::Parse(std::string_view strText)
{
    m_strTitle.clear();
    m_entries.clear();
    m_strError.clear();
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (strText.starts_with(kBom))
        strText.remove_prefix(kBom.size());

    constexpr std::string_view kTitle = ":Title ";
    std::string strTitle;
    std::vector<HelpContentsEntry> entries;
    int nPrevLevel = 0;
    std::size_t nLine = 0;
    // The nLine == 0 test makes an empty text run one pass, so it fails as a missing title line
    // instead of succeeding with nothing.
    while (!strText.empty() || nLine == 0) {
        ++nLine;
        const std::size_t nEnd = strText.find('\n');
        std::string_view strLine = strText.substr(0, nEnd);
        // A last line without a newline takes the rest of the text. A trailing newline leaves the
        // text empty, so no extra blank line is read.
        strText.remove_prefix(nEnd == std::string_view::npos ? strText.size() : nEnd + 1);
        if (strLine.ends_with('\r'))
            strLine.remove_suffix(1);

        if (nLine == 1) {
            // A line of only ":Title ", or one whose title starts with a blank, is refused.
            if (!strLine.starts_with(kTitle) || strLine.size() == kTitle.size() || IsBlank(strLine[kTitle.size()]))
                return Fail(nLine, "the first line must be \":Title <title>\"");
            strTitle = strLine.substr(kTitle.size());
            continue;
        }
        if (strLine.find_first_not_of(" \t") == std::string_view::npos || strLine.starts_with(';'))
            continue;

        // "<level> <title>=<anchor>": the title may itself hold "=", so the
        // anchor is what follows the last one.
        const std::size_t nEquals = strLine.rfind('=');
        // The check nEquals > 2 keeps the title at least one byte long. With "2 Intro=40", nEquals
        // is 7, the title is substr(2, 5) = "Intro" and the anchor is "40".
        if (strLine.size() < 3 || strLine[0] < '1' || strLine[0] > '3' || strLine[1] != ' ' || IsBlank(strLine[2])
            || nEquals == std::string_view::npos || nEquals <= 2)
            return Fail(nLine, "not \"<level> <title>=<anchor>\" with a level of 1 to 3");
        const std::string_view strAnchor = strLine.substr(nEquals + 1);
        // An empty anchor, as in "1 Intro=", fails here because IsDigits refuses an empty string.
        if (!IsDigits(strAnchor))
            return Fail(nLine, "the anchor \"" + std::string(strAnchor) + "\" is not a decimal number");
        const int nLevel = strLine[0] - '0';
        // nPrevLevel starts at 0, so the first entry must be at level 1. Going back up any number
        // of levels is allowed.
        if (nLevel > nPrevLevel + 1)
            return Fail(nLine, "level " + std::to_string(nLevel) + " follows level " + std::to_string(nPrevLevel));
        nPrevLevel = nLevel;
        entries.push_back({nLevel, std::string(strLine.substr(2, nEquals - 2)), std::string(strAnchor)});
    }
    m_strTitle = std::move(strTitle);
    m_entries = std::move(entries);
    return true;
}

BOOL CHelpContents::Load(const std::string& strPath, std::size_t nLimit)
{
    std::string strText;
    if (ReadRegularFile(strPath, nLimit, strText) != 0) {
        m_strTitle.clear();
        m_entries.clear();
        m_strError = strPath + ": cannot be read";
        return false;
    }
    return Parse(strText);
}

std::string CHelpContents::GetContentsPathFor(const std::string& strHelpFile)
{
    const std::size_t nSlash = strHelpFile.rfind('/');
    const std::size_t nDot = strHelpFile.rfind('.');
    // A dot before the last slash belongs to a directory name, so "/opt/v.d/readme" gives
    // "/opt/v.d/readme.cnt".
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return strHelpFile + ".cnt";
    return strHelpFile.substr(0, nDot + 1) + "cnt";
}
