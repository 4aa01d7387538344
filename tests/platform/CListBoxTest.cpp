/*
 * Tests CListBox, a list control model: it places rows in case-blind sorted or caller-chosen
 * order, finds rows by exact or prefix text, keeps single, extended or multiple selection with a
 * caret and a top row, holds item data, and reports deletions, paint items and repaint areas. Two
 * subclasses hook its virtual members. CNoticeListBox records every DeleteItem notice and
 * CCountingListBox counts the calls to CompareText. Tests drive a list only through public calls
 * and the simulated input OnLButtonDown and OnKeyDown. Geometry from SetItemHeight and
 * SetClientSize is set before clicks or rectangles are checked, because those map pixels to rows.
 */
#include "platform/CListBox.h"
#include "platform/NoCase.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Sorted, multiple-selection, owner-drawn rows that still keep their strings: the style most tests
// use.
constexpr UINT kMultiSorted = LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                              LBS_NOINTEGRALHEIGHT;

// Reads every row's text in index order so that a whole list can be compared in one expectation.
std::vector<std::string> Texts(const CListBox& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string strText;
        list.GetText(i, strText);
        texts.push_back(strText);
    }
    return texts;
}

// Gives the selected indexes that GetSelItems fills, in ascending order as the expectations use
// them.
std::vector<int> Selection(const CListBox& list)
{
    std::vector<int> rgIndex;
    list.GetSelItems(rgIndex);
    return rgIndex;
}

// Records every deletion notice, as a control that frees its records would.
class CNoticeListBox final : public CListBox {
public:
    // An outside vector lets a test read the notices after the list has been destroyed. Without
    // one, the list records into its own m_notices.
    explicit CNoticeListBox(UINT nStyle, std::vector<std::pair<int, std::intptr_t>>* pNotices = nullptr)
        : CListBox(nStyle), m_pNotices(pNotices ? pNotices : &m_notices)
    {
    }
    // Destroying here keeps the DeleteItem override reachable. Once CListBox's own destructor
    // runs, the object is only a CListBox and virtual calls no longer reach this class.
    ~CNoticeListBox() override { DestroyWindow(); }

    const std::vector<std::pair<int, std::intptr_t>>& GetNotices() const { return *m_pNotices; }

protected:
    // Each notice is the row's index at the moment it goes, paired with its item data.
    void DeleteItem(int nItemID, std::intptr_t nItemData) override { m_pNotices->emplace_back(nItemID, nItemData); }

private:
    std::vector<std::pair<int, std::intptr_t>> m_notices;
    // Points at m_notices or at the caller's vector, and it is never null.
    std::vector<std::pair<int, std::intptr_t>>* m_pNotices;
};

TEST(CListBoxTest, SortedListPlacesRowsInCaseBlindOrderAndAnswersTheirIndexes)
{
    CListBox list(kMultiSorted);
    // "b" is a prefix of "B2", so "B2" sorts after it and lands at index 2 once "a" has taken
    // index 0.
    EXPECT_EQ(list.AddString("b"), 0);
    EXPECT_EQ(list.AddString("C"), 1);
    EXPECT_EQ(list.AddString("a"), 0);
    EXPECT_EQ(list.AddString("B2"), 2);
    // Folding to lower case puts "_" (0x5F) before every letter, although
    // "A" (0x41) comes before it in plain byte order.
    EXPECT_EQ(list.AddString("_z"), 0);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"_z", "a", "b", "B2", "C"}));
    // A prefix sorts first; equal texts keep the order they came in.
    EXPECT_EQ(list.AddString("A"), 2);
    EXPECT_EQ(list.AddString("a"), 3);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"_z", "a", "A", "a", "b", "B2", "C"}));
}

