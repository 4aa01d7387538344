#include "platform/CProfileText.h"

#include <algorithm>
#include <unordered_map>

#include "platform/NoCase.h"

namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kLineBreaks("\r\n\0", 3);

std::string_view Trim(std::string_view str)
{
    const std::size_t nFirst = str.find_first_not_of(kBlanks);
    if (nFirst == std::string_view::npos)
        return {};
    return str.substr(nFirst, str.find_last_not_of(kBlanks) - nFirst + 1);
}

bool HasAny(std::string_view str, std::string_view strChars)
{
    return str.find_first_of(strChars) != std::string_view::npos;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

enum class ELineKind { other, section, key };

// One line of the text. Offsets count from the start of the text.
struct CProfileLine {
    ELineKind nKind = ELineKind::other;
    std::string_view strName;    // section or key name, trimmed
    std::string_view strValue;   // a key's value, trimmed
    std::size_t nValueBegin = 0; // just after a key's "="
    std::size_t nContentEnd = 0; // before the line's "\n" or "\r\n"
    std::size_t nNext = 0;       // start of the next line
    bool bHasBreak = false;      // the line ends with "\n"
};

CProfileLine ParseLine(std::string_view strText, std::size_t nBegin)
{
    CProfileLine line;
    std::size_t nBreak = strText.find('\n', nBegin);
    line.bHasBreak = nBreak != std::string_view::npos;
    if (!line.bHasBreak)
        nBreak = strText.size();
    line.nNext = line.bHasBreak ? nBreak + 1 : nBreak;
    line.nContentEnd = (nBreak > nBegin && strText[nBreak - 1] == '\r') ? nBreak - 1 : nBreak;

    const std::string_view strContent = strText.substr(nBegin, line.nContentEnd - nBegin);
    const std::string_view strTrimmed = Trim(strContent);
    if (strTrimmed.empty() || strTrimmed[0] == ';')
        return line;
    if (strTrimmed[0] == '[') {
        std::string_view strName = strTrimmed.substr(1);
        strName = strName.substr(0, strName.find(']'));
        line.nKind = ELineKind::section;
        line.strName = Trim(strName);
        return line;
    }
    const std::size_t nEqual = strContent.find('=');
    if (nEqual == std::string_view::npos)
        return line;
    line.strName = Trim(strContent.substr(0, nEqual));
    if (line.strName.empty())
        return line;
    line.nKind = ELineKind::key;
    line.nValueBegin = nBegin + nEqual + 1;
    line.strValue = Trim(strContent.substr(nEqual + 1));
    return line;
}

// Calls fnVisit(line, bInSection) for every line; stops when it answers true.
template <typename FnVisit>
void VisitLines(std::string_view strText, std::string_view strSection, FnVisit fnVisit)
{
    bool bInSection = false;
    for (std::size_t nPos = 0; nPos < strText.size();) {
        const CProfileLine line = ParseLine(strText, nPos);
        if (line.nKind == ELineKind::section)
            bInSection = EqualNoCase(line.strName, strSection);
        if (fnVisit(line, bInSection))
            return;
        nPos = line.nNext;
    }
}

// A value written by hand in one pair of matching quotes reads without them,
// as the profile service reads it: Path0="/srv/my files".
std::string_view Unquote(std::string_view strValue)
{
    if (strValue.size() >= 2 && IsQuote(strValue.front()) && strValue.back() == strValue.front())
        return strValue.substr(1, strValue.size() - 2);
    return strValue;
}

// A key's value as the readers give it: up to its first NUL, blanks trimmed,
// one pair of matching quotes taken off.
std::string_view ValueOf(const CProfileLine& line)
{
    return Unquote(Trim(line.strValue.substr(0, line.strValue.find('\0'))));
}

// The text's own line break, judged by its first line.
std::string_view LineBreakOf(std::string_view strText)
{
    const std::size_t nBreak = strText.find('\n');
    return (nBreak != std::string_view::npos && nBreak > 0 && strText[nBreak - 1] == '\r') ? "\r\n" : "\n";
}

// Where the writes of one batch go: the key lines to change, and the new
// keys in the order they were first written.
struct CWritePlan {
    struct CSlot {
        std::optional<CProfileLine> line; // the key's line in the text, if any
        std::string strKey;               // the name as written, for a new key
        std::string strValue;             // the last value written
    };
    std::vector<CSlot> slots;             // existing keys first touched, new keys in order
    std::optional<CProfileLine> anchor;   // last key, or the header, of the first copy of the section
};

} // namespace

std::optional<std::string_view> CProfileText::FindValue(std::string_view strSection, std::string_view strKey) const
{
    strSection = Trim(strSection);
    strKey = Trim(strKey);
    std::optional<std::string_view> value;
    VisitLines(m_strText, strSection, [&](const CProfileLine& line, bool bInSection) {
        if (bInSection && line.nKind == ELineKind::key && EqualNoCase(line.strName, strKey)) {
            value = ValueOf(line);
            return true;
        }
        return false;
    });
    return value;
}

std::vector<CProfileEntry> CProfileText::GetSection(std::string_view strSection) const
{
    std::vector<CProfileEntry> entries;
    VisitLines(m_strText, Trim(strSection), [&](const CProfileLine& line, bool bInSection) {
        if (bInSection && line.nKind == ELineKind::key) {
            const std::string_view strValue = ValueOf(line);
            entries.push_back({std::string(line.strName), std::string(strValue.substr(0, kMaxValueLength)),
                               strValue.size() > kMaxValueLength});
        }
        return false;
    });
    return entries;
}

