/*
 * Tests CMyCheckListBox, a list box whose rows carry a check state and the caller's item data in
 * per-row records. The fixture builds a 300 by 100 sorted multiple-selection list of five paths
 * with a 10-pixel font, and records every notification code. Tests feed clicks and keys through
 * OnLButtonDown, OnLButtonDblClk and OnKeyDown, then read checks, selection, codes and the
 * ItemPaint that OnDrawItem returns. Hit tests compare x against the check box span stored by the
 * latest drawing, so a row is drawn before any click. A spy subclass and
 * CheckItemData::GetLiveCount follow how records are freed.
 */
#include "locations/CMyCheckListBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The location list's styles.
constexpr UINT kLocationStyle = LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                                LBS_NOINTEGRALHEIGHT;
// RowY and the expected rectangles derive from this, e.g. row 2 spans y 24 to 36.
constexpr int kRowHeight = 12; // the 11-pixel cell + 1, above a 10-pixel font

// Answers only for column 0, and only when given a width; otherwise it returns false and leaves
// nWidth untouched, so the list falls back to its cell-based column width (the nullopt case below
// gives 13).
class CFixedHeader final : public CMyCheckListBox::CHeader {
public:
    explicit CFixedHeader(std::optional<int> nWidth) : m_nWidth(nWidth) {}
    BOOL GetItemWidth(int nItem, int& nWidth) const override
    {
        if (nItem != 0 || !m_nWidth)
            return false;
        nWidth = *m_nWidth;
        return true;
    }
    std::optional<int> m_nWidth;
};

// Hears each row's deletion with the caller's own item data.
class CDeleteSpyListBox final : public CMyCheckListBox {
public:
    // The vector is held by reference and must outlive the list, which is why each test declares
    // it before the list's scope.
    CDeleteSpyListBox(UINT nStyle, std::vector<std::intptr_t>& deleted) : CMyCheckListBox(nStyle), m_deleted(deleted) {}
    // Destroying the window here, while the derived object still exists, lets DeleteItem reach the
    // override below; a call from the base destructor would not dispatch to it.
    ~CDeleteSpyListBox() override { DestroyWindow(); }

protected:
    // Receives the caller's value rather than the record, so the expected vectors hold 11, 42 and
    // so on.
    void DeleteItem(int, std::intptr_t nItemData) override { m_deleted.push_back(nItemData); }

private:
    std::vector<std::intptr_t>& m_deleted;
};

class CMyCheckListBoxTest : public ::testing::Test {
protected:
    // Adding the rows produces no codes, as the later empty checks of m_codes show, and the
    // closing draw of row 0 stores the box span {1, 0, 12, 11} that every click is judged against.
    CMyCheckListBoxTest() : m_list(kLocationStyle)
    {
        m_list.SetClientSize(300, 100);
        m_list.SetFont(10);
        m_list.SetNotifyHandler([this](UINT nCode) { m_codes.push_back(nCode); });
        for (const char* psz : {"/a", "/b", "/c", "/d", "/e"})
            m_list.AddString(psz);
        DrawRow(0);
    }

    // Besides returning what would be painted, OnDrawItem stores the row's box rectangle, which
    // GetCheckBoxRect then reports.
    CMyCheckListBox::ItemPaint DrawRow(int nIndex, UINT nAction = ODA_DRAWENTIRE)
    {
        return m_list.OnDrawItem(m_list.MakeDrawItem(nIndex, nAction));
    }
    // A point in the row, at x (the box spans 1..12 without a header).
    void Click(int nIndex, int x) { m_list.OnLButtonDown(x, RowY(nIndex)); }
    // Aims 5 pixels into the row shown on screen, e.g. row 2 at top index 0 gives y 29; scrolled
    // lists subtract the top index.
    int RowY(int nIndex) const { return (nIndex - m_list.GetTopIndex()) * kRowHeight + 5; }

