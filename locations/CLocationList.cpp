#include "locations/CLocationList.h"

#include <algorithm>
#include <climits>
#include <map>

#include "locations/CMyCheckListBox.h"
#include "platform/CFileException.h"
#include "platform/CProfileFile.h"
#include "platform/FileErrorTexts.h"
#include "platform/NoCase.h"

namespace {

struct CNoCaseLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

constexpr std::string_view kCountKey = "Count";

std::string PathKey(int nIndex)
{
    return "Path" + std::to_string(nIndex);
}

std::string SubFoldersKey(int nIndex)
{
    return "SubFolders" + std::to_string(nIndex);
}

// The index i of a key that reads as "Path" + i, i written as "%d" writes a
// non-negative int: no sign, no leading zero.
bool ParsePathIndex(std::string_view strKey, int& nIndex)
{
    constexpr std::string_view kPrefix = "Path";
    if (strKey.size() <= kPrefix.size() || strKey.size() > kPrefix.size() + 10
        || !EqualNoCase(strKey.substr(0, kPrefix.size()), kPrefix))
        return false;
    const std::string_view strDigits = strKey.substr(kPrefix.size());
    if (strDigits.size() > 1 && strDigits[0] == '0')
        return false;
    long long nValue = 0;
    for (char c : strDigits) {
        if (c < '0' || c > '9')
            return false;
        nValue = nValue * 10 + (c - '0');
    }
    if (nValue > INT_MAX)
        return false;
    nIndex = static_cast<int>(nValue);
    return true;
}

// Where a cut may fall at or before nPos: not inside a UTF-8 sequence.
std::size_t CharacterStart(std::string_view str, std::size_t nPos)
{
    while (nPos > 0 && (static_cast<unsigned char>(str[nPos]) & 0xC0) == 0x80)
        --nPos;
    return nPos;
}

std::string Escaped(std::string_view str)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string strResult;
    for (const char c : str) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n')
            strResult += "\\n";
        else if (c == '\r')
            strResult += "\\r";
        else if (c == '\t')
            strResult += "\\t";
        else if (c == '\\')
            strResult += "\\\\";
        else if (b < 0x20 || b == 0x7F)
            strResult += {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
        else
            strResult += c;
    }
    return strResult;
}

} // namespace

CLocationList::CLocationList(CMyCheckListBox& list) : m_listLocations(list)
{
}

void CLocationList::AddLocation(std::string_view strPath, std::int32_t nCheck)
{
    if (strPath.empty())
        return;
    if (m_listLocations.FindStringExact(-1, strPath) == LB_ERR) {
        const int nIndex = m_listLocations.AddString(strPath);
        if (nIndex != LB_ERR)
            m_listLocations.SetCheck(nIndex, nCheck);
    }
    EnableButtons();
}

void CLocationList::OnRemove()
{
    if (m_listLocations.GetSelCount() > 0) {
        // Backwards, so the rows still to visit keep their indexes.
        for (int i = m_listLocations.GetCount() - 1; i >= 0; --i) {
            if (m_listLocations.GetSel(i) > 0)
                m_listLocations.DeleteString(i);
        }
    }
    EnableButtons();
}

void CLocationList::OnSelchangeLocations()
{
    EnableButtons();
}

void CLocationList::EnableButtons()
{
    m_bPurgeEnabled = m_listLocations.GetCount() > 0;
    m_bRemoveEnabled = m_listLocations.GetSelCount() > 0;
    if (m_fnListener)
        m_fnListener(m_bPurgeEnabled, m_bRemoveEnabled);
}

BOOL CLocationList::SaveLocations(CProfileFile& profile, std::vector<std::string>* pLeftOut) const
{
    if (pLeftOut != nullptr)
        pLeftOut->clear();
    profile.SetProfileReadOnly(false);
    CProfileFile::CKeyValues keyValues;
    int nStored = 0;
    std::string strPath;
    for (int i = 0; m_listLocations.GetTextLen(i) != LB_ERR; ++i) {
        m_listLocations.GetText(i, strPath);
        // A row the file cannot give back exactly is left out, and the rows
        // after it close up: a gap under "Count" would let a Path key of an
        // earlier save show through and bring back a folder the user removed.
        if (!CProfileFile::IsStorableValue(strPath)) {
            if (pLeftOut != nullptr)
                pLeftOut->push_back(strPath);
            continue;
        }
        keyValues.emplace_back(PathKey(nStored), strPath);
        keyValues.emplace_back(SubFoldersKey(nStored), std::to_string(m_listLocations.GetCheck(i)));
        ++nStored;
    }
    keyValues.emplace_back(kCountKey, std::to_string(nStored));
    // One replacement of the file for the whole list: a crash never leaves
    // new rows under an old "Count".
    const BOOL bWritten = profile.WriteProfileStrings(kSection, keyValues);
    profile.SetProfileReadOnly(true);
    return bWritten;
}

