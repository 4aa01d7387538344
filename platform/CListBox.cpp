/*
 * Implements a windowless list box over a vector of rows, each holding text, raw item data and a
 * selection flag. Rows enter only through InsertRow and leave through DeleteString or ClearRows.
 * These keep the selected-row count, the count of out-of-order neighbour pairs, the caret and the
 * top index in step with the rows. GetSelCount and FindStringExact read those counters instead of
 * walking every row. Changes reach the view only through the invalidate handler, and only mouse
 * and key input notifies the parent.
 */
#include "platform/CListBox.h"

#include "platform/NoCase.h"

#include <algorithm>

CListBox::CListBox(UINT nStyle) : m_nStyle(nStyle) {}

CListBox::~CListBox()
{
    // Reaches only this class's notice handlers; see the header.
    DestroyWindow();
}

BOOL CListBox::HasStrings() const
{
    // An owner-drawn list has strings only with LBS_HASSTRINGS, while a list that is not
    // owner-drawn always has them.
    return (m_nStyle & LBS_HASSTRINGS) != 0 ||
           (m_nStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) == 0;
}

// --- Rows

int CListBox::CompareText(std::string_view a, std::string_view b) const
{
    return CompareNoCase(a, b);
}

int CListBox::SortedPlace(const Row& row) const
{
    // After the rows that compare equal: rows added alike keep their order.
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row, [this](const Row& a, const Row& b) {
        return HasStrings() ? CompareText(a.strText, b.strText) < 0
                            : OnCompareItem(a.nData, b.nData) < 0;
    });
    return static_cast<int>(it - m_rows.begin());
}

int CListBox::IsDisordered(int nFirst, int nSecond) const
{
    // Answers 0 in a list without strings, so m_nDisorders stays 0 there. The index tests let
    // callers pass the pairs at both ends of the list without checking.
    if (!HasStrings() || nFirst < 0 || nSecond >= GetCount())
        return 0;
    return CompareText(m_rows[static_cast<std::size_t>(nFirst)].strText,
                       m_rows[static_cast<std::size_t>(nSecond)].strText) > 0 ? 1 : 0;
}

int CListBox::InsertRow(int nIndex, Row row)
{
    if (nIndex == -1)
        nIndex = GetCount();
    if (nIndex < 0 || nIndex > GetCount())
        return LB_ERR;
    // The row inserted at nIndex splits the pair (nIndex-1, nIndex), so that pair's count is
    // removed and the two new pairs are added. Inserting "z" between "a" and "c" removes 0 and
    // adds (a,z)=0 plus (z,c)=1.
    m_nDisorders -= IsDisordered(nIndex - 1, nIndex);
    m_rows.insert(m_rows.begin() + nIndex, std::move(row));
    m_nDisorders += IsDisordered(nIndex - 1, nIndex) + IsDisordered(nIndex, nIndex + 1);
    // The caret is -1 only in an empty list. An insertion at or before the caret shifts it so that
    // it stays on the same row.
    if (m_nCaret == -1)
        m_nCaret = 0;
    else if (nIndex <= m_nCaret)
        ++m_nCaret;
    Invalidate();
    return nIndex;
}

int CListBox::AddString(std::string_view strText)
{
    if (!HasStrings())
        return LB_ERR;
    Row row{std::string(strText)};
    const int nIndex = IsSorted() ? SortedPlace(row) : GetCount();
    return InsertRow(nIndex, std::move(row));
}

int CListBox::InsertString(int nIndex, std::string_view strText)
{
    if (!HasStrings())
        return LB_ERR;
    return InsertRow(nIndex, Row{std::string(strText)});
}

int CListBox::AddItem(std::intptr_t nData)
{
    if (HasStrings())
        return LB_ERR;
    Row row{{}, nData};
    const int nIndex = IsSorted() ? SortedPlace(row) : GetCount();
    return InsertRow(nIndex, std::move(row));
}

int CListBox::InsertItem(int nIndex, std::intptr_t nData)
{
    if (HasStrings())
        return LB_ERR;
    return InsertRow(nIndex, Row{{}, nData});
}