    std::vector<int> Checks() const
    {
        std::vector<int> checks;
        for (int i = 0; i < m_list.GetCount(); ++i)
            checks.push_back(m_list.GetCheck(i));
        return checks;
    }
    std::vector<int> Selection() const
    {
        std::vector<int> rgIndex;
        m_list.GetSelItems(rgIndex);
        return rgIndex;
    }
    int CountCode(UINT nCode) const
    {
        int n = 0;
        for (UINT c : m_codes)
            n += c == nCode;
        return n;
    }

    CMyCheckListBox m_list;
    std::vector<UINT> m_codes;
};

// Out-of-range indexes -1 and 5 read like rows without records, and a recordless row draws the
// unchecked cell.
TEST_F(CMyCheckListBoxTest, RowsWithoutRecordsReadUncheckedAndEnabled)
{
    EXPECT_EQ(m_list.GetRecordCount(), 0);
    for (int nIndex : {0, 4, -1, 5}) {
        EXPECT_EQ(m_list.GetCheck(nIndex), 0) << nIndex;
        EXPECT_TRUE(m_list.IsEnabled(nIndex)) << nIndex;
    }
    EXPECT_EQ(DrawRow(1).nCheckCell, 0);
}

// Any int is stored as the state, a record is made even for 0, out-of-range indexes create
// nothing, and SetCheck never notifies.
TEST_F(CMyCheckListBoxTest, SetCheckStoresAnyStateInAnOwnRecordWithoutNotifying)
{
    m_list.SetCheck(0, 0);
    EXPECT_EQ(m_list.GetRecordCount(), 1) << "state 0 still gets its record";
    EXPECT_EQ(m_list.GetCheck(0), 0);
    const std::vector<int> states{1, 2, 5, -3, INT_MAX};
    for (int i = 0; i < 5; ++i)
        m_list.SetCheck(i, states[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Checks(), states);
    EXPECT_EQ(m_list.GetRecordCount(), 5);
    m_list.SetCheck(4, 1);
    EXPECT_EQ(m_list.GetRecordCount(), 5) << "a second SetCheck reuses the record";

    m_list.SetCheck(-1, 1);
    m_list.SetCheck(5, 1);
    EXPECT_EQ(m_list.GetRecordCount(), 5);
    EXPECT_TRUE(m_codes.empty());
}

// Under the two-state styles a stored 2 is refused and the previous 1 stays; a rejected
// SetCheckStyle keeps the current style.
TEST_F(CMyCheckListBoxTest, StateTwoIsIgnoredUnderTwoStateCheckStyles)
{
    m_list.SetCheck(0, 1);
    for (UINT nStyle : {BS_AUTOCHECKBOX, BS_CHECKBOX}) {
        ASSERT_TRUE(m_list.SetCheckStyle(nStyle));
        m_list.SetCheck(0, 2);
        EXPECT_EQ(m_list.GetCheck(0), 1) << nStyle;
    }
    ASSERT_TRUE(m_list.SetCheckStyle(BS_3STATE));
    m_list.SetCheck(0, 2);
    EXPECT_EQ(m_list.GetCheck(0), 2);
    EXPECT_FALSE(m_list.SetCheckStyle(4));
    EXPECT_EQ(m_list.GetCheckStyle(), BS_3STATE);
}

// Each row gives a style, a starting state and the expected next state, so style 0,
// BS_AUTOCHECKBOX and BS_AUTO3STATE each have their rule pinned case by case, including negative
// states and INT_MAX going to 0.
TEST(CMyCheckListBoxToggleTest, ToggleRuleFollowsTheCheckStyle)
{
    struct Case {
        UINT nStyle;
        int nFrom;
        int nTo;
    };
    const Case cases[] = {
        {0, 0, 1},  {0, 1, 0},  {0, 2, 0},  {0, 5, 0},  {0, 4, 1},
        {0, -1, 0}, {0, -2, -1}, {0, INT_MAX, 0},
        {BS_AUTOCHECKBOX, 2, 0},
        {BS_AUTO3STATE, 0, 1}, {BS_AUTO3STATE, 1, 2}, {BS_AUTO3STATE, 2, 0},
        {BS_AUTO3STATE, 3, 0}, {BS_AUTO3STATE, 4, 2},
    };
    for (const Case& c : cases) {
        CMyCheckListBox list(kLocationStyle);
        list.SetCheckStyle(c.nStyle);
        EXPECT_EQ(list.NextCheckState(c.nFrom), c.nTo) << "style " << c.nStyle << ", from " << c.nFrom;
    }
}

// x 5 lies in the box span 1 to 12 of unselected row 1, so only row 1 toggles; selected row 3 and
// caret 4 stay, and the list takes the focus.
TEST_F(CMyCheckListBoxTest, ClickInTheBoxOfAnUnselectedRowTogglesOnlyThatRow)
{
    m_list.SetSel(3);
    m_list.SetCaretIndex(4);
    m_list.SetCheck(1, 2);
    m_list.SetCheck(3, 1);
    Click(1, 5);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 1, 0})) << "2 goes to 0 in a two-state list";
    EXPECT_EQ(Selection(), (std::vector<int>{3}));
    EXPECT_EQ(m_list.GetCaretIndex(), 4);
    EXPECT_EQ(m_codes, (std::vector<UINT>{CLBN_CHKCHANGE}));
    EXPECT_TRUE(m_list.HasFocus());
}

