// The text of an INI settings file and the rules of a private profile
// service on it, in memory: no file is opened here.
// - The text is lines of "[section]", "key=value", comments (";...") and
//   anything else. Section and key names compare ignoring ASCII letter case;
//   names and values are read with surrounding blanks (space, tab, CR, VT,
//   FF) trimmed, and a value in one pair of matching quotes ('"' or "'")
//   without them. The first matching key of the first matching section wins;
//   a section named twice is searched in text order. Any bytes may be in the
//   text; a value ends at its first NUL byte, as a C string would.
// - A write changes its own key and nothing else: every other byte of the
//   text, comments and unreadable lines included, is kept. A missing key goes
//   after the last key of the first copy of its section, a missing section to
//   the end of the text. A value is written so that it reads back exactly: a
//   value with blanks at either end, or one that itself starts and ends with
//   the same quote character, is written inside a pair of double quotes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Types.h"

// One key of a section as the readers give it.
struct CProfileEntry {
    std::string strKey;   // as spelled in the text
    std::string strValue; // cut to CProfileText::kMaxValueLength
    BOOL bCut = false;    // the value in the text is longer than that

    friend bool operator==(const CProfileEntry&, const CProfileEntry&) = default;
};

class CProfileText final {
public:
    using CKeyValues = std::vector<std::pair<std::string, std::string>>;

    // The longest value a reader takes: its buffer holds this many
    // characters and a NUL. Longer values are cut.
    static constexpr std::size_t kMaxValueLength = 4095;

    explicit CProfileText(std::string strText = {}) : m_strText(std::move(strText)) {}

    const std::string& GetText() const { return m_strText; }

    // The whole value of the key, however long; nothing when it is missing.
    std::optional<std::string_view> FindValue(std::string_view strSection, std::string_view strKey) const;

    // The keys of the section in text order, each listed as often as the
    // text lists it; where a name is listed twice the first is the one
    // FindValue reads.
    std::vector<CProfileEntry> GetSection(std::string_view strSection) const;

    // Sets the keys of one section, in order, from one pass over the text:
    // the result is the text that writing them one by one would give (a key
    // written twice keeps its last value). A key that cannot be written (see
    // IsWritableKey, IsWritableValue) is left out and the others still go; a
    // section that cannot be written takes none. Answers how many were
    // written; the text is unchanged when none was.
    std::size_t ApplyWrites(std::string_view strSection, const CKeyValues& keyValues);

    // The names a write accepts, once trimmed: not empty, no line break or
    // NUL, no "]" in a section name, no "=" in a key name and no key that
    // starts with ";" or "[". Anything else would not read back as this one
    // name.
    static BOOL IsWritableSection(std::string_view strSection);
    static BOOL IsWritableKey(std::string_view strKey);
    // A value a write accepts: no line break or NUL.
    static BOOL IsWritableValue(std::string_view strValue);
    // A value that reads back exactly as written: writable and no longer
    // than kMaxValueLength.
    static BOOL IsStorableValue(std::string_view strValue);

    // The value as it stands in the text after "=": quoted where trimming or
    // unquoting on reading would change it.
    static std::string FormatValue(std::string_view strValue);

private:
    std::string m_strText;
};