int CListBox::DeleteString(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    // The notice goes out while the row is still in the list, so its index is still valid for the
    // handler.
    if (m_rows[static_cast<std::size_t>(nIndex)].nData != 0)
        OnDeleteItem(nIndex, m_rows[static_cast<std::size_t>(nIndex)].nData);
    if (m_rows[static_cast<std::size_t>(nIndex)].bSelected)
        --m_nSelected;
    // Removes the two pairs that touch the departing row, then counts the new pair its neighbours
    // form after the erase.
    m_nDisorders -= IsDisordered(nIndex - 1, nIndex) + IsDisordered(nIndex, nIndex + 1);
    m_rows.erase(m_rows.begin() + nIndex);
    m_nDisorders += IsDisordered(nIndex - 1, nIndex);
    // The caret follows its row when an earlier row goes. If the caret was on the last row and
    // that row is deleted, the caret moves up, and deleting the only row leaves it at -1.
    if (nIndex < m_nCaret || m_nCaret >= GetCount())
        --m_nCaret;
    // Pulls the top index back after a deletion so that the last page stays full.
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(0, GetCount() - VisibleRowCount()));
    Invalidate();
    return GetCount();
}

void CListBox::SendDeleteNotices()
{
    for (int i = 0; i < GetCount(); ++i) {
        if (m_rows[static_cast<std::size_t>(i)].nData != 0)
            OnDeleteItem(i, m_rows[static_cast<std::size_t>(i)].nData);
    }
}

void CListBox::ClearRows()
{
    m_rows.clear();
    m_nSelected = 0;
    m_nDisorders = 0;
    m_nCaret = -1;
    m_nTopIndex = 0;
}

void CListBox::ResetContent()
{
    // Notices go out before the rows are cleared, so each handler sees its row still in place.
    SendDeleteNotices();
    ClearRows();
    Invalidate();
}

void CListBox::DestroyWindow()
{
    // No repaint and no parent: the view may already be gone.
    SendDeleteNotices();
    // A second call sends no notices, since the rows are already gone.
    ClearRows();
}

// --- Searching

int CListBox::Find(int nStartAfter, const std::function<BOOL(const Row&)>& fnMatch) const
{
    const int nCount = GetCount();
    // With 5 rows and nStartAfter 3, the loop tests rows 4, 0, 1, 2, 3. In an empty list the loop
    // never runs, so the modulo by 0 is never reached.
    const int nStart = IsValidIndex(nStartAfter) ? nStartAfter + 1 : 0;
    for (int k = 0; k < nCount; ++k) {
        const int i = (nStart + k) % nCount;
        if (fnMatch(m_rows[static_cast<std::size_t>(i)]))
            return i;
    }
    return LB_ERR;
}

int CListBox::FindString(int nStartAfter, std::string_view strText) const
{
    if (!HasStrings())
        return LB_ERR;
    return Find(nStartAfter, [strText](const Row& row) {
        // An empty strText matches the first row the walk tests.
        return row.strText.size() >= strText.size() &&
               CompareNoCase(std::string_view(row.strText).substr(0, strText.size()), strText) == 0;
    });
}

int CListBox::FindStringExact(int nStartAfter, std::string_view strText) const
{
    if (!HasStrings())
        return LB_ERR;
    if (m_nDisorders > 0) {
        // InsertString put a row out of order: only a walk finds every match.
        return Find(nStartAfter, [this, strText](const Row& row) { return CompareText(row.strText, strText) == 0; });
    }
    // In order, the rows equal to the text ignoring case are neighbours
    // [nFirst, nEnd). The walk from the row after nStartAfter, wrapping
    // round, meets the start row itself when it lies among them, else the
    // first of them.
    const auto first = std::partition_point(m_rows.begin(), m_rows.end(), [this, strText](const Row& row) {
        return CompareText(row.strText, strText) < 0;
    });
    const auto end = std::partition_point(first, m_rows.end(), [this, strText](const Row& row) {
        return CompareText(row.strText, strText) == 0;
    });
    if (first == end)
        return LB_ERR;
    const int nFirst = static_cast<int>(first - m_rows.begin());
    const int nEnd = static_cast<int>(end - m_rows.begin());
    const int nStart = IsValidIndex(nStartAfter) ? nStartAfter + 1 : 0;
    // If the matches are rows [2,5), nStartAfter 3 gives 4 and nStartAfter 6 gives 2. In a 5-row
    // list, nStartAfter 4 wraps to nStart 5, which is outside the range, and gives 2.
    return (nStart >= nFirst && nStart < nEnd) ? nStart : nFirst;
}

int CListBox::FindItem(int nStartAfter, std::intptr_t nData) const
{
    if (HasStrings())
        return LB_ERR;
    return Find(nStartAfter, [nData](const Row& row) { return row.nData == nData; });
}