// Row 2 goes from 0 to 1 and every selected row (0, 2, 3) takes that 1 while unselected row 4
// keeps its own 1; the second click takes row 0 from 1 to 0 and spreads 0, but disabled row 3
// keeps 1.
TEST_F(CMyCheckListBoxTest, ClickInTheBoxOfASelectedRowGivesEverySelectedRowItsNewState)
{
    for (int i : {0, 2, 3})
        m_list.SetSel(i);
    m_list.SetCheck(0, 1);
    m_list.SetCheck(2, 0);
    m_list.SetCheck(3, 2);
    m_list.SetCheck(4, 1);
    Click(2, 5);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 1, 1, 1}));
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(m_codes, (std::vector<UINT>{CLBN_CHKCHANGE}));

    // A disabled selected row keeps its state.
    m_list.Enable(3, false);
    Click(0, 5);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(CountCode(CLBN_CHKCHANGE), 2);
}

// x 13 is one pixel past the box's right edge 12, so both clicks only flip row 2's selection and
// move the caret there.
TEST_F(CMyCheckListBoxTest, ClickOnTheTextTogglesSelectionOnly)
{
    m_list.SetCheck(2, 1);
    Click(2, 13);
    EXPECT_EQ(Selection(), (std::vector<int>{2}));
    Click(2, 200);
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(m_codes, (std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE}));
    EXPECT_EQ(m_list.GetCaretIndex(), 2);
}

// The press toggles 1 to 0 and the double click back to 1, each with its own code, and the
// selection is not touched.
TEST_F(CMyCheckListBoxTest, DoubleClickInTheBoxTogglesTwice)
{
    m_list.SetCheck(1, 1);
    // A double click arrives as a button-down followed by the double click.
    m_list.OnLButtonDown(5, RowY(1));
    m_list.OnLButtonDblClk(5, RowY(1));
    EXPECT_EQ(m_list.GetCheck(1), 1);
    EXPECT_EQ(m_codes, (std::vector<UINT>{CLBN_CHKCHANGE, CLBN_CHKCHANGE}));
    EXPECT_TRUE(Selection().empty());

    m_codes.clear();
    // A double click outside the box, with no press before it, leaves the selection alone and only
    // passes LBN_DBLCLK on.
    m_list.OnLButtonDblClk(50, RowY(1));
    EXPECT_EQ(m_list.GetCheck(1), 1);
    EXPECT_EQ(m_codes, (std::vector<UINT>{LBN_DBLCLK})) << "outside the box: the list box's own handling";
}

