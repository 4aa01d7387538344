/*
 * Keeps one check state per row of a windowless CListBox by storing, as each row's raw item data,
 * the address of a CheckItemData record owned by m_records, which also carries the enabled flag
 * and the caller's own data. The item-data accessors, the searches, the comparison and the
 * deletion notices all pass raw values through RecordOf and UserDataOf, so callers only ever see
 * their own data. OnDrawItem lays out the check column, stores the box span in m_rcCheckBox and
 * hands the text part to DrawItem. HitTestCheck later judges clicks against that stored span.
 * Clicks and the space bar go through NextCheckState and SetCheck, then notify the parent once.
 */
#include "locations/CMyCheckListBox.h"

#include <algorithm>
#include <vector>

CMyCheckListBox::CMyCheckListBox(UINT nStyle) : CListBox(nStyle) {}

CMyCheckListBox::~CMyCheckListBox()
{
    DestroyWindow();
}

// --- Records

CMyCheckListBox::CheckItemData* CMyCheckListBox::RecordOf(std::intptr_t nRaw) const
{
    // Only addresses this control handed out count as records; any other raw
    // value (0, LB_ERR, data stored past the control) is not one.
    auto it = m_records.find(nRaw);
    return it == m_records.end() ? nullptr : it->second.get();
}

CMyCheckListBox::CheckItemData* CMyCheckListBox::GetRecord(int nIndex) const
{
    // An invalid index gives LB_ERR, which is never a key, so the answer is nullptr.
    return RecordOf(DefGetItemData(nIndex));
}

std::intptr_t CMyCheckListBox::UserDataOf(std::intptr_t nRaw) const
{
    const CheckItemData* pRecord = RecordOf(nRaw);
    // A raw value that is not a record is passed through unchanged, so rows of lists with strings
    // still report the caller's data.
    return pRecord ? pRecord->m_nUserData : nRaw;
}

CMyCheckListBox::CheckItemData* CMyCheckListBox::AttachRecord(int nIndex)
{
    const std::intptr_t nRaw = DefGetItemData(nIndex);
    // An invalid index creates no record, so nothing is left in m_records for a row that does not
    // exist.
    if (nRaw == LB_ERR)
        return nullptr;
    CheckItemData* pRecord = RecordOf(nRaw);
    if (!pRecord)
        pRecord = &NewRecord(0);
    // Stored again even when it was there: the store's answer is not examined.
    DefSetItemData(nIndex, reinterpret_cast<std::intptr_t>(pRecord));
    return pRecord;
}

CMyCheckListBox::CheckItemData& CMyCheckListBox::NewRecord(std::intptr_t nUserData)
{
    auto pRecord = std::make_unique<CheckItemData>(nUserData);
    CheckItemData& record = *pRecord;
    // The key is the record's own address, the same value later stored as raw item data. The
    // reference is taken before the move because pRecord is empty afterwards.
    m_records.emplace(reinterpret_cast<std::intptr_t>(pRecord.get()), std::move(pRecord));
    return record;
}

void CMyCheckListBox::FreeRecord(std::intptr_t nRaw)
{
    // Erasing destroys the record. An unknown value erases nothing, so a second free of the same
    // row does no harm.
    m_records.erase(nRaw);
}

// --- Check states

int CMyCheckListBox::GetCheck(int nIndex) const
{
    const CheckItemData* pRecord = GetRecord(nIndex);
    // A row without a record reads as unchecked.
    return pRecord ? pRecord->m_nCheck : 0;
}

BOOL CMyCheckListBox::IsEnabled(int nIndex) const
{
    const CheckItemData* pRecord = GetRecord(nIndex);
    // A row without a record, or an invalid index, reads as enabled.
    return pRecord ? pRecord->m_bEnabled : true;
}

void CMyCheckListBox::SetCheck(int nIndex, int nCheck)
{
    // The two-state styles refuse only state 2; any other value, such as 5, is stored as given.
    if (nCheck == 2 && (m_nCheckStyle == BS_CHECKBOX || m_nCheckStyle == BS_AUTOCHECKBOX))
        return;
    CheckItemData* pRecord = AttachRecord(nIndex);
    if (!pRecord)
        return;
    pRecord->m_nCheck = nCheck;
    RedrawCheckBox(nIndex);
}

void CMyCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    CheckItemData* pRecord = AttachRecord(nIndex);
    if (!pRecord)
        return;
    pRecord->m_bEnabled = bEnabled;
    CRect rect;
    // The whole row is repainted because the enabled flag also changes the text colour.
    if (GetItemRect(nIndex, rect) != LB_ERR)
        InvalidateRect(rect);
}

BOOL CMyCheckListBox::SetCheckStyle(UINT nStyle)
{
    // Any other value returns false and leaves m_nCheckStyle untouched.
    if (nStyle != 0 && nStyle != BS_CHECKBOX && nStyle != BS_AUTOCHECKBOX && nStyle != BS_3STATE &&
        nStyle != BS_AUTO3STATE)
        return false;
    m_nCheckStyle = nStyle;
    return true;
}

int CMyCheckListBox::NextCheckState(int nCheck) const
{
    // Wide arithmetic: a stored INT_MAX must not overflow on its way round.
    const std::int64_t nModulus = m_nCheckStyle == BS_AUTO3STATE ? 3 : 2;
    std::int64_t nState = nCheck;
    // With BS_AUTO3STATE the states go 0→1→2→0. With any other style, 0→1 and 1→0; a stored 2
    // first drops to 1 and so becomes 0, and 3 becomes 0 as well.
    if (nState == nModulus)
        --nState;
    return static_cast<int>((nState + 1) % nModulus);
}

void CMyCheckListBox::ApplyCheckToSelection(int nCheck)
{
    std::vector<int> rgSelected;
    // A count of zero or less, including an error answer, stops here with nothing changed.
    if (GetSelCount() <= 0 || GetSelItems(rgSelected) <= 0)
        return;
    for (int nIndex : rgSelected) {
        // Disabled rows keep their state even when they are selected.
        if (IsEnabled(nIndex))
            SetCheck(nIndex, nCheck);
    }
}

void CMyCheckListBox::RedrawCheckBox(int nIndex)
{
    CRect rect;
    if (GetItemRect(nIndex, rect) == LB_ERR)
        return;
    // The repaint keeps the row's height but narrows it to the stored check box span; false asks
    // for no erase.
    rect.left = m_rcCheckBox.left;
    rect.right = m_rcCheckBox.right;
    InvalidateRect(rect, false);
}

// --- Geometry

void CMyCheckListBox::SetCheckBoxCellSize(int cx, int cy)
{
    m_cxCell = cx;
    m_cyCell = cy;
    // The cell size moves every row's box, so the whole control is repainted.
    Invalidate();
}

int CMyCheckListBox::GetCheckColumnWidth() const
{
    int nWidth = m_cxCell;
    int nHeaderWidth = 0;
    // A header that cannot answer leaves the cell width. With an 11-pixel cell and a 40-pixel
    // first column, the width is 40.
    if (m_pHeader && m_pHeader->GetItemWidth(0, nHeaderWidth))
        nWidth = std::max(nWidth, nHeaderWidth);
    return nWidth;
}

CRect CMyCheckListBox::CheckBoxPosition(const CRect& rcColumn, const CRect& rcCheck) const
{
    // Every row starts at the client area's left edge (one column, no
    // horizontal scrolling), so the centre is counted from x = 0.
    CRect rect;
    // With an 11-wide cell and no header the column is 13 wide, so left = (13 − 11) / 2 = 1.
    rect.left = (rcColumn.Width() - rcCheck.Width()) / 2;
    rect.top = rcColumn.top + (rcColumn.Height() - rcCheck.Height()) / 2;
    rect.right = rect.left + rcCheck.Width();
    rect.bottom = rect.top + rcCheck.Height();
    return rect;
}