std::size_t CProfileText::ApplyWrites(std::string_view strSection, const CKeyValues& keyValues)
{
    strSection = Trim(strSection);
    if (!IsWritableSection(strSection))
        return 0;

    // The keys to write, by their fold; each maps to its slot in the plan.
    CWritePlan plan;
    std::unordered_map<std::string, std::size_t> slotOf;
    std::size_t nWritten = 0;
    for (const auto& [strName, strValue] : keyValues) {
        const std::string_view strKey = Trim(strName);
        if (!IsWritableKey(strKey) || !IsWritableValue(strValue))
            continue;
        ++nWritten;
        const auto [it, bNew] = slotOf.try_emplace(FoldNoCase(strKey), plan.slots.size());
        if (bNew)
            plan.slots.push_back({std::nullopt, std::string(strKey), {}});
        plan.slots[it->second].strValue = strValue;
    }
    if (nWritten == 0)
        return 0;

    // One pass finds the first line of every key written and the place
    // where the section takes new keys.
    bool bSectionDone = false;
    std::size_t nUnfound = plan.slots.size();
    VisitLines(m_strText, strSection, [&](const CProfileLine& line, bool bInSection) {
        if (!bInSection) {
            bSectionDone = bSectionDone || plan.anchor.has_value();
            return false;
        }
        if (line.nKind == ELineKind::key && nUnfound > 0) {
            const auto it = slotOf.find(FoldNoCase(line.strName));
            if (it != slotOf.end() && !plan.slots[it->second].line) {
                plan.slots[it->second].line = line;
                --nUnfound;
            }
        }
        if (!bSectionDone && (line.nKind == ELineKind::section || line.nKind == ELineKind::key))
            plan.anchor = line;
        return false;
    });

    // The edits in text order: a new value for each key line found, and the
    // new keys as one block after the anchor (or in a new section at the end).
    struct CEdit {
        std::size_t nBegin;
        std::size_t nEnd;
        std::string strText;
    };
    std::vector<CEdit> edits;
    const std::string_view strBreak = LineBreakOf(m_strText);
    std::string strNewKeys;
    for (const CWritePlan::CSlot& slot : plan.slots) {
        if (slot.line) {
            edits.push_back({slot.line->nValueBegin, slot.line->nContentEnd, FormatValue(slot.strValue)});
        } else {
            strNewKeys += slot.strKey;
            strNewKeys += '=';
            strNewKeys += FormatValue(slot.strValue);
            strNewKeys += strBreak;
        }
    }
    if (!strNewKeys.empty()) {
        if (plan.anchor) {
            std::string strBlock = plan.anchor->bHasBreak ? std::string() : std::string(strBreak);
            strBlock += strNewKeys;
            edits.push_back({plan.anchor->nNext, plan.anchor->nNext, std::move(strBlock)});
        } else {
            std::string strBlock = (!m_strText.empty() && m_strText.back() != '\n') ? std::string(strBreak) : std::string();
            strBlock += '[';
            strBlock += strSection;
            strBlock += ']';
            strBlock += strBreak;
            strBlock += strNewKeys;
            edits.push_back({m_strText.size(), m_strText.size(), std::move(strBlock)});
        }
    }
    std::sort(edits.begin(), edits.end(), [](const CEdit& a, const CEdit& b) { return a.nBegin < b.nBegin; });

    std::string strResult;
    std::size_t nSize = m_strText.size();
    for (const CEdit& edit : edits)
        nSize += edit.strText.size();
    strResult.reserve(nSize);
    std::size_t nPos = 0;
    for (const CEdit& edit : edits) {
        strResult.append(m_strText, nPos, edit.nBegin - nPos);
        strResult.append(edit.strText);
        nPos = edit.nEnd;
    }
    strResult.append(m_strText, nPos, std::string::npos);
    m_strText = std::move(strResult);
    return nWritten;
}

BOOL CProfileText::IsWritableSection(std::string_view strSection)
{
    strSection = Trim(strSection);
    return !strSection.empty() && !HasAny(strSection, kLineBreaks) && !HasAny(strSection, "]");
}

BOOL CProfileText::IsWritableKey(std::string_view strKey)
{
    strKey = Trim(strKey);
    return !strKey.empty() && !HasAny(strKey, kLineBreaks) && !HasAny(strKey, "=") && strKey[0] != ';'
        && strKey[0] != '[';
}

BOOL CProfileText::IsWritableValue(std::string_view strValue)
{
    return !HasAny(strValue, kLineBreaks);
}

BOOL CProfileText::IsStorableValue(std::string_view strValue)
{
    return IsWritableValue(strValue) && strValue.size() <= kMaxValueLength;
}

std::string CProfileText::FormatValue(std::string_view strValue)
{
    // The reader trims blanks, then takes one pair of matching quotes off;
    // quoting undoes both, since the quotes keep the blanks inside them and
    // come off again on reading.
    const bool bBlankAtEnd = !strValue.empty()
        && (kBlanks.find(strValue.front()) != std::string_view::npos
            || kBlanks.find(strValue.back()) != std::string_view::npos);
    const bool bQuoted = strValue.size() >= 2 && IsQuote(strValue.front()) && strValue.back() == strValue.front();
    if (!bBlankAtEnd && !bQuoted)
        return std::string(strValue);
    std::string strQuoted;
    strQuoted.reserve(strValue.size() + 2);
    strQuoted += '"';
    strQuoted += strValue;
    strQuoted += '"';
    return strQuoted;
}