// Caret row 3 goes from 0 to 1 and its selection is flipped off, while row 0's selection and check
// stay.
TEST_F(CMyCheckListBoxTest, SpaceBarTogglesTheCaretRowAndItsSelection)
{
    m_list.SetSel(0);
    m_list.SetSel(3);
    m_list.SetCheck(0, 1);
    m_list.SetCaretIndex(3);
    m_list.OnKeyDown(VK_SPACE);
    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 0, 1, 0}));
    EXPECT_EQ(Selection(), (std::vector<int>{0}));
    EXPECT_EQ(CountCode(CLBN_CHKCHANGE), 1);

    m_codes.clear();
    m_list.OnKeyDown(VK_DOWN);
    EXPECT_EQ(m_list.GetCaretIndex(), 4);
    EXPECT_TRUE(m_codes.empty()) << "other keys toggle nothing";

    m_list.Enable(4, false);
    m_list.OnKeyDown(VK_SPACE);
    EXPECT_EQ(m_list.GetCheck(4), 0);
    EXPECT_EQ(Selection(), (std::vector<int>{0})) << "a disabled row swallows the key";
    EXPECT_TRUE(m_codes.empty());
}

// In single and extended selection lists the space bar leaves the caret row's state at 0 and sends
// no CLBN_CHKCHANGE.
TEST(CMyCheckListBoxKeyTest, SpaceBarChangesNoStateOutsideMultipleSelection)
{
    for (UINT nSelection : {0u, UINT{LBS_EXTENDEDSEL}}) {
        CMyCheckListBox list(LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | nSelection);
        int nNotices = 0;
        list.SetNotifyHandler([&nNotices](UINT nCode) { nNotices += nCode == CLBN_CHKCHANGE; });
        list.AddString("/a");
        list.AddString("/b");
        list.SetCaretIndex(1);
        list.OnKeyDown(VK_SPACE);
        EXPECT_EQ(list.GetCheck(1), 0) << nSelection;
        EXPECT_EQ(nNotices, 0) << nSelection;
    }
}

// With BS_CHECKBOX a click on the box is handled as a plain selecting click and space changes
// nothing; a disabled row ignores both the box and the text click.
TEST_F(CMyCheckListBoxTest, ManualStylesAndDisabledRowsDoNotToggleOnClicks)
{
    m_list.SetCheckStyle(BS_CHECKBOX);
    Click(1, 5);
    EXPECT_EQ(m_list.GetCheck(1), 0);
    EXPECT_EQ(Selection(), (std::vector<int>{1})) << "the click is the list box's";
    m_list.OnKeyDown(VK_SPACE);
    EXPECT_EQ(m_list.GetCheck(1), 0);

    m_list.SetCheckStyle(0);
    m_list.Enable(2, false);
    m_codes.clear();
    Click(2, 5);
    Click(2, 100);
    EXPECT_EQ(m_list.GetCheck(2), 0);
    EXPECT_TRUE(Selection().empty()) << "a disabled row swallows every click";
    EXPECT_TRUE(m_codes.empty());
}

// The span from drawing row 0 applies to every row: y 24 and 35 are row 2's first and last pixels,
// and only x decides.
TEST_F(CMyCheckListBoxTest, HitTestCountsBothEdgesOfTheStoredSpanAndComparesXOnly)
{
    ASSERT_EQ(m_list.GetCheckBoxRect(), (CRect{1, 0, 12, 11})) << "row 0 drawn last";
    struct Case {
        int x;
        BOOL bIn;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{12, true}, Case{13, false}}) {
        for (int y : {2 * kRowHeight, 3 * kRowHeight - 1}) {
            // Preset to the opposite of the expected answer, so the check proves HitTestCheck
            // writes bIn.
            BOOL bIn = !c.bIn;
            EXPECT_EQ(m_list.HitTestCheck(c.x, y, bIn), 2);
            EXPECT_EQ(bIn, c.bIn) << "x " << c.x << ", y " << y;
        }
    }
    // x 12 is the span's inclusive right edge and toggles; x 13 selects instead.
    Click(3, 12);
    EXPECT_EQ(m_list.GetCheck(3), 1);
    Click(3, 13);
    EXPECT_EQ(m_list.GetCheck(3), 1);
    EXPECT_EQ(Selection(), (std::vector<int>{3}));
}