TEST(CListBoxTest, UnsortedListAndInsertStringKeepTheCallersPlaces)
{
    CListBox list(LBS_MULTIPLESEL);
    EXPECT_EQ(list.AddString("b"), 0);
    EXPECT_EQ(list.AddString("a"), 1);
    // InsertString places a row where the caller asks and returns that index. -1 appends the row
    // at the end.
    EXPECT_EQ(list.InsertString(1, "z"), 1);
    EXPECT_EQ(list.InsertString(-1, "y"), 3);
    // At this point the list has 4 rows, so index 5 is out of range and the list stays unchanged.
    EXPECT_EQ(list.InsertString(5, "x"), LB_ERR);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"b", "z", "a", "y"}));

    CListBox sorted(kMultiSorted);
    sorted.AddString("m");
    EXPECT_EQ(sorted.InsertString(0, "z"), 0) << "inserting never sorts";
    EXPECT_EQ(Texts(sorted), (std::vector<std::string>{"z", "m"}));
}

// FindStringExact begins with the row after the start index, wraps past the end, and reaches the
// start row last. A start of -1 or one outside the list searches from row 0.
TEST(CListBoxTest, FindStringExactSearchesFromTheFirstRowOrAfterTheStartAndWraps)
{
    CListBox list(kMultiSorted);
    for (const char* psz : {"alpha", "Beta", "beta", "gamma"})
        list.AddString(psz);

    EXPECT_EQ(list.FindStringExact(-1, "BETA"), 1);
    EXPECT_EQ(list.FindStringExact(1, "BETA"), 2) << "starts after the start index";
    EXPECT_EQ(list.FindStringExact(2, "beta"), 1) << "wraps around to the first row";
    EXPECT_EQ(list.FindStringExact(0, "ALPHA"), 0) << "the start row itself comes last";
    EXPECT_EQ(list.FindStringExact(9, "gamma"), 3) << "an index outside the list searches from the first row";
    EXPECT_EQ(list.FindStringExact(-1, "gam"), LB_ERR) << "whole text only";
    EXPECT_EQ(list.FindStringExact(-1, "gamma "), LB_ERR);
    EXPECT_EQ(list.FindString(-1, "GAM"), 3) << "FindString matches a prefix";
    // This search starts after row 3, the last row, so it wraps to row 0 and finds "Beta" at 1 as
    // a case-blind prefix of "b".
    EXPECT_EQ(list.FindString(3, "b"), 1);

    CListBox empty(kMultiSorted);
    EXPECT_EQ(empty.FindStringExact(-1, "x"), LB_ERR);
}

// Counts the comparisons of row texts that searching and sorting make.
class CCountingListBox final : public CListBox {
public:
    using CListBox::CListBox;
    // Mutable because CompareText is const and is called from const searches.
    mutable long m_nCompares = 0;

protected:
    int CompareText(std::string_view a, std::string_view b) const override
    {
        ++m_nCompares;
        return CListBox::CompareText(a, b);
    }
};

// The search of a sorted list with strings halves its range: loading a long
// saved list stays O(N log N) instead of comparing every row per row added.
TEST(CListBoxTest, ExactSearchOfASortedListComparesLogarithmicallyMany)
{
    // 4096 rows are 2^12, so a halving search needs about 13 steps. A walk over every row would
    // compare up to 4096 times.
    CCountingListBox list(kMultiSorted);
    for (int i = 0; i < 4096; ++i)
        list.AddString("row" + std::to_string(10000 + i));
    for (const char* pszText : {"ROW10000", "row14095", "row12048", "row12048x", "a", "zzz"}) {
        SCOPED_TRACE(pszText);
        list.m_nCompares = 0;
        const int nFound = list.FindStringExact(-1, pszText);
        // Every row is "row" plus 5 digits, 8 characters long. The 8-character texts are in the
        // list, case-blind, and the others are not.
        EXPECT_EQ(nFound == LB_ERR, std::string(pszText).size() != 8);
        EXPECT_LE(list.m_nCompares, 2 * 13 + 2);
    }
    list.m_nCompares = 0;
    list.AddString("row12048");
    // Adding a row that is already present may cost only a few comparisons more than a search, 16
    // at most here.
    EXPECT_LE(list.m_nCompares, 13 + 3) << "the search for its place, and its order beside its neighbours";
}