int CListBox::FindItemExact(int nStartAfter, std::intptr_t nData) const
{
    if (HasStrings())
        return LB_ERR;
    return Find(nStartAfter, [this, nData](const Row& row) {
        // A sorted list matches on CompareItem equality, and an unsorted one on the raw value
        // itself.
        return IsSorted() ? OnCompareItem(row.nData, nData) == 0 : row.nData == nData;
    });
}

// --- Text and item data

int CListBox::GetText(int nIndex, std::string& strText) const
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    strText = m_rows[static_cast<std::size_t>(nIndex)].strText;
    return static_cast<int>(strText.size());
}

int CListBox::GetTextLen(int nIndex) const
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    return static_cast<int>(m_rows[static_cast<std::size_t>(nIndex)].strText.size());
}

std::intptr_t CListBox::GetItemData(int nIndex) const
{
    return DefGetItemData(nIndex);
}

int CListBox::SetItemData(int nIndex, std::intptr_t nData)
{
    return DefSetItemData(nIndex, nData);
}

// GetItemData and SetItemData are virtual and here simply forward to these raw accessors, which a
// derived control can still call directly.
std::intptr_t CListBox::DefGetItemData(int nIndex) const
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    return m_rows[static_cast<std::size_t>(nIndex)].nData;
}

int CListBox::DefSetItemData(int nIndex, std::intptr_t nData)
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    m_rows[static_cast<std::size_t>(nIndex)].nData = nData;
    return 0;
}

// --- Selection and caret

int CListBox::GetSel(int nIndex) const
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    return m_rows[static_cast<std::size_t>(nIndex)].bSelected ? 1 : 0;
}

int CListBox::SetSel(int nIndex, BOOL bSelect)
{
    if (!IsMultiSelect())
        return LB_ERR;
    // Every row is set first and then the whole client is repainted once, instead of repainting
    // row by row.
    if (nIndex == -1) {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            SelectRow(i, bSelect);
        Invalidate();
        return 0;
    }
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    SelectRow(static_cast<std::size_t>(nIndex), bSelect);
    InvalidateItem(nIndex);
    return 0;
}

int CListBox::GetSelCount() const
{
    if (!IsMultiSelect())
        return LB_ERR;
    return m_nSelected;
}

int CListBox::GetSelItems(std::vector<int>& rgIndex) const
{
    rgIndex.clear();
    if (!IsMultiSelect())
        return LB_ERR;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_rows[static_cast<std::size_t>(i)].bSelected)
            rgIndex.push_back(i);
    }
    return static_cast<int>(rgIndex.size());
}

int CListBox::GetCurSel() const
{
    // In a multiple-selection list the answer is the caret, whether or not that row is selected.
    if (IsMultiSelect())
        return m_nCaret;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_rows[static_cast<std::size_t>(i)].bSelected)
            return i;
    }
    return LB_ERR;
}

int CListBox::SetCurSel(int nIndex)
{
    if (IsMultiSelect())
        return LB_ERR;
    // Clears every selection but answers LB_ERR and leaves the caret where it was.
    if (nIndex == -1) {
        SelectOnly(-1);
        return LB_ERR;
    }
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    SelectOnly(nIndex);
    MoveCaret(nIndex);
    return nIndex;
}

void CListBox::SelectRow(std::size_t nRow, BOOL bSelect)
{
    Row& row = m_rows[nRow];
    // m_nSelected changes only when the flag actually flips, so selecting a row twice does not
    // count it twice.
    if (row.bSelected != bSelect) {
        row.bSelected = bSelect;
        m_nSelected += bSelect ? 1 : -1;
    }
}

void CListBox::SelectOnly(int nIndex)
{
    for (int i = 0; i < GetCount(); ++i) {
        Row& row = m_rows[static_cast<std::size_t>(i)];
        // Only rows whose state changes are repainted.
        if (row.bSelected != (i == nIndex)) {
            SelectRow(static_cast<std::size_t>(i), i == nIndex);
            InvalidateItem(i);
        }
    }
}

int CListBox::SetCaretIndex(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    MoveCaret(nIndex);
    return 0;
}

void CListBox::MoveCaret(int nIndex)
{
    if (nIndex != m_nCaret) {
        // A caret of -1 has no rectangle, so its InvalidateItem does nothing. The target row is
        // scrolled into view even when the caret does not move.
        InvalidateItem(m_nCaret);
        m_nCaret = nIndex;
        InvalidateItem(m_nCaret);
    }
    EnsureVisible(nIndex);
}