// With no drawing yet the stored span is empty, yet with both edges counting x 0 still hits it and
// x 1 does not; SetCheck then has nothing to invalidate.
TEST(CMyCheckListBoxFreshTest, NothingButXZeroIsInsideABoxBeforeTheFirstDrawing)
{
    CMyCheckListBox list(kLocationStyle);
    std::vector<CRect> invalid;
    list.SetInvalidateHandler([&invalid](const CRect& rect, BOOL) { invalid.push_back(rect); });
    list.AddString("/a");
    invalid.clear();
    BOOL bIn = false;
    EXPECT_EQ(list.HitTestCheck(0, 3, bIn), 0);
    EXPECT_TRUE(bIn);
    list.HitTestCheck(1, 3, bIn);
    EXPECT_FALSE(bIn);
    list.SetCheck(0, 1);
    EXPECT_TRUE(invalid.empty()) << "the empty span invalidates nothing";
}

// The repaint covers the span's x 1 to 12 over row 2's whole height, 24 to 36, and asks for no
// erase.
TEST_F(CMyCheckListBoxTest, SetCheckRepaintsOnlyTheRowsCheckBoxSpanWithoutErasing)
{
    std::vector<std::pair<CRect, BOOL>> invalid;
    m_list.SetInvalidateHandler([&invalid](const CRect& rect, BOOL bErase) { invalid.emplace_back(rect, bErase); });
    m_list.SetCheck(2, 1);
    ASSERT_EQ(invalid.size(), 1u);
    EXPECT_EQ(invalid[0].first, (CRect{1, 24, 12, 36}));
    EXPECT_FALSE(invalid[0].second);
}

// A header width w gives a column w + 2 with the box centred by truncating division: 60 gives 62
// and (62 - 11) / 2 = 25, 100 gives 102 and 45. Widths 5 and 11 and no answer all give the cell
// plus 2, 13, with the box at 1.
TEST_F(CMyCheckListBoxTest, CheckColumnFollowsTheHeadersFirstColumn)
{
    struct Case {
        std::optional<int> nHeader; // nullopt: the header does not answer
        int nColumnRight;
        int nBoxLeft;
    };
    const Case cases[] = {
        {60, 62, 25},  {100, 102, 45}, {5, 13, 1}, {11, 13, 1}, {std::nullopt, 13, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nHeader.value_or(-1));
        CFixedHeader header(c.nHeader);
        m_list.SetHeaderCtrl(&header);
        const CMyCheckListBox::ItemPaint paint = DrawRow(2);
        EXPECT_EQ(paint.rcCheckColumn, (CRect{0, 24, c.nColumnRight, 36}));
        EXPECT_EQ(paint.rcCheckBox, (CRect{c.nBoxLeft, 24, c.nBoxLeft + 11, 35}));
        EXPECT_EQ(m_list.GetCheckBoxRect(), paint.rcCheckBox);
        EXPECT_EQ(paint.rcText.left, c.nColumnRight);
        m_list.SetHeaderCtrl(nullptr);
    }

    // Clicks are judged against the span of the latest drawing.
    CFixedHeader header(100);
    // Redrawing row 0 under the 100-pixel header moves the span to 45 to 56, so x 30 misses and 56
    // hits.
    m_list.SetHeaderCtrl(&header);
    DrawRow(0);
    Click(1, 30);
    EXPECT_EQ(m_list.GetCheck(1), 0);
    Click(1, 56);
    EXPECT_EQ(m_list.GetCheck(1), 1);
}

TEST_F(CMyCheckListBoxTest, WithoutAHeaderTheColumnIsTheCellPlusTwo)
{
    // The 13-pixel cell raises the minimum height to 14, so the request for 5 is lifted; the
    // column is 15 wide and the box sits at (15 - 13) / 2 = 1.
    m_list.SetCheckBoxCellSize(13, 13);
    m_list.SetItemHeight(0, 5);
    ASSERT_EQ(m_list.GetItemHeight(0), 14);
    const CMyCheckListBox::ItemPaint paint = DrawRow(0);
    EXPECT_EQ(paint.rcCheckColumn.Width(), 15);
    EXPECT_EQ(paint.rcCheckBox.left, 1);
    EXPECT_EQ(paint.rcCheckBox.Width(), 13);
}