// The fast search answers exactly what a walk from the row after the start,
// wrapping round, answers: for every start index and every text, with rows
// equal ignoring case side by side, and also once InsertString has put a
// row out of order and after that row has gone again.
TEST(CListBoxTest, ExactSearchAnswersWhatTheWalkAnswersFromEveryStart)
{
    // This is the slow reference search. With 8 rows and a start of 7, nStart is 8, so (8 + k) % 8
    // begins at row 0. A start of -1 or 8 also begins at 0, and a row matches only when its length
    // and its case-blind text both match.
    auto walk = [](const CListBox& list, int nStartAfter, std::string_view strText) {
        const int nCount = list.GetCount();
        const int nStart = (nStartAfter >= 0 && nStartAfter < nCount) ? nStartAfter + 1 : 0;
        for (int k = 0; k < nCount; ++k) {
            std::string strRow;
            list.GetText((nStart + k) % nCount, strRow);
            if (strRow.size() == strText.size() && CompareNoCase(strRow, strText) == 0)
                return (nStart + k) % nCount;
        }
        return LB_ERR;
    };
    auto checkAll = [&walk](const CListBox& list) {
        // "bb", "" and "z" are absent, so both searches must answer LB_ERR for them. "B" and "b"
        // hit runs of equal rows.
        for (const char* pszText : {"a", "B", "b", "c", "D", "e", "bb", "", "z"}) {
            // Starts run from -2 to count + 1 so that out-of-range starts on both sides are
            // compared as well.
            for (int nStart = -2; nStart <= list.GetCount() + 1; ++nStart) {
                SCOPED_TRACE(std::string(pszText) + " after " + std::to_string(nStart));
                EXPECT_EQ(list.FindStringExact(nStart, pszText), walk(list, nStart, pszText));
            }
        }
    };
    CListBox list(kMultiSorted);
    for (const char* psz : {"c", "B", "a", "b", "D", "b", "c", "B"})
        list.AddString(psz);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "B", "b", "b", "B", "c", "c", "D"}))
        << "equal rows keep the order they were added in";
    checkAll(list);

    list.InsertString(1, "z"); // out of order: the search must still find every row
    checkAll(list);
    EXPECT_EQ(list.FindStringExact(-1, "Z"), 1);
    // Deleting the stray "z" makes the list sorted again, and the search must work on that list
    // too.
    list.DeleteString(1);
    checkAll(list);
    list.InsertString(-1, "a"); // out of order at the end
    checkAll(list);
    list.DeleteString(0);
    checkAll(list);

    // An unsorted list with strings must be searched without assuming any order.
    CListBox unsorted(LBS_HASSTRINGS | LBS_MULTIPLESEL);
    for (const char* psz : {"c", "B", "a", "b"})
        unsorted.AddString(psz);
    checkAll(unsorted);
}

// The selection count is kept as rows change rather than counted; it must
// follow every way a row's selection changes or a selected row goes.
TEST(CListBoxTest, SelectionCountFollowsEveryChange)
{
    CListBox list(kMultiSorted);
    // The client size gives the rows a place on screen, so the click below lands on a row.
    list.SetClientSize(100, 160);
    for (const char* psz : {"a", "b", "c", "d", "e"})
        list.AddString(psz);
    auto expectCount = [&list](const char* pszStep) {
        EXPECT_EQ(list.GetSelCount(), static_cast<int>(Selection(list).size())) << pszStep;
    };
    list.SetSel(-1, true);
    expectCount("all selected");
    list.SetSel(1, false);
    list.SetSel(1, false);
    expectCount("one cleared twice");
    list.OnLButtonDown(5, 0); // toggles row 0
    list.OnKeyDown(VK_SPACE); // toggles the caret row, 0, back
    expectCount("click and space");
    list.DeleteString(2);
    expectCount("a selected row deleted");
    list.DeleteString(0);
    list.AddString("aa");
    expectCount("rows added and deleted");
    // The trace runs as follows. All five rows are selected, then "b" is cleared, leaving a, c, d,
    // e. The click and the space toggle "a" off and on again. Deleting "c" leaves a, d, e.
    // Deleting "a" and adding an unselected "aa" leaves d and e, 2 rows.
    EXPECT_EQ(list.GetSelCount(), 2);
    list.ResetContent();
    EXPECT_EQ(list.GetSelCount(), 0);
    list.AddString("x");
    // A row added after ResetContent starts unselected, so no stale count survives the reset.
    EXPECT_EQ(list.GetSelCount(), 0);
}

