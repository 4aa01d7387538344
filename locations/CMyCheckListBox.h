// A list box with a check box at the left of every row and one check state
// per row, without a window: the rules, the geometry and the drawing steps.
// A view paints what OnDrawItem answers and forwards clicks and keys.
//
// Contract:
// - A row's check state lives in its CheckItemData record, created by the
//   first SetCheck, Enable or SetItemData of the row, or when a row is added to
//   a list without strings. The row's raw item data is the record's address
//   (0 while it has none). Callers keep seeing their own item data through
//   GetItemData/SetItemData and the Find* searches of lists without strings.
// - The control owns the records and frees each exactly once, when the list
//   box gives notice that its row is leaving (DeleteString, ResetContent,
//   DestroyWindow); whatever is left when the control dies is freed too.
// - A row without a record reads as state 0, enabled, user data 0; so does an
//   invalid index. SetCheck stores any integer and never notifies.
// - A user's toggle (a click or double-click inside a check box, the space
//   bar) tells the parent once, with CLBN_CHKCHANGE through the notify
//   handler, after the states are set.
// - Every check box lies within the horizontal span stored by the last row
//   drawn (GetCheckBoxRect); clicks are judged against that span, so nothing is
//   inside a check box before the first drawing except x = 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/CListBox.h"
#include "platform/Types.h"

// Check styles (the platform's button styles).
inline constexpr UINT BS_CHECKBOX = 2;
inline constexpr UINT BS_AUTOCHECKBOX = 3;
inline constexpr UINT BS_3STATE = 5;
inline constexpr UINT BS_AUTO3STATE = 6;

// The check-change notification code.
inline constexpr UINT CLBN_CHKCHANGE = 40;

// The check box strip: three cells left to right (unchecked, checked,
// indeterminate). The raised-look strip is 33 x 11.
inline constexpr UINT IDB_CHECKBOX_STRIP = 30996;

class CMyCheckListBox : public CListBox {
public:
    // The record behind a row's item data.
    struct CheckItemData {
        CheckItemData() { ++s_nLive; }
        explicit CheckItemData(std::intptr_t nData) : m_nUserData(nData) { ++s_nLive; }
        ~CheckItemData() { --s_nLive; }
        CheckItemData(const CheckItemData&) = delete;
        CheckItemData& operator=(const CheckItemData&) = delete;

        // Records alive in the whole process.
        static int GetLiveCount() { return s_nLive; }

        std::int32_t m_nCheck = 0;
        BOOL m_bEnabled = true;
        std::intptr_t m_nUserData = 0;

    private:
        static inline int s_nLive = 0;
    };

    // The column header above the list. Only the width of a column is asked.
    class CHeader {
    public:
        virtual ~CHeader() = default;
        // FALSE when the header cannot answer.
        virtual BOOL GetItemWidth(int nItem, int& nWidth) const = 0;
    };

    // Colours named by their role; the view maps them to its palette.
    // DisabledText is always RGB(128, 128, 128), whatever the palette.
    enum class EColorRole { Window, Highlight, WindowText, HighlightText, DisabledText };

    // What drawing one row takes, in order: fill the check column, copy one
    // cell of the strip, draw the text opaque over the text part, draw the
    // focus rectangle. A part whose flag is false is left as it is on screen.
    struct ItemPaint {
        BOOL bCheckColumn = false;
        CRect rcCheckColumn;
        EColorRole nColumnBackground = EColorRole::Window;
        // The cell to copy (0..2) to rcCheckBox's top-left corner; the cell is
        // cell-size large. States outside 0..2 show the unchecked cell.
        int nCheckCell = 0;
        CRect rcCheckBox;

        BOOL bText = false;
        CRect rcText;
        int nTextX = 0;
        int nTextY = 0;
        std::string strText;
        EColorRole nTextColor = EColorRole::WindowText;
        EColorRole nTextBackground = EColorRole::Window;

        BOOL bFocus = false;
        CRect rcFocus;
    };

    explicit CMyCheckListBox(UINT nStyle);
    // Frees the rows' records through the deletion notices, which the base
    // destructor cannot dispatch here.
    ~CMyCheckListBox() override;