// Twenty rows, and top index 19 is clamped to 12; y 95 is whole row 95 / 12 = 7 below the top,
// i.e. row 19, while y 97 lies in the strip below and names no row.
TEST_F(CMyCheckListBoxTest, ClickBelowTheLastRowOfAScrolledListNamesNoRow)
{
    for (int i = 0; i < 15; ++i)
        m_list.AddString("/z" + std::to_string(i));
    m_list.SetTopIndex(19);
    ASSERT_EQ(m_list.GetTopIndex(), 12) << "8 whole rows in 100 pixels, a 4-pixel strip below";
    BOOL bIn = true;
    EXPECT_EQ(m_list.HitTestCheck(5, 95, bIn), 19);
    EXPECT_EQ(m_list.HitTestCheck(5, 97, bIn), -1);
    EXPECT_FALSE(bIn);
    m_list.OnLButtonDown(5, 97);
    EXPECT_EQ(m_list.GetCheck(19), 0);
    EXPECT_TRUE(Selection().empty());
    EXPECT_TRUE(m_codes.empty());
}

// SetItemData returns 0 on success and keeps the caller's value in the row's record beside the
// check state, so clearing the check keeps the data. An out-of-range index returns LB_ERR and
// makes no record, leaving only rows 1 and 2 with records.
TEST_F(CMyCheckListBoxTest, ItemDataShowsTheCallersValueBesideTheCheckState)
{
    EXPECT_EQ(m_list.SetItemData(1, 1234), 0);
    EXPECT_EQ(m_list.GetItemData(1), 1234);
    EXPECT_EQ(m_list.GetCheck(1), 0);
    EXPECT_NE(m_list.DefGetItemData(1), 1234) << "the raw data is the record";

    m_list.SetCheck(2, 1);
    m_list.SetItemData(2, 77);
    EXPECT_EQ(m_list.GetCheck(2), 1);
    EXPECT_EQ(m_list.GetItemData(2), 77);
    m_list.SetCheck(2, 0);
    EXPECT_EQ(m_list.GetItemData(2), 77);
    EXPECT_EQ(m_list.GetItemData(0), 0);

    EXPECT_EQ(m_list.SetItemData(5, 1), LB_ERR);
    EXPECT_EQ(m_list.GetItemData(5), LB_ERR);
    EXPECT_EQ(m_list.GetRecordCount(), 2);
    EXPECT_EQ(DrawRow(1).strText, "/b");
}

// A height below the minimum is refused yet returns 0, a larger one is kept, and a new font resets
// the height to the text height, replacing the earlier 30.
TEST_F(CMyCheckListBoxTest, ItemHeightIsRaisedToTheMinimum)
{
    EXPECT_EQ(m_list.GetItemHeight(0), 12) << "set when the font came";
    EXPECT_EQ(m_list.SetItemHeight(0, 5), 0);
    EXPECT_EQ(m_list.GetItemHeight(0), 12);
    m_list.SetItemHeight(0, 30);
    EXPECT_EQ(m_list.GetItemHeight(0), 30);
    m_list.SetFont(17);
    EXPECT_EQ(m_list.GetTextHeight(), 17);
    EXPECT_EQ(m_list.GetItemHeight(0), 17);

    // Without LBS_HASSTRINGS the text height is 0 whatever the font, so the minimum is the cell
    // plus 1.
    CMyCheckListBox noStrings(LBS_OWNERDRAWFIXED);
    noStrings.SetFont(40);
    EXPECT_EQ(noStrings.MinimumItemHeight(), 12) << "only the cell counts without strings";
    EXPECT_EQ(noStrings.GetTextHeight(), 0);
}

