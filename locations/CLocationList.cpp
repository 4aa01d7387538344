#include "locations/CLocationList.h"

#include <algorithm>
#include <array>
#include <climits>
#include <map>

#include "locations/CMyCheckListBox.h"
#include "platform/CFileException.h"
#include "platform/CProfileFile.h"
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

// The file error texts by cause; %1 stands for the file.
constexpr std::array<std::string_view, 15> kFileErrorMessages{
    "No error occurred while accessing %1.",
    "An unexpected error occurred while accessing %1.",
    "%1 could not be found.",
    "The path of %1 is not valid.",
    "%1 could not be opened because too many files are open.",
    "Access to %1 was denied.",
    "%1 was used through a handle that is not valid.",
    "%1 cannot be removed because it is the current folder.",
    "There is no room for %1 in its folder.",
    "The position in %1 could not be set.",
    "A hardware error occurred while accessing %1.",
    "%1 is in use by another program.",
    "A region of %1 is locked.",
    "The disk is full; %1 could not be written.",
    "The end of %1 was reached before all of it was read.",
};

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

void CLocationList::SaveLocations(CProfileFile& profile) const
{
    profile.SetProfileReadOnly(false);
    CProfileFile::CKeyValues keyValues;
    int nStored = 0;
    std::string strPath;
    for (int i = 0; m_listLocations.GetTextLen(i) != LB_ERR; ++i) {
        m_listLocations.GetText(i, strPath);
        // A row the file cannot give back exactly is left out, and the rows
        // after it close up: a gap under "Count" would let a Path key of an
        // earlier save show through and bring back a folder the user removed.
        if (!CProfileFile::IsStorableValue(strPath))
            continue;
        keyValues.emplace_back(PathKey(nStored), strPath);
        keyValues.emplace_back(SubFoldersKey(nStored), std::to_string(m_listLocations.GetCheck(i)));
        ++nStored;
    }
    keyValues.emplace_back(kCountKey, std::to_string(nStored));
    // One replacement of the file for the whole list: a crash never leaves
    // new rows under an old "Count".
    profile.WriteProfileStrings(kSection, keyValues);
    profile.SetProfileReadOnly(true);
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
    for (int i : indices) {
        const CProfileEntry* pPath = find(PathKey(i));
        // A path cut at the reader's limit names another folder
        // ("/outer////.../inner" would purge "/outer"): that row is not loaded.
        if (!pPath->strValue.empty() && !pPath->bCut)
            AddLocation(pPath->strValue, CProfileFile::ParseProfileInt(valueOf(SubFoldersKey(i)), 0));
    }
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

std::string CLocationList::GetFileErrorMessage(const CFileException& e)
{
    const std::string_view strTemplate = (e.m_cause >= 0 && e.m_cause < static_cast<int>(kFileErrorMessages.size()))
        ? kFileErrorMessages[static_cast<std::size_t>(e.m_cause)]
        : kFileErrorMessages[CFileException::generic];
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