TEST(CListBoxTest, InvalidIndexesAnswerLbErrAndChangeNothing)
{
    CNoticeListBox list(kMultiSorted);
    list.AddString("a");
    list.AddString("b");
    // Row 0 now holds data 7, so a deletion of row 0 would leave a notice. The empty notice list
    // at the end shows that none happened.
    list.SetItemData(0, 7);
    std::string strText = "kept";
    CRect rect{1, 2, 3, 4};
    // Index 2 equals the count, so it is just past the last row. -1 is tested here only with calls
    // for which it means no row.
    for (int nIndex : {-1, 2, 100}) {
        SCOPED_TRACE(nIndex);
        EXPECT_EQ(list.GetTextLen(nIndex), LB_ERR);
        EXPECT_EQ(list.GetText(nIndex, strText), LB_ERR);
        EXPECT_EQ(list.GetItemData(nIndex), LB_ERR);
        EXPECT_EQ(list.SetItemData(nIndex, 5), LB_ERR);
        EXPECT_EQ(list.GetSel(nIndex), LB_ERR);
        EXPECT_EQ(list.DeleteString(nIndex), LB_ERR);
        EXPECT_EQ(list.SetCaretIndex(nIndex), LB_ERR);
        EXPECT_EQ(list.SetTopIndex(nIndex), LB_ERR);
        EXPECT_EQ(list.GetItemRect(nIndex, rect), LB_ERR);
    }
    // SetSel takes -1 to mean every row, so only index 2 is tried with it.
    EXPECT_EQ(list.SetSel(2), LB_ERR);
    // A failed GetText and a failed GetItemRect leave their output arguments as they were.
    EXPECT_EQ(strText, "kept");
    EXPECT_EQ(rect, (CRect{1, 2, 3, 4}));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.GetNotices().empty());
    EXPECT_EQ(list.GetTextLen(1), 1);
}

TEST(CListBoxTest, DeletingRowsSendsOneNoticePerRowWithItemData)
{
    std::vector<std::pair<int, std::intptr_t>> notices;
    {
        CNoticeListBox list(kMultiSorted, &notices);
        for (const char* psz : {"a", "b", "c", "d", "e"})
            list.AddString(psz);
        list.SetItemData(1, 11);
        list.SetItemData(2, 12);
        list.SetItemData(4, 14);

        // DeleteString returns the rows left. Row "a" has item data 0, and it goes without a
        // notice.
        EXPECT_EQ(list.DeleteString(0), 4) << "a row without item data goes silently";
        EXPECT_TRUE(notices.empty());
        EXPECT_EQ(list.DeleteString(0), 3);
        // The notice gives index 0 because "b" had moved up to row 0 when it was deleted.
        EXPECT_EQ(notices, (std::vector<std::pair<int, std::intptr_t>>{{0, 11}}));
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"c", "d", "e"}));

        notices.clear();
        list.ResetContent();
        // The remaining rows are c(12), d and e(14). ResetContent reports each row that has data
        // at its index before the clearing, so d gives no notice.
        EXPECT_EQ(notices, (std::vector<std::pair<int, std::intptr_t>>{{0, 12}, {2, 14}}));
        EXPECT_EQ(list.GetCount(), 0);
        // An empty list has no caret row, so the caret reads -1.
        EXPECT_EQ(list.GetCaretIndex(), -1);

        notices.clear();
        list.AddString("x");
        list.SetItemData(0, 21);
    }
    // The derived class empties the list in its own destructor.
    EXPECT_EQ(notices, (std::vector<std::pair<int, std::intptr_t>>{{0, 21}}));
}

