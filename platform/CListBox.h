// The list box control without a window: rows of text and item data with the
// list box's own rules, for a view to paint and to feed with mouse and key
// events.
//
// Rules kept from the list box:
// - The style word fixes the kind of list for its life. A list that is not
//   owner-drawn always has strings; an owner-drawn one has them only with
//   LBS_HASSTRINGS. LBS_SORT keeps a list with strings in case-blind order
//   (bytes compared after folding ASCII letters); a sorted list without strings
//   asks CompareItem.
// - Every index is zero-based; an invalid one answers LB_ERR and changes
//   nothing.
// - Each row carries raw item data (0 until set). Before a row with non-zero
//   raw data leaves the list (DeleteString, ResetContent, DestroyWindow) the
//   control hears of it through OnDeleteItem, once per row: that is where a
//   derived control frees what the data points to.
// - Selection: one row at most in a single-selection list (SetCurSel), any
//   set of rows with LBS_MULTIPLESEL or LBS_EXTENDEDSEL (SetSel). Programmatic
//   changes never notify; a user's click or key does (LBN_SELCHANGE, with
//   LBS_NOTIFY).
// - Every row has the one fixed item height; rows are laid out from the top
//   index down in a single column as wide as the client area.
//
// Destruction: a C++ destructor does not dispatch to a derived class, so the
// notices sent by ~CListBox reach only CListBox::OnDeleteItem. A derived class
// that keeps records behind the item data calls DestroyWindow() in its own
// destructor and also owns those records itself, so none can leak.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

// List box styles (the platform's values).
inline constexpr UINT LBS_NOTIFY = 0x0001;
inline constexpr UINT LBS_SORT = 0x0002;
inline constexpr UINT LBS_MULTIPLESEL = 0x0008;
inline constexpr UINT LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr UINT LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr UINT LBS_HASSTRINGS = 0x0040;
inline constexpr UINT LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr UINT LBS_MULTICOLUMN = 0x0200;
inline constexpr UINT LBS_EXTENDEDSEL = 0x0800;

inline constexpr int LB_ERR = -1;

// Notification codes sent to the parent.
inline constexpr UINT LBN_SELCHANGE = 1;
inline constexpr UINT LBN_DBLCLK = 2;

// Virtual keys the list box reacts to.
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_DOWN = 0x28;

// Owner-draw actions and item states.
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

// A rectangle in client pixels; right and bottom lie just outside it.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL PtInRect(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }

    friend bool operator==(const CRect&, const CRect&) = default;
};

// The record of one owner-draw request: which row (-1 for the focus of an
// empty list), what to draw, the row's state, its rectangle and item data.
struct DrawItemStruct {
    int nItemID = -1;
    UINT nItemAction = 0;
    UINT nItemState = 0;
    CRect rcItem;
    std::intptr_t nItemData = 0;
};

class CListBox {
public:
    // The area to repaint and whether its background is erased first: the
    // stand-in for InvalidateRect, from which a view repaints.
    using InvalidateHandler = std::function<void(const CRect& rcInvalid, BOOL bErase)>;
    // nCode: LBN_SELCHANGE, LBN_DBLCLK or a derived control's own code.
    using NotifyHandler = std::function<void(UINT nCode)>;

    explicit CListBox(UINT nStyle);
    virtual ~CListBox();
    CListBox(const CListBox&) = delete;
    CListBox& operator=(const CListBox&) = delete;