TEST_F(CMyCheckListBoxTest, DrawingStepsFollowSelectionFocusAndEnabling)
{
    m_list.SetSel(1);
    m_list.SetCheck(1, 1);
    m_list.SetCheck(2, 5);
    m_list.SetFocus();
    m_list.SetCaretIndex(1);

    // A full draw of the focused caret row leaves bFocus false; the focus ring comes from a
    // separate ODA_FOCUS draw. nTextY is 12 + (12 - 10) / 2 = 13.
    CMyCheckListBox::ItemPaint paint = DrawRow(1);
    EXPECT_TRUE(paint.bCheckColumn);
    EXPECT_EQ(paint.nColumnBackground, CMyCheckListBox::EColorRole::Highlight);
    EXPECT_EQ(paint.nCheckCell, 1);
    EXPECT_EQ(paint.rcText, (CRect{13, 12, 300, 24}));
    EXPECT_EQ(paint.nTextX, 13);
    EXPECT_EQ(paint.nTextY, 13) << "10-pixel text centred in a 12-pixel row";
    EXPECT_EQ(paint.strText, "/b");
    EXPECT_EQ(paint.nTextColor, CMyCheckListBox::EColorRole::HighlightText);
    EXPECT_EQ(paint.nTextBackground, CMyCheckListBox::EColorRole::Highlight);
    EXPECT_FALSE(paint.bFocus);

    EXPECT_EQ(DrawRow(2).nCheckCell, 0) << "a state without a picture shows the unchecked cell";

    paint = DrawRow(1, ODA_FOCUS);
    EXPECT_FALSE(paint.bCheckColumn);
    EXPECT_FALSE(paint.bText);
    EXPECT_TRUE(paint.bFocus);
    EXPECT_EQ(paint.rcFocus, (CRect{13, 12, 300, 24})) << "the check column is never inside it";

    // With the window disabled the selected row loses its highlight and its text turns to the
    // disabled colour.
    m_list.EnableWindow(false);
    paint = DrawRow(1);
    EXPECT_EQ(paint.nColumnBackground, CMyCheckListBox::EColorRole::Window);
    EXPECT_EQ(paint.nTextColor, CMyCheckListBox::EColorRole::DisabledText);
    EXPECT_EQ(paint.nTextBackground, CMyCheckListBox::EColorRole::Window);
}

// An empty focused list still yields one paint item, whose focus rectangle starts past the
// 62-pixel check column.
TEST(CMyCheckListBoxFreshTest, EmptyListDrawsItsFocusPastTheCheckColumn)
{
    CMyCheckListBox list(kLocationStyle);
    CFixedHeader header(60);
    list.SetHeaderCtrl(&header);
    list.SetClientSize(200, 50);
    list.SetFocus();
    const std::vector<DrawItemStruct> items = list.GetPaintItems();
    ASSERT_EQ(items.size(), 1u);
    const CMyCheckListBox::ItemPaint paint = list.OnDrawItem(items[0]);
    EXPECT_FALSE(paint.bCheckColumn);
    EXPECT_TRUE(paint.bFocus);
    EXPECT_EQ(paint.rcFocus.left, 62);
}

