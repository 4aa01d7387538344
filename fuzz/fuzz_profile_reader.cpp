// Feeds arbitrary bytes to the settings file's text rules (CProfileText, in
// memory: no file, no fsync) as a whole file, reads its keys, applies a
// batch of writes, and holds the results against the contract of
// platform/CProfileText.h:
// - every listed key is found; a value is cut to the reader's buffer, has no
//   NUL and is flagged when cut;
// - a batch gives exactly the text that the plain one-key-at-a-time rule
//   below gives (every other byte kept, new keys after the section's last
//   key, a new section at the end, new lines ending as the text's first line
//   ended before the batch);
// - a written key whose value is storable reads back exactly as written;
//   every key that was not written reads as before.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/CProfileText.h"


namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";

char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view str)
{
    const std::size_t nFirst = str.find_first_not_of(kBlanks);
    if (nFirst == std::string_view::npos)
        return {};
    return str.substr(nFirst, str.find_last_not_of(kBlanks) - nFirst + 1);
}

// One line as the reference sees it: [begin, content end, next line).
struct CRefLine {
    std::size_t nBegin;
    std::size_t nContentEnd;
    std::size_t nNext;
    bool bHeader = false;
    bool bKey = false;
    std::string_view strName;
    std::size_t nValueBegin = 0;
};

std::vector<CRefLine> SplitLines(std::string_view strText)
{
    std::vector<CRefLine> lines;
    for (std::size_t nPos = 0; nPos < strText.size();) {
        std::size_t nBreak = strText.find('\n', nPos);
        const std::size_t nNext = nBreak == std::string_view::npos ? strText.size() : nBreak + 1;
        if (nBreak == std::string_view::npos)
            nBreak = strText.size();
        const std::size_t nEnd = (nBreak > nPos && strText[nBreak - 1] == '\r') ? nBreak - 1 : nBreak;
        CRefLine line{nPos, nEnd, nNext, false, false, {}, 0};
        const std::string_view strContent = strText.substr(nPos, nEnd - nPos);
        const std::string_view strTrimmed = Trim(strContent);
        if (!strTrimmed.empty() && strTrimmed[0] == '[') {
            line.bHeader = true;
            const std::string_view strInner = strTrimmed.substr(1);
            line.strName = Trim(strInner.substr(0, strInner.find(']')));
        } else if (!strTrimmed.empty() && strTrimmed[0] != ';' && strContent.find('=') != std::string_view::npos) {
            line.strName = Trim(strContent.substr(0, strContent.find('=')));
            line.bKey = !line.strName.empty();
            line.nValueBegin = nPos + strContent.find('=') + 1;
        }
        lines.push_back(line);
        nPos = nNext;
    }
    return lines;
}

// The plain rule for one write of a writable key: replace the first
// matching key of the section, else add it after the last key (or the
// header) of the section's first copy, else add the section at the end.
// New lines end with strBreak.
std::string ReferenceWrite(const std::string& strText, std::string_view strSection, std::string_view strKey,
                           std::string_view strValue, const std::string& strBreak)
{
    const std::vector<CRefLine> lines = SplitLines(strText);
    const std::string strFormatted = CProfileText::FormatValue(strValue);
    std::optional<CRefLine> anchor;
    bool bInSection = false;
    bool bFirstCopyDone = false;
    for (const CRefLine& line : lines) {
        if (line.bHeader) {
            bInSection = SameName(line.strName, strSection);
            if (!bInSection && anchor)
                bFirstCopyDone = true;
        }
        if (!bInSection)
            continue;
        if (line.bKey && SameName(line.strName, strKey))
            return strText.substr(0, line.nValueBegin) + strFormatted + strText.substr(line.nContentEnd);
        if (!bFirstCopyDone && (line.bHeader || line.bKey))
            anchor = line;
    }
    const std::string strLine = std::string(strKey) + "=" + strFormatted + strBreak;
    // A last line ending in a bare CR is completed with an LF.
    const std::string strSeparator =
        (strText.empty() || strText.back() == '\n') ? "" : (strText.back() == '\r' ? "\n" : strBreak);
    if (anchor) {
        const bool bHasBreak = strText[anchor->nNext - 1] == '\n';
        return strText.substr(0, anchor->nNext) + (bHasBreak ? "" : strSeparator) + strLine
            + strText.substr(anchor->nNext);
    }
    return strText + strSeparator + "[" + std::string(strSection) + "]" + strBreak + strLine;
}