// --- Scrolling and geometry

int CListBox::VisibleRowCount() const
{
    // Never less than 1, so paging and clamping still work with a zero-height client. A 100-pixel
    // client with 16-pixel rows gives 6.
    return std::max(1, m_cyClient / m_nItemHeight);
}

int CListBox::SetTopIndex(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    // With 20 rows and 6 visible, the highest top index is 14, so SetTopIndex(18) sets 14.
    const int nTop = std::min(nIndex, std::max(0, GetCount() - VisibleRowCount()));
    if (nTop != m_nTopIndex) {
        m_nTopIndex = nTop;
        Invalidate();
    }
    return 0;
}

void CListBox::EnsureVisible(int nIndex)
{
    if (!IsValidIndex(nIndex))
        return;
    if (nIndex < m_nTopIndex)
        SetTopIndex(nIndex);
    else if (nIndex >= m_nTopIndex + VisibleRowCount())
        SetTopIndex(nIndex - VisibleRowCount() + 1);
}

int CListBox::GetItemHeight(int) const
{
    return m_nItemHeight;
}

int CListBox::SetItemHeight(int, int nHeight)
{
    // The lower bound also keeps the divisions in VisibleRowCount and ItemFromPoint away from
    // zero.
    if (nHeight < 1 || nHeight > 255)
        return LB_ERR;
    m_nItemHeight = nHeight;
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(0, GetCount() - VisibleRowCount()));
    Invalidate();
    return 0;
}

void CListBox::SetFont(int nFontHeight)
{
    m_nFontHeight = nFontHeight;
    Invalidate();
}

void CListBox::SetClientSize(int cx, int cy)
{
    m_cxClient = std::max(0, cx);
    m_cyClient = std::max(0, cy);
    m_nTopIndex = std::clamp(m_nTopIndex, 0, std::max(0, GetCount() - VisibleRowCount()));
    Invalidate();
}

int CListBox::GetItemRect(int nIndex, CRect& rect) const
{
    if (!IsValidIndex(nIndex))
        return LB_ERR;
    // A row above the top index gets a negative top. With top index 3, row 1 and height 16, the
    // top is -32.
    const int nTop = (nIndex - m_nTopIndex) * m_nItemHeight;
    rect = CRect{0, nTop, m_cxClient, nTop + m_nItemHeight};
    return 0;
}

int CListBox::ItemFromPoint(int, int y) const
{
    if (y < 0)
        return -1;
    // With top index 3, height 16 and y 40, this gives 3 + 40/16 = 5.
    const int nIndex = m_nTopIndex + y / m_nItemHeight;
    return nIndex < GetCount() ? nIndex : -1;
}

// --- Window state

void CListBox::EnableWindow(BOOL bEnable)
{
    if (m_bEnabled != bEnable) {
        m_bEnabled = bEnable;
        Invalidate();
    }
}

void CListBox::SetFocus()
{
    if (!m_bFocus) {
        m_bFocus = true;
        Invalidate();
    }
}

void CListBox::KillFocus()
{
    if (m_bFocus) {
        m_bFocus = false;
        Invalidate();
    }
}

// --- Painting

DrawItemStruct CListBox::MakeDrawItem(int nIndex, UINT nAction) const
{
    DrawItemStruct dis;
    dis.nItemAction = nAction;
    // The caret of an empty list is -1 and takes this path.
    if (!IsValidIndex(nIndex)) {
        // The focus of an empty list sits where the first row would be.
        dis.rcItem = CRect{0, 0, m_cxClient, m_nItemHeight};
        return dis;
    }
    const Row& row = m_rows[static_cast<std::size_t>(nIndex)];
    dis.nItemID = nIndex;
    dis.nItemData = row.nData;
    if (row.bSelected)
        dis.nItemState |= ODS_SELECTED;
    if (!m_bEnabled)
        dis.nItemState |= ODS_DISABLED;
    if (m_bFocus && nIndex == m_nCaret)
        dis.nItemState |= ODS_FOCUS;
    GetItemRect(nIndex, dis.rcItem);
    return dis;
}

