// The contents of a help file: the text of its ".cnt" companion, read into
// the help's title and its list of entries.
//
// Contract:
// - The first line is ":Title <title>" (the title starts with a non-blank).
// - Every later line is empty, a comment starting with ";", or an entry
//   "<level> <title>=<anchor>": level 1 to 3, one space, a title that starts
//   with a non-blank, and after the title's last "=" an anchor of decimal
//   digits only. The first entry is at level 1, and no entry is more than one
//   level deeper than the one before it, so the levels always make a tree.
// - Lines may end in LF or CRLF; a UTF-8 byte order mark before the first
//   line is passed over. Titles are kept as the bytes of the text.
// - Any other line refuses the whole text: Parse() returns FALSE and
//   GetError() says "line N: ..." with N counted from 1. A refused text
//   leaves no title and no entries behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

struct HelpContentsEntry {
    int nLevel = 1;
    std::string strTitle;
    std::string strAnchor;

    friend bool operator==(const HelpContentsEntry&, const HelpContentsEntry&) = default;
};

class CHelpContents final {
public:
    // Reads the text; TRUE when every line follows the format.
    BOOL Parse(std::string_view strText);
    // Reads the file at strPath; FALSE when it cannot be read or is refused.
    // Only a regular file of at most nLimit bytes is read (ReadRegularFile):
    // a FIFO or a device in its place is refused without waiting or reading.
    BOOL Load(const std::string& strPath, std::size_t nLimit);

    const std::string& GetTitle() const { return m_strTitle; }
    const std::vector<HelpContentsEntry>& GetEntries() const { return m_entries; }
    // Why the last Parse() or Load() failed; empty after a success.
    const std::string& GetError() const { return m_strError; }

    // The contents file that goes with a help file: the help file's path up
    // to and including the last "." of its base name, then "cnt"
    // ("/opt/v/vorlund.HLP" gives "/opt/v/vorlund.cnt"); without a "." in the
    // base name ".cnt" is appended.
    static std::string GetContentsPathFor(const std::string& strHelpFile);

private:
    BOOL Fail(std::size_t nLine, const std::string& strWhy);

    std::string m_strTitle;
    std::vector<HelpContentsEntry> m_entries;
    std::string m_strError;
};
