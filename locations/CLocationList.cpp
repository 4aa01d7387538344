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
    int i = 0;
    for (std::string strPath; m_listLocations.GetTextLen(i) != LB_ERR; ++i) {
        m_listLocations.GetText(i, strPath);
        keyValues.emplace_back(PathKey(i), strPath);
        keyValues.emplace_back(SubFoldersKey(i), std::to_string(m_listLocations.GetCheck(i)));
    }
    keyValues.emplace_back(kCountKey, std::to_string(i));
    // One replacement of the file for the whole list: a crash never leaves
    // new rows under an old "Count".
    profile.WriteProfileStrings(kSection, keyValues);
    profile.SetProfileReadOnly(true);
}

int CLocationList::LoadLocations(const CProfileFile& profile)
{
    // One read of the file. Where a key is listed twice the first counts, as
    // for the profile's own getters.
    CProfileFile::CKeyValues keyValues;
    if (const int nError = profile.ReadProfileSection(kSection, keyValues); nError != 0)
        return nError;
    std::map<std::string, std::string, CNoCaseLess> values;
    for (auto& [strKey, strValue] : keyValues)
        values.emplace(std::move(strKey), std::move(strValue));
    auto valueOf = [&values](const std::string& strKey) -> std::string_view {
        const auto it = values.find(strKey);
        return it == values.end() ? std::string_view() : std::string_view(it->second);
    };

    const int nCount = CProfileFile::ParseProfileInt(valueOf(std::string(kCountKey)), 0);
    if (nCount <= 0)
        return 0;
    // The indices below "Count" that have a Path key, in increasing order:
    // exactly the ones a walk from 0 to "Count" - 1 would find a path at.
    std::vector<int> indices;
    for (const auto& [strKey, strValue] : values) {
        int nIndex = 0;
        if (ParsePathIndex(strKey, nIndex) && nIndex < nCount)
            indices.push_back(nIndex);
    }
    std::sort(indices.begin(), indices.end());
    for (int i : indices) {
        const std::string_view strPath = valueOf(PathKey(i));
        if (!strPath.empty())
            AddLocation(strPath, CProfileFile::ParseProfileInt(valueOf(SubFoldersKey(i)), 0));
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