    UINT GetStyle() const { return m_nStyle; }
    BOOL HasStrings() const;
    BOOL IsSorted() const { return (m_nStyle & LBS_SORT) != 0; }
    BOOL IsOwnerDrawFixed() const { return (m_nStyle & LBS_OWNERDRAWFIXED) != 0; }
    // LBS_MULTIPLESEL or LBS_EXTENDEDSEL.
    BOOL IsMultiSelect() const { return (m_nStyle & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

    // --- Rows with strings. Both refuse (LB_ERR) in a list without strings.
    // Adds at the sorted place (LBS_SORT; after rows that compare equal) or at
    // the end; returns the new row's index.
    virtual int AddString(std::string_view strText);
    // Inserts at nIndex (-1: at the end) without sorting; LB_ERR when nIndex
    // is beyond the end.
    virtual int InsertString(int nIndex, std::string_view strText);

    // --- Rows without strings: the value is the row's item data. Both refuse
    // (LB_ERR) in a list with strings. Sorted lists place it with CompareItem.
    virtual int AddItem(std::intptr_t nData);
    virtual int InsertItem(int nIndex, std::intptr_t nData);

    // Remaining count, or LB_ERR.
    int DeleteString(int nIndex);
    void ResetContent();
    // Empties the list as the window's destruction does; safe to call twice.
    void DestroyWindow();

    // Search from the row after nStartAfter, wrapping around to end at
    // nStartAfter itself; -1 (or any index outside the list) searches from the
    // first row. Letter case is ignored. FindString matches a prefix of the
    // row's text, FindStringExact the whole text. LB_ERR when none matches.
    // FindStringExact takes O(log N) comparisons while the rows are in order
    // (always, unless InsertString put one out of place), else O(N).
    virtual int FindString(int nStartAfter, std::string_view strText) const;
    virtual int FindStringExact(int nStartAfter, std::string_view strText) const;
    // The same for lists without strings: rows whose item data equals nData
    // (in a sorted list FindItemExact asks CompareItem).
    virtual int FindItem(int nStartAfter, std::intptr_t nData) const;
    virtual int FindItemExact(int nStartAfter, std::intptr_t nData) const;

    int GetCount() const { return static_cast<int>(m_rows.size()); }
    // Length of the text, or LB_ERR. A list without strings has empty texts.
    int GetText(int nIndex, std::string& strText) const;
    int GetTextLen(int nIndex) const;

    // The item data callers see; LB_ERR for an invalid index. SetItemData
    // answers 0 when stored.
    virtual std::intptr_t GetItemData(int nIndex) const;
    virtual int SetItemData(int nIndex, std::intptr_t nData);
    // The list box's own (raw) item data, past any override above.
    std::intptr_t DefGetItemData(int nIndex) const;
    int DefSetItemData(int nIndex, std::intptr_t nData);

    // --- Selection. GetSel: >0 selected, 0 not, LB_ERR invalid. SetSel,
    // GetSelCount and GetSelItems answer LB_ERR in a single-selection list;
    // SetSel(-1, b) selects or clears every row. SetCurSel and GetCurSel are for
    // single-selection lists (GetCurSel of a multiple-selection list is the
    // caret); SetCurSel(-1) clears.
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = true);
    int GetSelCount() const;
    int GetSelItems(std::vector<int>& rgIndex) const;
    int GetCurSel() const;
    int SetCurSel(int nIndex);

    // The row with the focus rectangle: -1 only in an empty list, else 0 until
    // moved. SetCaretIndex answers LB_ERR for an invalid index.
    int GetCaretIndex() const { return m_nCaret; }
    int SetCaretIndex(int nIndex);

    // The first visible row. SetTopIndex keeps the last page full.
    int GetTopIndex() const { return m_nTopIndex; }
    int SetTopIndex(int nIndex);

    // The one row height; SetItemHeight refuses heights outside 1..255.
    int GetItemHeight(int nIndex) const;
    virtual int SetItemHeight(int nIndex, int nHeight);

    // The list's font, known here by its text height (TEXTMETRIC tmHeight) as
    // the view measures it. 0 until a view sets one.
    virtual void SetFont(int nFontHeight);
    int GetFontHeight() const { return m_nFontHeight; }

    void SetClientSize(int cx, int cy);
    CRect GetClientRect() const { return CRect{0, 0, m_cxClient, m_cyClient}; }
    // The row's rectangle relative to the top index; LB_ERR for an invalid index.
    int GetItemRect(int nIndex, CRect& rect) const;
    // The row under a client point, or -1 (below the last row, above the top).
    int ItemFromPoint(int x, int y) const;

    void EnableWindow(BOOL bEnable);
    BOOL IsWindowEnabled() const { return m_bEnabled; }
    void SetFocus();
    void KillFocus();
    BOOL HasFocus() const { return m_bFocus; }

    // The owner-draw requests of a full repaint, in order: one ODA_DRAWENTIRE
    // per visible row, then, with the focus, ODA_FOCUS for the caret row (or
    // for row -1 over the first row's place in an empty list).
    std::vector<DrawItemStruct> GetPaintItems() const;
    DrawItemStruct MakeDrawItem(int nIndex, UINT nAction) const;

    // --- The list box's own handling of input; derived controls call these for
    // "normal processing".
    // A click on a row: toggles it (LBS_MULTIPLESEL), selects it alone
    // (single and extended selection); the row becomes the caret.
    virtual void OnLButtonDown(int x, int y);
    // LBN_DBLCLK with LBS_NOTIFY; the selection is left to the preceding click.
    virtual void OnLButtonDblClk(int x, int y);
    // Space toggles the caret row (LBS_MULTIPLESEL) or selects it (extended);
    // up, down, home, end, page up and page down move the caret, and the
    // selection with it outside LBS_MULTIPLESEL.
    virtual void OnKeyDown(UINT nKey);

    void SetInvalidateHandler(InvalidateHandler fnInvalidate) { m_fnInvalidate = std::move(fnInvalidate); }
    void SetNotifyHandler(NotifyHandler fnNotify) { m_fnNotify = std::move(fnNotify); }
    // Empty rectangles invalidate nothing.
    void InvalidateRect(const CRect& rect, BOOL bErase = true);
    void Invalidate(BOOL bErase = true) { InvalidateRect(GetClientRect(), bErase); }

protected:
    // The deletion notice (WM_DELETEITEM reaching the control): a row with
    // non-zero raw item data is about to leave the list. Calls DeleteItem.
    virtual void OnDeleteItem(int nItemID, std::intptr_t nItemData);
    // The owner's hook for a deleted row; does nothing here.
    virtual void DeleteItem(int nItemID, std::intptr_t nItemData);
    // Ordering of a sorted list without strings (WM_COMPAREITEM reaching the
    // control): raw item data in, CompareItem's answer out.
    virtual int OnCompareItem(std::intptr_t nItemData1, std::intptr_t nItemData2) const;
    // <0, 0 or >0; here the values themselves are compared.
    virtual int CompareItem(std::intptr_t nItemData1, std::intptr_t nItemData2) const;
    // The order of row texts, for sorting and for the exact search: <0, 0 or
    // >0; here case-blind (CompareNoCase). An override must be a total order
    // that agrees with itself, since the search relies on it.
    virtual int CompareText(std::string_view a, std::string_view b) const;

    // Sends nCode to the parent through the notify handler.
    void NotifyParent(UINT nCode);

private:
    struct Row {
        std::string strText;
        std::intptr_t nData = 0;
        BOOL bSelected = false;
    };

    BOOL IsValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetCount(); }
    int InsertRow(int nIndex, Row row);
    // 1 when both rows exist and the first sorts after the second, else 0.
    int IsDisordered(int nFirst, int nSecond) const;
    void SelectRow(std::size_t nRow, BOOL bSelect);
    int SortedPlace(const Row& row) const;
    int Find(int nStartAfter, const std::function<BOOL(const Row&)>& fnMatch) const;
    void SendDeleteNotices();
    void ClearRows();
    int VisibleRowCount() const;
    void EnsureVisible(int nIndex);
    void MoveCaret(int nIndex);
    void SelectOnly(int nIndex);
    void InvalidateItem(int nIndex);

    UINT m_nStyle;
    std::vector<Row> m_rows;
    // Kept as rows come and go, so that neither the selection count nor the
    // exact search has to walk every row: the rows selected, and the
    // neighbouring pairs out of order (only InsertString makes any; while
    // there are none, the exact search halves its range).
    int m_nSelected = 0;
    int m_nDisorders = 0;
    int m_nCaret = -1;
    int m_nTopIndex = 0;
    int m_nItemHeight = 16;
    int m_nFontHeight = 0;
    int m_cxClient = 0;
    int m_cyClient = 0;
    BOOL m_bEnabled = true;
    BOOL m_bFocus = false;
    InvalidateHandler m_fnInvalidate;
    NotifyHandler m_fnNotify;
};