    // --- Check states.
    int GetCheck(int nIndex) const;
    // Ignored for an invalid index, and for state 2 under BS_CHECKBOX or
    // BS_AUTOCHECKBOX. Repaints only the row's check box span.
    void SetCheck(int nIndex, int nCheck);
    BOOL IsEnabled(int nIndex) const;
    // A disabled row swallows clicks and the space bar and is drawn grey.
    void Enable(int nIndex, BOOL bEnabled = true);
    // 0, BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE or BS_AUTO3STATE; FALSE for
    // any other value, which leaves the style as it was.
    BOOL SetCheckStyle(UINT nStyle);
    UINT GetCheckStyle() const { return m_nCheckStyle; }
    // The toggle rule: the state a user's toggle gives a row in nCheck.
    int NextCheckState(int nCheck) const;
    // Gives every selected, enabled row the state.
    void ApplyCheckToSelection(int nCheck);

    // --- Geometry.
    // Non-owning; nullptr detaches. The header's first column then sets the
    // check column's width at the next drawing.
    void SetHeaderCtrl(const CHeader* pHeader) { m_pHeader = pHeader; }
    // The strip's cell, as the view measured it (bitmap width / 3, height).
    void SetCheckBoxCellSize(int cx, int cy);
    int GetCheckBoxCellWidth() const { return m_cxCell; }
    int GetCheckBoxCellHeight() const { return m_cyCell; }
    // The check column's width without its 2-pixel margin: the cell, or the
    // header's first column when that is wider.
    int GetCheckColumnWidth() const;
    // Places the check box in the check column; centres a box of rcCheck's
    // size, counted from the client area's left edge.
    virtual CRect CheckBoxPosition(const CRect& rcColumn, const CRect& rcCheck) const;
    // Where the check box of the row drawn last went.
    const CRect& GetCheckBoxRect() const { return m_rcCheckBox; }
    // The row under the point (-1 for none), and whether the point is inside
    // that row's check box (stored span, both ends included; x only).
    int HitTestCheck(int x, int y, BOOL& bInCheck) const;

    // --- Row height.
    // Room for the cell and, in an owner-drawn fixed list with strings, the
    // font's text height, which it records.
    int MinimumItemHeight();
    int GetTextHeight() const { return m_nTextHeight; }
    // Raised to the minimum, then passed on.
    int SetItemHeight(int nIndex, int nHeight) override;
    // After the font changes the row height is set to the minimum.
    void SetFont(int nFontHeight) override;

    // --- Drawing: the owner-draw request in, the steps to paint out. Stores
    // the check box rectangle of the row as drawing does.
    ItemPaint OnDrawItem(const DrawItemStruct& dis);

    // --- Item data seen by callers: the records' user data.
    int AddItem(std::intptr_t nData) override;
    int InsertItem(int nIndex, std::intptr_t nData) override;
    std::intptr_t GetItemData(int nIndex) const override;
    int SetItemData(int nIndex, std::intptr_t nData) override;
    int FindItem(int nStartAfter, std::intptr_t nData) const override;
    int FindItemExact(int nStartAfter, std::intptr_t nData) const override;

    // --- Input.
    void OnLButtonDown(int x, int y) override;
    void OnLButtonDblClk(int x, int y) override;
    void OnKeyDown(UINT nKey) override;

    // Records this control holds.
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }

protected:
    // Draws the text part of a row into paint; dis has the user data and the
    // text part's rectangle.
    virtual void DrawItem(const DrawItemStruct& dis, ItemPaint& paint);

    void OnDeleteItem(int nItemID, std::intptr_t nItemData) override;
    int OnCompareItem(std::intptr_t nItemData1, std::intptr_t nItemData2) const override;

private:
    CheckItemData* GetRecord(int nIndex) const;
    CheckItemData* RecordOf(std::intptr_t nRaw) const;
    std::intptr_t UserDataOf(std::intptr_t nRaw) const;
    CheckItemData& NewRecord(std::intptr_t nUserData);
    // The record of a valid row, made and stored when it has none; nullptr
    // for an invalid index.
    CheckItemData* AttachRecord(int nIndex);
    void FreeRecord(std::intptr_t nRaw);
    int WrapAndInsert(int nIndex, std::intptr_t nData, BOOL bAdd);
    int FindByUserData(int nStart, std::intptr_t nData) const;
    BOOL IsManualStyle() const { return m_nCheckStyle == BS_CHECKBOX || m_nCheckStyle == BS_3STATE; }
    BOOL IsRowDisabled(int nIndex) const { return !IsWindowEnabled() || !IsEnabled(nIndex); }
    void ToggleAt(int nIndex);
    void RedrawCheckBox(int nIndex);

    int m_nTextHeight = 0;
    UINT m_nCheckStyle = 0;
    CRect m_rcCheckBox;
    const CHeader* m_pHeader = nullptr;
    int m_cxCell = 11;
    int m_cyCell = 11;
    std::unordered_map<std::intptr_t, std::unique_ptr<CheckItemData>> m_records;
};