int CMyCheckListBox::HitTestCheck(int x, int y, BOOL& bInCheck) const
{
    bInCheck = false;
    int nIndex = -1;
    if (IsOwnerDrawFixed() && !(GetStyle() & LBS_MULTICOLUMN)) {
        const int nHeight = GetItemHeight(0);
        // Fixed heights allow direct arithmetic. With height 16, top index 5 and y = 40, the row
        // is 5 + 40/16 = 7. A y below the last row leaves −1. The x coordinate is not checked
        // here.
        if (y >= 0 && y < nHeight * (GetCount() - GetTopIndex()))
            nIndex = GetTopIndex() + y / nHeight;
    } else {
        // Variable heights or multiple columns need each visible row's rectangle, scanned from the
        // top row.
        for (int i = GetTopIndex(); i < GetCount(); ++i) {
            CRect rect;
            if (GetItemRect(i, rect) != LB_ERR && rect.PtInRect(x, y)) {
                nIndex = i;
                break;
            }
        }
    }
    // Both ends count, so the span is a pixel wider than the cell.
    if (nIndex != -1)
        bInCheck = m_rcCheckBox.left <= x && x <= m_rcCheckBox.right;
    return nIndex;
}

// --- Row height

int CMyCheckListBox::MinimumItemHeight()
{
    // The extra pixel leaves room for the box. An 11-pixel cell with a 15-pixel font gives 15;
    // with a 10-pixel font it gives 12.
    const int nCellHeight = m_cyCell + 1;
    if ((GetStyle() & LBS_HASSTRINGS) && (GetStyle() & LBS_OWNERDRAWFIXED)) {
        // Recorded for DrawItem, which centres the text with it.
        m_nTextHeight = GetFontHeight();
        return std::max(nCellHeight, m_nTextHeight);
    }
    return nCellHeight;
}

int CMyCheckListBox::SetItemHeight(int nIndex, int nHeight)
{
    // A request of 8 against a minimum of 12 sets 12.
    return CListBox::SetItemHeight(nIndex, std::max(nHeight, MinimumItemHeight()));
}

void CMyCheckListBox::SetFont(int nFontHeight)
{
    CListBox::SetFont(nFontHeight);
    if ((GetStyle() & LBS_HASSTRINGS) && (GetStyle() & LBS_OWNERDRAWFIXED))
        SetItemHeight(0, MinimumItemHeight());
}

// --- Drawing