TEST(CListBoxTest, ClicksToggleRowsInAMultipleSelectionListAndMoveTheCaret)
{
    CListBox list(kMultiSorted);
    std::vector<UINT> codes;
    list.SetNotifyHandler([&codes](UINT nCode) { codes.push_back(nCode); });
    // Rows are 10 pixels high, so y 0 to 9 is row 0, 10 to 19 row 1, and so on, and 4 rows end at
    // y 40.
    list.SetClientSize(100, 100);
    list.SetItemHeight(0, 10);
    for (const char* psz : {"a", "b", "c", "d"})
        list.AddString(psz);
    EXPECT_EQ(list.GetCaretIndex(), 0);
    EXPECT_FALSE(list.HasFocus());

    // y 15 hits row 1 and y 35 hits row 3. Each click toggles only its own row, notifies, and
    // moves the caret there.
    list.OnLButtonDown(50, 15);
    list.OnLButtonDown(50, 35);
    EXPECT_EQ(Selection(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetSelCount(), 2);
    EXPECT_EQ(list.GetCaretIndex(), 3);
    EXPECT_TRUE(list.HasFocus());
    // y 19 is still row 1, so the click deselects it, and this third notice is the last one.
    list.OnLButtonDown(50, 19);
    EXPECT_EQ(Selection(list), (std::vector<int>{3})) << "a second click deselects; others stay";
    EXPECT_EQ(codes, (std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));

    // y 45 lies below the 4 rows, so the click changes nothing and sends no notice.
    list.OnLButtonDown(50, 45);
    EXPECT_EQ(Selection(list), (std::vector<int>{3})) << "below the last row is no row";
    EXPECT_EQ(codes.size(), 3u);

    // Keys move the caret only; space toggles the caret row.
    EXPECT_EQ(list.GetCaretIndex(), 1);
    list.OnKeyDown(VK_DOWN);
    list.OnKeyDown(VK_DOWN);
    list.OnKeyDown(VK_UP);
    EXPECT_EQ(list.GetCaretIndex(), 2);
    EXPECT_EQ(Selection(list), (std::vector<int>{3}));
    list.OnKeyDown(VK_SPACE);
    EXPECT_EQ(Selection(list), (std::vector<int>{2, 3}));
    // Home goes to row 0 and Up from there stays at 0. End and Down do the same at the last row,
    // 3.
    list.OnKeyDown(VK_HOME);
    list.OnKeyDown(VK_UP);
    EXPECT_EQ(list.GetCaretIndex(), 0);
    list.OnKeyDown(VK_END);
    list.OnKeyDown(VK_DOWN);
    EXPECT_EQ(list.GetCaretIndex(), 3);

    // Programmatic selection never notifies.
    codes.clear();
    // -1 with false clears every row at once and returns 0, not a count.
    EXPECT_EQ(list.SetSel(-1, false), 0);
    EXPECT_EQ(list.GetSelCount(), 0);
    EXPECT_EQ(list.SetSel(2), 0);
    EXPECT_EQ(Selection(list), (std::vector<int>{2}));
    EXPECT_TRUE(codes.empty());
}

TEST(CListBoxTest, SingleAndExtendedSelectionKeepOneRowSelected)
{
    for (UINT nStyle : {UINT{LBS_NOTIFY}, UINT{LBS_NOTIFY | LBS_EXTENDEDSEL}}) {
        SCOPED_TRACE(nStyle);
        CListBox list(nStyle);
        list.SetItemHeight(0, 10);
        list.SetClientSize(100, 100);
        for (const char* psz : {"a", "b", "c"})
            list.AddString(psz);
        // y 5 is row 0 and y 25 is row 2. In these styles the second click moves the one selection
        // rather than adding to it.
        list.OnLButtonDown(5, 5);
        list.OnLButtonDown(5, 25);
        EXPECT_EQ(list.GetSel(0), 0);
        EXPECT_GT(list.GetSel(2), 0);
        list.OnKeyDown(VK_UP);
        EXPECT_EQ(list.GetSel(2), 0) << "the selection follows the caret";
        EXPECT_GT(list.GetSel(1), 0);
        EXPECT_EQ(list.GetCaretIndex(), 1);
    }

    // Style 0 is single selection without notices. There the multiple-selection calls SetSel and
    // GetSelCount answer LB_ERR, and SetCurSel and GetCurSel are used instead.
    CListBox single(0);
    single.AddString("a");
    single.AddString("b");
    EXPECT_EQ(single.SetSel(0), LB_ERR);
    EXPECT_EQ(single.GetSelCount(), LB_ERR);
    EXPECT_EQ(single.SetCurSel(1), 1);
    EXPECT_EQ(single.GetCurSel(), 1);
    // -1 clears the selection, yet the call still returns LB_ERR, and GetCurSel then reports no
    // selection.
    EXPECT_EQ(single.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(single.GetCurSel(), LB_ERR);
}

TEST(CListBoxTest, CaretAndTopIndexFollowInsertionsAndDeletions)
{
    CListBox list(kMultiSorted);
    list.SetItemHeight(0, 10);
    // Rows are 10 high, so 35 pixels show rows at 0 to 10, 10 to 20 and 20 to 30, plus a 5-pixel
    // strip.
    list.SetClientSize(100, 35); // three whole rows and a strip
    for (const char* psz : {"b", "d", "f", "h", "j"})
        list.AddString(psz);
    list.SetCaretIndex(2); // "f"
    // "a" sorts to index 0, which pushes "f" to index 3, and the caret goes with it.
    list.AddString("a");
    EXPECT_EQ(list.GetCaretIndex(), 3) << "a row above moves the caret down with its row";
    list.DeleteString(0);
    EXPECT_EQ(list.GetCaretIndex(), 2);
    // Deleting the caret row "f" leaves the caret at index 2, which is now "h".
    list.DeleteString(2);
    EXPECT_EQ(list.GetCaretIndex(), 2) << "the caret stays on the row that moves up";

    // There are 4 rows and 3 fit, so a top of 3 would leave the view part empty. The top is held
    // to 4 - 3 = 1.
    EXPECT_EQ(list.SetTopIndex(3), 0);
    EXPECT_EQ(list.GetTopIndex(), 1) << "the last page stays full";
    CRect rect;
    ASSERT_EQ(list.GetItemRect(3, rect), 0);
    // With the top at 1, row 3 is the third visible row, so its rectangle runs from (3 - 1) * 10 =
    // 20 to 30.
    EXPECT_EQ(rect, (CRect{0, 20, 100, 30}));
    EXPECT_EQ(list.ItemFromPoint(5, 29), 3);
    EXPECT_EQ(list.ItemFromPoint(5, 31), -1) << "the strip below the last row";

    // Row 0 lies above the top row 1, so moving the caret there scrolls the top back to 0.
    list.SetCaretIndex(0);
    EXPECT_EQ(list.GetTopIndex(), 0) << "a caret moved out of view scrolls it back";
    list.DeleteString(3);
    list.DeleteString(2);
    list.DeleteString(1);
    list.DeleteString(0);
    EXPECT_EQ(list.GetCaretIndex(), -1);
}

TEST(CListBoxTest, ItemHeightRefusesHeightsOutsideOneTo255)
{
    CListBox list(kMultiSorted);
    // SetItemHeight accepts only 1 to 255, and a refused height leaves the earlier 20 in place.
    EXPECT_EQ(list.SetItemHeight(0, 20), 0);
    EXPECT_EQ(list.SetItemHeight(0, 0), LB_ERR);
    EXPECT_EQ(list.SetItemHeight(0, 256), LB_ERR);
    EXPECT_EQ(list.GetItemHeight(0), 20);
}

TEST(CListBoxTest, ListsWithoutStringsHoldItemDataAndSortWithCompareItem)
{
    // Owner-drawn without LBS_HASSTRINGS, the rows hold only item data, so AddString is refused.
    CNoticeListBox list(LBS_SORT | LBS_OWNERDRAWFIXED);
    EXPECT_FALSE(list.HasStrings());
    EXPECT_EQ(list.AddString("a"), LB_ERR);
    // AddItem places the data in sorted order: 30, then 10 before it, then 20 between them, giving
    // 10, 20, 30.
    EXPECT_EQ(list.AddItem(30), 0);
    EXPECT_EQ(list.AddItem(10), 0);
    EXPECT_EQ(list.AddItem(20), 1);
    EXPECT_EQ(list.GetItemData(2), 30);
    EXPECT_EQ(list.GetTextLen(0), 0);
    // The search starts after row 0 and wraps round, so it finds 10 on row 0 last.
    EXPECT_EQ(list.FindItemExact(0, 10), 0) << "wraps around";
    EXPECT_EQ(list.FindItem(-1, 40), LB_ERR);
    EXPECT_EQ(list.FindStringExact(-1, ""), LB_ERR);

    CListBox plain(0);
    EXPECT_TRUE(plain.HasStrings()) << "a list that is not owner-drawn always has strings";
    EXPECT_EQ(plain.AddItem(1), LB_ERR);
}

TEST(CListBoxTest, PaintItemsCoverVisibleRowsThenTheFocus)
{
    CListBox list(kMultiSorted);
    list.SetItemHeight(0, 10);
    // Rows are 10 high in an 80 x 25 client, so rows 0, 1 and 2 reach into view, and row 2 is only
    // partly visible.
    list.SetClientSize(80, 25);
    list.SetFocus();
    std::vector<DrawItemStruct> items = list.GetPaintItems();
    ASSERT_EQ(items.size(), 1u);
    // With no rows but the focus, one focus item is still drawn, with ID -1 and the first row's
    // rectangle.
    EXPECT_EQ(items[0].nItemID, -1) << "an empty list with the focus still draws it";
    EXPECT_EQ(items[0].nItemAction, ODA_FOCUS);
    EXPECT_EQ(items[0].rcItem, (CRect{0, 0, 80, 10}));

    for (const char* psz : {"a", "b", "c", "d"})
        list.AddString(psz);
    list.SetSel(1);
    list.SetItemData(2, 99);
    items = list.GetPaintItems();
    // The three visible rows come first, then one focus item for the caret row.
    ASSERT_EQ(items.size(), 4u) << "three rows reach into the client area";
    // Row 0 is drawn with ODS_FOCUS because it holds the caret while the list has the focus.
    EXPECT_EQ(items[0].nItemState, ODS_FOCUS);
    EXPECT_EQ(items[1].nItemState, ODS_SELECTED);
    EXPECT_EQ(items[2].nItemData, 99);
    EXPECT_EQ(items[2].rcItem, (CRect{0, 20, 80, 30}));
    EXPECT_EQ(items[3].nItemID, 0);
    EXPECT_EQ(items[3].nItemAction, ODA_FOCUS);
}

TEST(CListBoxTest, ChangesAskTheViewToRepaint)
{
    CListBox list(kMultiSorted);
    std::vector<CRect> invalid;
    list.SetItemHeight(0, 10);
    list.SetClientSize(80, 50);
    list.AddString("a");
    list.AddString("b");
    // The handler records each rectangle the list asks to repaint. The BOOL argument is ignored
    // here.
    list.SetInvalidateHandler([&invalid](const CRect& rect, BOOL) { invalid.push_back(rect); });
    list.SetSel(1);
    // Selecting row 1 invalidates just that row's rectangle, y 10 to 20, across the full width.
    EXPECT_EQ(invalid, (std::vector<CRect>{{0, 10, 80, 20}}));
    invalid.clear();
    list.InvalidateRect(CRect{5, 5, 5, 9});
    EXPECT_TRUE(invalid.empty()) << "an empty rectangle invalidates nothing";
    list.ResetContent();
    // ResetContent invalidates the whole client area, 80 by 50.
    EXPECT_EQ(invalid, (std::vector<CRect>{{0, 0, 80, 50}}));
}

} // namespace