std::string CLocationList::GetLeftOutList(const std::vector<std::string>& leftOut)
{
    // Enough of each end to tell two long folders apart.
    constexpr std::size_t kHead = 120;
    constexpr std::size_t kTail = 60;
    std::string strList;
    for (const std::string& strPath : leftOut) {
        if (!strList.empty())
            strList += '\n';
        if (strPath.size() <= kHead + kTail + 3) {
            strList += Escaped(strPath);
            continue;
        }
        const std::string_view strWhole(strPath);
        strList += Escaped(strWhole.substr(0, CharacterStart(strWhole, kHead)));
        strList += "...";
        strList += Escaped(strWhole.substr(CharacterStart(strWhole, strWhole.size() - kTail)));
        strList += " (" + std::to_string(strPath.size()) + " characters)";
    }
    return strList;
}

int CLocationList::LoadLocations(const CProfileFile& profile)
{
    std::vector<CProfileEntry> entries;
    if (const int nError = profile.ReadProfileSection(kSection, entries); nError != 0)
        return nError;
    // Where a key is listed twice the first counts, as for the profile's own
    // getters.
    std::map<std::string_view, const CProfileEntry*, CNoCaseLess> entryOf;
    for (const CProfileEntry& entry : entries)
        entryOf.emplace(entry.strKey, &entry);
    auto find = [&entryOf](std::string_view strKey) -> const CProfileEntry* {
        const auto it = entryOf.find(strKey);
        return it == entryOf.end() ? nullptr : it->second;
    };
    auto valueOf = [&find](std::string_view strKey) -> std::string_view {
        const CProfileEntry* pEntry = find(strKey);
        return pEntry == nullptr ? std::string_view() : std::string_view(pEntry->strValue);
    };

    const int nCount = CProfileFile::ParseProfileInt(valueOf(kCountKey), 0);
    if (nCount <= 0)
        return 0;
    // The indices below "Count" that have a Path key, in increasing order:
    // exactly the ones a walk from 0 to "Count" - 1 would find a path at.
    std::vector<int> indices;
    for (const auto& [strKey, pEntry] : entryOf) {
        int nIndex = 0;
        if (ParsePathIndex(strKey, nIndex) && nIndex < nCount)
            indices.push_back(nIndex);
    }
    std::sort(indices.begin(), indices.end());
    std::vector<LocationEntry> rows;
    rows.reserve(indices.size());
    for (int i : indices) {
        const CProfileEntry* pPath = find(PathKey(i));
        // A path cut at the reader's limit names another folder
        // ("/outer////.../inner" would purge "/outer"): that row is not loaded.
        if (!pPath->strValue.empty() && !pPath->bCut)
            rows.push_back({pPath->strValue, CProfileFile::ParseProfileInt(valueOf(SubFoldersKey(i)), 0)});
    }
    // Added in the list's own order, every row goes to the end of the list
    // instead of into its middle. The outcome is that of adding them in index
    // order: the sort is stable, so of paths equal ignoring case the lowest
    // index still comes first and is the one kept, and the list sorts its
    // rows whatever order they come in.
    std::stable_sort(rows.begin(), rows.end(), [](const LocationEntry& a, const LocationEntry& b) {
        return CompareNoCase(a.strPath, b.strPath) < 0;
    });
    for (const LocationEntry& row : rows)
        AddLocation(row.strPath, row.nCheck);
    return 0;
}

std::vector<LocationEntry> CLocationList::GetRows() const
{
    std::vector<LocationEntry> rows;
    const int nCount = m_listLocations.GetCount();
    rows.reserve(static_cast<std::size_t>(std::max(nCount, 0)));
    for (int i = 0; i < nCount; ++i) {
        LocationEntry row;
        m_listLocations.GetText(i, row.strPath);
        row.nCheck = m_listLocations.GetCheck(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// A cause outside the table is reported as the unspecified error.
const FileErrorTexts& FileErrorTextsOf(const CFileException& e)
{
    const FileErrorTexts* pTexts = FindFileErrorTexts(e.m_cause);
    return pTexts != nullptr ? *pTexts : *FindFileErrorTexts(CFileException::generic);
}

} // namespace

UINT CLocationList::GetFileErrorMessageId(const CFileException& e)
{
    return FileErrorTextsOf(e).nMessageId;
}

std::string CLocationList::GetFileErrorMessage(const CFileException& e)
{
    const FileErrorTexts* pTexts = &FileErrorTextsOf(e);
    const std::string_view strTemplate = pTexts->strMessage;
    const std::string strFile = e.m_strFileName.empty() ? std::string("an unnamed file") : e.m_strFileName;
    std::string strMessage(strTemplate);
    const std::size_t nAt = strMessage.find("%1");
    if (nAt != std::string::npos)
        strMessage.replace(nAt, 2, strFile);
    // A sentence that starts with the file's name starts with a capital.
    if (nAt == 0 && e.m_strFileName.empty())
        strMessage[0] = 'A';
    return strMessage;
}