// Rows 0, 1 and 3 get records; deleting recordless row 2 frees nothing, deleting row 1 reports its
// data 11, and the live count stays 2 above the start for rows 0 and 3.
TEST(CMyCheckListBoxRecordTest, RecordsAreFreedOnceWhenTheirRowsGo)
{
    const int nLiveBefore = CMyCheckListBox::CheckItemData::GetLiveCount();
    std::vector<std::intptr_t> deleted;
    {
        CDeleteSpyListBox list(kLocationStyle, deleted);
        for (const char* psz : {"/a", "/b", "/c", "/d"})
            list.AddString(psz);
        list.SetCheck(0, 1);
        list.SetItemData(1, 11);
        list.SetCheck(3, 0);
        ASSERT_EQ(list.GetRecordCount(), 3);

        list.DeleteString(2); // no record
        EXPECT_EQ(list.GetRecordCount(), 3);
        list.DeleteString(1);
        EXPECT_EQ(list.GetRecordCount(), 2);
        EXPECT_EQ(deleted, (std::vector<std::intptr_t>{11})) << "the owner hears its own data";
        EXPECT_EQ(CMyCheckListBox::CheckItemData::GetLiveCount(), nLiveBefore + 2);

        // ResetContent reports the caller data 0 of both remaining rows and brings the live count
        // back to its start.
        list.ResetContent();
        EXPECT_EQ(list.GetRecordCount(), 0);
        EXPECT_EQ(deleted, (std::vector<std::intptr_t>{11, 0, 0}));
        EXPECT_EQ(CMyCheckListBox::CheckItemData::GetLiveCount(), nLiveBefore);

        list.AddString("/x");
        list.SetItemData(0, 42);
        deleted.clear();
    }
    EXPECT_EQ(deleted, (std::vector<std::intptr_t>{42})) << "destruction deletes the remaining row once";
    EXPECT_EQ(CMyCheckListBox::CheckItemData::GetLiveCount(), nLiveBefore);

    {
        // A plain control frees its records on destruction too.
        CMyCheckListBox list(kLocationStyle);
        list.AddString("/a");
        list.SetCheck(0, 1);
        EXPECT_EQ(CMyCheckListBox::CheckItemData::GetLiveCount(), nLiveBefore + 1);
    }
    EXPECT_EQ(CMyCheckListBox::CheckItemData::GetLiveCount(), nLiveBefore);
}

// Without strings each added value is wrapped in a record at once, so the refused insert at 7 must
// free its record. Inserting 10 at 0 leaves the data as 10, 10, 20.
TEST(CMyCheckListBoxRecordTest, ListsWithoutStringsWrapTheCallersValues)
{
    const int nLiveBefore = CMyCheckListBox::CheckItemData::GetLiveCount();
    std::vector<std::intptr_t> deleted;
    {
        CDeleteSpyListBox list(LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL, deleted);
        EXPECT_EQ(list.AddItem(10), 0);
        EXPECT_EQ(list.AddItem(20), 1);
        EXPECT_EQ(list.InsertItem(0, 10), 0);
        EXPECT_EQ(list.InsertItem(7, 30), LB_ERR);
        EXPECT_EQ(list.GetRecordCount(), 3) << "the refused row's record is freed at once";
        EXPECT_EQ(list.GetItemData(1), 10);
        EXPECT_EQ(list.GetItemData(2), 20);
        EXPECT_EQ(list.GetCheck(2), 0);

        // By user data, from the start row itself, without wrapping.
        EXPECT_EQ(list.FindItem(-1, 10), 0);
        // Searches compare the callers' values, start at the given row itself, and do not wrap, so
        // from row 2 no 10 is found.
        EXPECT_EQ(list.FindItem(1, 10), 1);
        EXPECT_EQ(list.FindItemExact(2, 10), LB_ERR);
        EXPECT_EQ(list.FindItem(0, 20), 2);
        EXPECT_EQ(list.FindItem(-1, 99), LB_ERR);

        list.DeleteString(2);
        EXPECT_EQ(deleted, (std::vector<std::intptr_t>{20}));
    }
    EXPECT_EQ(deleted, (std::vector<std::intptr_t>{20, 10, 10}));
    EXPECT_EQ(CMyCheckListBox::CheckItemData::GetLiveCount(), nLiveBefore);

    // Sorting compares the callers' values: after 30 and 10, 20 lands at index 1.
    CMyCheckListBox sorted(LBS_SORT | LBS_OWNERDRAWFIXED);
    sorted.AddItem(30);
    sorted.AddItem(10);
    EXPECT_EQ(sorted.AddItem(20), 1) << "sorted by the callers' values, not the records' addresses";
    EXPECT_EQ(sorted.GetItemData(0), 10);
    EXPECT_EQ(sorted.FindItemExact(-1, 30), 2);
}

} // namespace