// The first "[...]" of the input names the section written to, when it can
// be written.
std::string SectionNamedIn(std::string_view strInput)
{
    const std::size_t nOpen = strInput.find('[');
    if (nOpen == std::string_view::npos)
        return "Locations";
    const std::size_t nClose = strInput.find_first_of("]\r\n", nOpen + 1);
    if (nClose == std::string_view::npos || strInput[nClose] != ']')
        return "Locations";
    const std::string_view strName = Trim(strInput.substr(nOpen + 1, nClose - nOpen - 1));
    if (!CProfileText::IsWritableSection(strName))
        return "Locations";
    return std::string(strName);
}

// Values cut from the input's tail: awkward bytes at their ends (blanks,
// quotes) come from the input as they are; now and then one keeps a line
// break, which the write must refuse.
std::string ValueFrom(std::string_view strInput, std::size_t nAt, std::size_t nLength, bool bKeepBreaks)
{
    std::string strValue(strInput.substr(std::min(nAt, strInput.size()), nLength));
    if (!bKeepBreaks) {
        for (char& c : strValue) {
            if (c == '\n' || c == '\r' || c == '\0')
                c = '_';
        }
    }
    return strValue;
}

void CheckSection(const CProfileText& text, std::string_view strSection)
{
    for (const CProfileEntry& entry : text.GetSection(strSection)) {
        const std::optional<std::string_view> value = text.FindValue(strSection, entry.strKey);
        FUZZ_CHECK(value.has_value());
        FUZZ_CHECK(entry.strValue.size() <= CProfileText::kMaxValueLength);
        FUZZ_CHECK(entry.strValue.find('\0') == std::string::npos);
        FUZZ_CHECK(entry.bCut == (value->size() > CProfileText::kMaxValueLength));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view strInput(reinterpret_cast<const char*>(pData), nSize);
    const CProfileText before{std::string(strInput)};
    const std::string strSection = SectionNamedIn(strInput);
    CheckSection(before, strSection);
    CheckSection(before, "Locations");
    const std::vector<CProfileEntry> oldEntries = before.GetSection(strSection);

    // A batch of up to six writes: keys the section holds, and new ones.
    CProfileText::CKeyValues writes;
    const std::size_t nWrites = 1 + nSize % 6;
    for (std::size_t i = 0; i < nWrites; ++i) {
        const std::size_t nPick = (nSize / 7 + i * 31) % (oldEntries.size() + 2);
        std::string strKey = nPick < oldEntries.size() ? oldEntries[nPick].strKey : "Path" + std::to_string(nPick);
        const std::size_t nAt = nSize > 0 ? (i * 97 + nSize / 3) % nSize : 0;
        writes.emplace_back(std::move(strKey), ValueFrom(strInput, nAt, 1 + (i * 13 + nSize) % 40, i == 3));
    }

    CProfileText after = before;
    const std::size_t nWritten = after.ApplyWrites(strSection, writes);

    // The text's own line break, judged by its first line before the batch.
    const std::size_t nBreakAt = strInput.find('\n');
    const std::string strBreak = (nBreakAt != std::string::npos && nBreakAt > 0 && strInput[nBreakAt - 1] == '\r') ? "\r\n" : "\n";
    std::string strExpected = before.GetText();
    std::size_t nExpected = 0;
    for (const auto& [strKey, strValue] : writes) {
        if (!CProfileText::IsWritableKey(strKey) || !CProfileText::IsWritableValue(strValue))
            continue;
        ++nExpected;
        strExpected = ReferenceWrite(strExpected, strSection, Trim(strKey), strValue, strBreak);
    }
    FUZZ_CHECK(nWritten == nExpected);
    FUZZ_CHECK(after.GetText() == strExpected);
    CheckSection(after, strSection);

    // What was written reads back; what was not reads as before.
    for (std::size_t i = writes.size(); i-- > 0;) {
        const auto& [strKey, strValue] = writes[i];
        bool bLater = false;
        for (std::size_t j = i + 1; j < writes.size(); ++j) {
            bLater = bLater
                || (SameName(Trim(writes[j].first), Trim(strKey)) && CProfileText::IsWritableValue(writes[j].second));
        }
        if (bLater || !CProfileText::IsWritableKey(strKey) || !CProfileText::IsStorableValue(strValue))
            continue;
        const std::optional<std::string_view> value = after.FindValue(strSection, strKey);
        FUZZ_CHECK(value.has_value() && *value == strValue);
    }
    for (const CProfileEntry& old : oldEntries) {
        bool bWritten = false;
        for (const auto& [strKey, strValue] : writes)
            bWritten = bWritten || (SameName(Trim(strKey), old.strKey) && CProfileText::IsWritableValue(strValue));
        if (bWritten)
            continue;
        FUZZ_CHECK(after.FindValue(strSection, old.strKey) == before.FindValue(strSection, old.strKey));
    }
    return 0;
}