CMyCheckListBox::ItemPaint CMyCheckListBox::OnDrawItem(const DrawItemStruct& dis)
{
    ItemPaint paint;
    const int nColumnWidth = GetCheckColumnWidth();

    // A focus-only request leaves the check column as it is on screen.
    if (dis.nItemID >= 0 && (dis.nItemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        const int nHeight = GetItemHeight(dis.nItemID);
        // A selected row is not highlighted while it or the whole control is disabled.
        const BOOL bHighlight = (dis.nItemState & ODS_SELECTED) && !IsRowDisabled(dis.nItemID);

        CRect rcColumn = dis.rcItem;
        rcColumn.right = dis.rcItem.left + nColumnWidth + 2;
        CRect rcDefault;
        rcDefault.left = dis.rcItem.left + 1;
        // The box is centred vertically, plus one pixel. A 16-pixel row with an 11-pixel cell
        // gives top + 2 + 1. A row shorter than the cell clamps the offset to 0.
        rcDefault.top = dis.rcItem.top + std::max(0, (nHeight - m_cyCell) / 2) + 1;
        rcDefault.right = rcDefault.left + m_cxCell;
        rcDefault.bottom = rcDefault.top + m_cyCell;
        // The stored rectangle is overwritten on every row drawn, so clicks on all rows are judged
        // by the span of the row drawn last.
        m_rcCheckBox = CheckBoxPosition(rcColumn, rcDefault);

        const int nCheck = GetCheck(dis.nItemID);
        paint.bCheckColumn = true;
        paint.rcCheckColumn = rcColumn;
        paint.nColumnBackground = bHighlight ? EColorRole::Highlight : EColorRole::Window;
        paint.nCheckCell = (nCheck >= 0 && nCheck <= 2) ? nCheck : 0;
        paint.rcCheckBox = m_rcCheckBox;
    }

    DrawItemStruct disText = dis;
    // DrawItem gets the caller's data and a rectangle that starts past the check column and its
    // margin.
    disText.nItemData = UserDataOf(dis.nItemData);
    disText.rcItem.left += nColumnWidth + 2;
    DrawItem(disText, paint);
    return paint;
}

void CMyCheckListBox::DrawItem(const DrawItemStruct& dis, ItemPaint& paint)
{
    if (dis.nItemID >= 0 && (dis.nItemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        const BOOL bDisabled = IsRowDisabled(dis.nItemID);
        if (bDisabled) {
            paint.nTextColor = EColorRole::DisabledText;
            paint.nTextBackground = EColorRole::Window;
        } else if (dis.nItemState & ODS_SELECTED) {
            paint.nTextColor = EColorRole::HighlightText;
            paint.nTextBackground = EColorRole::Highlight;
        } else {
            paint.nTextColor = EColorRole::WindowText;
            paint.nTextBackground = EColorRole::Window;
        }
        // Measures the text height once when no font change has done so yet. Outside owner-drawn
        // fixed lists with strings it stays 0.
        if (m_nTextHeight == 0)
            MinimumItemHeight();
        const int nHeight = GetItemHeight(dis.nItemID);
        paint.bText = true;
        paint.rcText = dis.rcItem;
        paint.nTextX = dis.rcItem.left;
        // A 16-pixel row with 13-pixel text puts the text one pixel down.
        paint.nTextY = dis.rcItem.top + std::max(0, (nHeight - m_nTextHeight) / 2);
        GetText(dis.nItemID, paint.strText);
    }
    if (dis.nItemAction & ODA_FOCUS) {
        // Around the text part only: the check column is never inside it.
        paint.bFocus = true;
        paint.rcFocus = dis.rcItem;
    }
}

// --- Item data seen by callers

int CMyCheckListBox::WrapAndInsert(int nIndex, std::intptr_t nData, BOOL bAdd)
{
    // The record exists before insertion because its address is the raw data. A failed insert
    // frees it, so none is left behind.
    const std::intptr_t nRaw = reinterpret_cast<std::intptr_t>(&NewRecord(nData));
    const int nResult = bAdd ? CListBox::AddItem(nRaw) : CListBox::InsertItem(nIndex, nRaw);
    if (nResult == LB_ERR)
        FreeRecord(nRaw);
    return nResult;
}

int CMyCheckListBox::AddItem(std::intptr_t nData)
{
    // Lists with strings store the caller's data raw. A record comes only with the first SetCheck,
    // Enable or SetItemData.
    if (HasStrings())
        return CListBox::AddItem(nData);
    return WrapAndInsert(-1, nData, true);
}

int CMyCheckListBox::InsertItem(int nIndex, std::intptr_t nData)
{
    if (HasStrings())
        return CListBox::InsertItem(nIndex, nData);
    return WrapAndInsert(nIndex, nData, false);
}

std::intptr_t CMyCheckListBox::GetItemData(int nIndex) const
{
    return UserDataOf(DefGetItemData(nIndex));
}

int CMyCheckListBox::SetItemData(int nIndex, std::intptr_t nData)
{
    const std::intptr_t nRaw = DefGetItemData(nIndex);
    if (nRaw == LB_ERR)
        return LB_ERR;
    CheckItemData* pRecord = RecordOf(nRaw);
    const BOOL bNew = pRecord == nullptr;
    // An existing record is reused. Only one made here is freed if the store fails.
    if (bNew)
        pRecord = &NewRecord(0);
    pRecord->m_nUserData = nData;
    const std::intptr_t nRecord = reinterpret_cast<std::intptr_t>(pRecord);
    const int nResult = DefSetItemData(nIndex, nRecord);
    if (nResult == LB_ERR && bNew)
        FreeRecord(nRecord);
    return nResult;
}

int CMyCheckListBox::FindByUserData(int nStart, std::intptr_t nData) const
{
    // Unlike the list box's own search this one starts at nStart itself and
    // does not wrap around.
    for (int i = std::max(nStart, 0); i < GetCount(); ++i) {
        // Compares the caller's data, unwrapped through GetItemData.
        if (GetItemData(i) == nData)
            return i;
    }
    return LB_ERR;
}

int CMyCheckListBox::FindItem(int nStartAfter, std::intptr_t nData) const
{
    if (HasStrings())
        return CListBox::FindItem(nStartAfter, nData);
    return FindByUserData(nStartAfter, nData);
}

int CMyCheckListBox::FindItemExact(int nStartAfter, std::intptr_t nData) const
{
    // A sorted list uses the base search, whose comparisons reach OnCompareItem and so see user
    // data too.
    if (HasStrings() || IsSorted())
        return CListBox::FindItemExact(nStartAfter, nData);
    return FindByUserData(nStartAfter, nData);
}

// --- Owner hooks

void CMyCheckListBox::OnDeleteItem(int nItemID, std::intptr_t nItemData)
{
    // A notice carrying 0 falls back to the row's stored raw value while it can still be read.
    if (nItemData == 0) {
        const std::intptr_t nRaw = DefGetItemData(nItemID);
        if (nRaw != LB_ERR)
            nItemData = nRaw;
    }
    // The record is freed before DeleteItem runs, so DeleteItem sees the caller's data. Any later
    // notice for the same value finds no record.
    if (CheckItemData* pRecord = RecordOf(nItemData)) {
        const std::intptr_t nUserData = pRecord->m_nUserData;
        FreeRecord(nItemData);
        nItemData = nUserData;
    }
    DeleteItem(nItemID, nItemData);
}

int CMyCheckListBox::OnCompareItem(std::intptr_t nItemData1, std::intptr_t nItemData2) const
{
    return CompareItem(UserDataOf(nItemData1), UserDataOf(nItemData2));
}

// --- Input

void CMyCheckListBox::ToggleAt(int nIndex)
{
    const int nCheck = NextCheckState(GetCheck(nIndex));
    SetCheck(nIndex, nCheck);
    // Clicking the box of a selected row in a multi-selection list gives the new state to every
    // selected, enabled row.
    if (IsMultiSelect() && GetSel(nIndex) > 0)
        ApplyCheckToSelection(nCheck);
    // Sent once, after all states are set.
    NotifyParent(CLBN_CHKCHANGE);
}

void CMyCheckListBox::OnLButtonDown(int x, int y)
{
    SetFocus();
    BOOL bInCheck = false;
    const int nIndex = HitTestCheck(x, y, bInCheck);
    // Off the rows the index is −1; with the index-from-Y rule above it reads as enabled, so the
    // click goes on to the list box.
    if (!IsEnabled(nIndex))
        return;
    // The manual styles never toggle on a click; the list box handles it as a normal selection
    // click.
    if (IsManualStyle() || !bInCheck) {
        CListBox::OnLButtonDown(x, y);
        return;
    }
    // Never passed on: a click in a box leaves selection, caret and anchor.
    ToggleAt(nIndex);
}

void CMyCheckListBox::OnLButtonDblClk(int x, int y)
{
    BOOL bInCheck = false;
    HitTestCheck(x, y, bInCheck);
    // A double-click inside a box toggles again, as a second press would.
    if (bInCheck)
        CMyCheckListBox::OnLButtonDown(x, y);
    else
        CListBox::OnLButtonDblClk(x, y);
}

void CMyCheckListBox::OnKeyDown(UINT nKey)
{
    const int nCaret = GetCaretIndex();
    // Only auto styles in a multiple-selection list toggle with the space bar.
    if (nKey == VK_SPACE && nCaret != -1 && !IsManualStyle() && (GetStyle() & LBS_MULTIPLESEL)) {
        // Returning before the base call also keeps the disabled caret row's selection as it is.
        if (!IsEnabled(nCaret))
            return;
        SetCheck(nCaret, NextCheckState(GetCheck(nCaret)));
        NotifyParent(CLBN_CHKCHANGE);
    }
    // The list box then toggles the caret row's selection as usual.
    CListBox::OnKeyDown(nKey);
}