std::vector<DrawItemStruct> CListBox::GetPaintItems() const
{
    std::vector<DrawItemStruct> items;
    // Stops at the client's bottom edge, and a partly visible last row is still included.
    for (int i = m_nTopIndex; i < GetCount() && (i - m_nTopIndex) * m_nItemHeight < m_cyClient; ++i)
        items.push_back(MakeDrawItem(i, ODA_DRAWENTIRE));
    if (m_bFocus)
        items.push_back(MakeDrawItem(m_nCaret, ODA_FOCUS));
    return items;
}

void CListBox::InvalidateRect(const CRect& rect, BOOL bErase)
{
    // Nothing is sent without a handler, or while the client size is still 0 by 0.
    if (!rect.IsRectEmpty() && m_fnInvalidate)
        m_fnInvalidate(rect, bErase);
}

void CListBox::InvalidateItem(int nIndex)
{
    CRect rect;
    if (GetItemRect(nIndex, rect) != LB_ERR)
        InvalidateRect(rect);
}

// --- Input

void CListBox::OnLButtonDown(int x, int y)
{
    SetFocus();
    const int nIndex = ItemFromPoint(x, y);
    if (nIndex == -1)
        return;
    // Extended and single selection both select only the clicked row.
    if (m_nStyle & LBS_MULTIPLESEL) {
        SelectRow(static_cast<std::size_t>(nIndex), !m_rows[static_cast<std::size_t>(nIndex)].bSelected);
        InvalidateItem(nIndex);
    } else {
        SelectOnly(nIndex);
    }
    MoveCaret(nIndex);
    if (m_nStyle & LBS_NOTIFY)
        NotifyParent(LBN_SELCHANGE);
}

void CListBox::OnLButtonDblClk(int, int)
{
    if (m_nStyle & LBS_NOTIFY)
        NotifyParent(LBN_DBLCLK);
}

void CListBox::OnKeyDown(UINT nKey)
{
    // An empty list has no caret row (-1) to act on.
    if (m_rows.empty())
        return;
    if (nKey == VK_SPACE) {
        if (m_nStyle & LBS_MULTIPLESEL) {
            SelectRow(static_cast<std::size_t>(m_nCaret), !m_rows[static_cast<std::size_t>(m_nCaret)].bSelected);
            InvalidateItem(m_nCaret);
        } else if (m_nStyle & LBS_EXTENDEDSEL) {
            SelectOnly(m_nCaret);
        } else {
            // Space does nothing in a single-selection list.
            return;
        }
        if (m_nStyle & LBS_NOTIFY)
            NotifyParent(LBN_SELCHANGE);
        return;
    }

    // A page moves one row fewer than the visible count, so one row stays in view. Six visible
    // rows give a page of 5.
    const int nPage = std::max(1, VisibleRowCount() - 1);
    int nTarget;
    switch (nKey) {
    case VK_UP: nTarget = m_nCaret - 1; break;
    case VK_DOWN: nTarget = m_nCaret + 1; break;
    case VK_PRIOR: nTarget = m_nCaret - nPage; break;
    case VK_NEXT: nTarget = m_nCaret + nPage; break;
    case VK_HOME: nTarget = 0; break;
    case VK_END: nTarget = GetCount() - 1; break;
    default: return;
    }
    nTarget = std::clamp(nTarget, 0, GetCount() - 1);
    MoveCaret(nTarget);
    if (!(m_nStyle & LBS_MULTIPLESEL)) {
        // Outside multiple selection the selection follows the caret.
        const BOOL bChanged = GetSel(nTarget) <= 0 || (IsMultiSelect() && GetSelCount() != 1);
        SelectOnly(nTarget);
        if (bChanged && (m_nStyle & LBS_NOTIFY))
            NotifyParent(LBN_SELCHANGE);
    }
}

void CListBox::NotifyParent(UINT nCode)
{
    if (m_fnNotify)
        m_fnNotify(nCode);
}

// --- Owner hooks

void CListBox::OnDeleteItem(int nItemID, std::intptr_t nItemData)
{
    DeleteItem(nItemID, nItemData);
}

void CListBox::DeleteItem(int, std::intptr_t) {}

int CListBox::OnCompareItem(std::intptr_t nItemData1, std::intptr_t nItemData2) const
{
    return CompareItem(nItemData1, nItemData2);
}

int CListBox::CompareItem(std::intptr_t nItemData1, std::intptr_t nItemData2) const
{
    // Compares instead of subtracting, so extreme values cannot overflow the result.
    return nItemData1 < nItemData2 ? -1 : (nItemData1 > nItemData2 ? 1 : 0);
}
