// The location list on the offscreen platform: real mouse events through the
// window, keys to the focused list, and pixels of the drawn rows.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "locations/CCheckBoxStripImage.h"
#include "locations/CMyCheckListBox.h"
#include "locations/CMyCheckListBoxView.h"

namespace {

constexpr UINT LOCATION_LIST_STYLE =
    LBS_NOTIFY | LBS_SORT | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
constexpr int CELL = 11;
constexpr int WIDTH = 300;

// Counts the viewport's paint events and collects what they covered.
class CPaintSpy final : public QObject {
public:
    QRegion m_region;
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) {
            ++m_nPaints;
            m_region += static_cast<QPaintEvent*>(pEvent)->region();
        }
        return false;
    }
};

class CMyCheckListBoxViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        // Text pixels then have exactly the text colour.
        font.setStyleStrategy(QFont::NoAntialias);
        m_frame.setFont(font);
        // Distinct colours for every role the rows use, so a swapped role shows.
        QPalette palette = m_frame.palette();
        palette.setColor(QPalette::Base, QColor(250, 250, 240));
        palette.setColor(QPalette::Window, QColor(200, 210, 220));
        palette.setColor(QPalette::Highlight, QColor(20, 60, 160));
        palette.setColor(QPalette::Text, QColor(10, 10, 10));
        palette.setColor(QPalette::HighlightedText, QColor(240, 240, 100));
        m_frame.setPalette(palette);

        m_headerModel.setHorizontalHeaderLabels({QStringLiteral("subfolders"), QStringLiteral("folder")});
        m_pHeader = new QHeaderView(Qt::Horizontal, &m_frame);
        m_pHeader->setModel(&m_headerModel);
        m_pHeader->resizeSection(0, 60);
        m_pHeader->setGeometry(0, 0, WIDTH, 16);

        m_pView = new CMyCheckListBoxView(m_listBox, &m_frame);
        m_pView->SetHeader(m_pHeader);
        m_nItemHeight = m_listBox.GetItemHeight(0);
        // Five and a half rows: the strip below the last whole row stays empty.
        m_pView->setGeometry(0, 16, WIDTH, 5 * m_nItemHeight + m_nItemHeight / 2);
        m_frame.resize(WIDTH, 16 + m_pView->height());

        for (const char* pszPath : {"/home/b", "/home/a", "/home/c"})
            m_listBox.AddString(pszPath);
        m_listBox.SetNotifyHandler([this](UINT nCode) { m_rgNotices.push_back(nCode); });

        m_frame.show();
        m_frame.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
        Draw();
    }

    void Draw()
    {
        m_pView->viewport()->repaint();
        QApplication::processEvents();
    }

    // Row nRow of the viewport (not of the list), at x.
    QPoint RowPoint(int x, int nRow) const { return QPoint(x, nRow * m_nItemHeight + m_nItemHeight / 2); }

    QPoint ToWindow(QPoint ptViewport) const { return m_pView->viewport()->mapTo(&m_frame, ptViewport); }
    void Click(QPoint ptViewport)
    {
        QTest::mouseClick(m_frame.windowHandle(), Qt::LeftButton, {}, ToWindow(ptViewport));
    }
    void DoubleClick(QPoint ptViewport)
    {
        QTest::mouseDClick(m_frame.windowHandle(), Qt::LeftButton, {}, ToWindow(ptViewport));
    }

    std::vector<int> Checks() const
    {
        std::vector<int> rgChecks;
        for (int i = 0; i < m_listBox.GetCount(); ++i)
            rgChecks.push_back(m_listBox.GetCheck(i));
        return rgChecks;
    }
    std::vector<int> Selection() const
    {
        std::vector<int> rgSelected;
        m_listBox.GetSelItems(rgSelected);
        return rgSelected;
    }
    int CountNotices(UINT nCode) const
    {
        return static_cast<int>(std::count(m_rgNotices.begin(), m_rgNotices.end(), nCode));
    }

    QImage Grab() const { return m_pView->viewport()->grab().toImage(); }
    QRgb Rgb(QPalette::ColorRole nRole) const { return m_pView->palette().color(QPalette::Active, nRole).rgb(); }

    // The list box outlives the frame, which destroys the view and the header.
    CMyCheckListBox m_listBox{LOCATION_LIST_STYLE};
    QStandardItemModel m_headerModel;
    QWidget m_frame;
    QHeaderView* m_pHeader = nullptr;
    CMyCheckListBoxView* m_pView = nullptr;
    int m_nItemHeight = 0;
    std::vector<UINT> m_rgNotices;
};

TEST_F(CMyCheckListBoxViewTest, RowHeightFollowsTheFontAndKeepsRoomForTheBox)
{
    EXPECT_EQ(m_nItemHeight, std::max(CELL + 1, QFontMetrics(m_pView->font()).height()));
    EXPECT_EQ(m_listBox.GetTextHeight(), QFontMetrics(m_pView->font()).height());

    QFont big = m_pView->font();
    big.setPixelSize(30);
    m_pView->setFont(big);
    EXPECT_EQ(m_listBox.GetItemHeight(0), QFontMetrics(big).height());

    QFont tiny = m_pView->font();
    tiny.setPixelSize(6);
    m_pView->setFont(tiny);
    EXPECT_EQ(m_listBox.GetItemHeight(0), CELL + 1);
}

// The header's 60-pixel column makes a 62-pixel check column with the box at
// x = 25..36, both ends counting.
TEST_F(CMyCheckListBoxViewTest, ClickTogglesTheBoxInsideItsSpanAndTheSelectionOutside)
{
    EXPECT_EQ(m_listBox.GetCheckBoxRect().left, 25);
    EXPECT_EQ(m_listBox.GetCheckBoxRect().right, 36);

    struct Case { int x; bool bInBox; };
    for (const Case& c : {Case{25, true}, Case{30, true}, Case{36, true}, Case{24, false}, Case{37, false},
                          Case{61, false}, Case{150, false}}) {
        SCOPED_TRACE(c.x);
        m_rgNotices.clear();
        const std::vector<int> rgSelectedBefore = Selection();
        const int nCheckBefore = m_listBox.GetCheck(1);
        Click(RowPoint(c.x, 1));
        if (c.bInBox) {
            EXPECT_EQ(Checks(), (std::vector<int>{0, 1 - nCheckBefore, 0}));
            EXPECT_EQ(Selection(), rgSelectedBefore);
            EXPECT_EQ(m_rgNotices, (std::vector<UINT>{CLBN_CHKCHANGE}));
        } else {
            EXPECT_EQ(m_listBox.GetCheck(1), nCheckBefore);
            EXPECT_EQ(m_listBox.GetSel(1) > 0, rgSelectedBefore.empty());
            EXPECT_EQ(m_listBox.GetCaretIndex(), 1);
            EXPECT_EQ(m_rgNotices, (std::vector<UINT>{LBN_SELCHANGE}));
        }
    }
}

TEST_F(CMyCheckListBoxViewTest, ClickOnTheBoxOfASelectedRowGivesEverySelectedRowItsNewState)
{
    m_listBox.SetSel(0);
    m_listBox.SetSel(2);
    m_listBox.SetCheck(2, 2);

    Click(RowPoint(30, 0));

    EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(Selection(), (std::vector<int>{0, 2}));
    EXPECT_EQ(CountNotices(CLBN_CHKCHANGE), 1);
}

// Qt delivers down, up, double-click, up, as the list box expects: the second
// press of a double-click never reaches it as a click of its own.
TEST_F(CMyCheckListBoxViewTest, DoubleClickTogglesABoxTwiceAndATextRowOnce)
{
    DoubleClick(RowPoint(30, 2));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m_rgNotices, (std::vector<UINT>{CLBN_CHKCHANGE, CLBN_CHKCHANGE}));
    EXPECT_TRUE(Selection().empty());

    m_rgNotices.clear();
    DoubleClick(RowPoint(150, 2));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Selection(), (std::vector<int>{2}));
    EXPECT_EQ(m_rgNotices, (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));
}

TEST_F(CMyCheckListBoxViewTest, ArrowsMoveTheCaretAndSpaceTogglesItsStateAndSelection)
{
    m_listBox.SetSel(0);
    ASSERT_TRUE(m_pView->hasFocus());

    QTest::keyClick(m_pView, Qt::Key_Down);
    QTest::keyClick(m_pView, Qt::Key_Down);
    QTest::keyClick(m_pView, Qt::Key_Up);
    EXPECT_EQ(m_listBox.GetCaretIndex(), 1);
    EXPECT_EQ(Selection(), (std::vector<int>{0}));

    m_rgNotices.clear();
    QTest::keyClick(m_pView, Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(Selection(), (std::vector<int>{0, 1}));
    EXPECT_EQ(CountNotices(CLBN_CHKCHANGE), 1);

    QTest::keyClick(m_pView, Qt::Key_Space);
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Selection(), (std::vector<int>{0}));
    EXPECT_EQ(CountNotices(CLBN_CHKCHANGE), 2);
}

TEST_F(CMyCheckListBoxViewTest, ClickBelowTheLastRowChangesNothing)
{
    for (int x : {30, 150}) {
        Click(RowPoint(x, 3));
        Click(QPoint(x, m_pView->viewport()->height() - 1));
    }
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(Selection().empty());
    EXPECT_EQ(CountNotices(CLBN_CHKCHANGE), 0);
    EXPECT_EQ(CountNotices(LBN_SELCHANGE), 0);
}

// Twenty rows in five and a half: the scroll bar covers the top indexes the
// list box allows, and viewport points reach the rows shown.
TEST_F(CMyCheckListBoxViewTest, ScrollBarSetsTheTopIndexAndClicksReachTheRowsShown)
{
    for (int i = 0; i < 17; ++i)
        m_listBox.AddString("/z/" + std::to_string(100 + i));
    QScrollBar* pBar = m_pView->verticalScrollBar();
    EXPECT_EQ(pBar->maximum(), 20 - 5);

    pBar->setValue(pBar->maximum());
    EXPECT_EQ(m_listBox.GetTopIndex(), 15);
    Draw();

    Click(RowPoint(30, 0));
    Click(RowPoint(150, 4));
    // The half row's strip below the last row names no row.
    Click(QPoint(30, m_pView->viewport()->height() - 1));
    std::vector<int> rgExpected(20, 0);
    rgExpected[15] = 1;
    EXPECT_EQ(Checks(), rgExpected);
    EXPECT_EQ(Selection(), (std::vector<int>{19}));
    EXPECT_EQ(CountNotices(CLBN_CHKCHANGE), 1);

    // The caret moving above the top scrolls the list, and the bar follows.
    QTest::keyClick(m_pView, Qt::Key_Home);
    EXPECT_EQ(m_listBox.GetTopIndex(), 0);
    EXPECT_EQ(pBar->value(), 0);
}

TEST_F(CMyCheckListBoxViewTest, ProgrammaticHeaderResizeMovesTheBoxes)
{
    m_pHeader->resizeSection(0, 100);
    QApplication::processEvents();
    EXPECT_EQ(m_listBox.GetCheckBoxRect().left, 45);
    EXPECT_EQ(m_listBox.GetCheckBoxRect().right, 56);

    Click(RowPoint(30, 0));  // where the box was: now beside it
    EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Selection(), (std::vector<int>{0}));
    Click(RowPoint(45, 1));
    Click(RowPoint(56, 2));
    EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Selection(), (std::vector<int>{0}));

    // Narrower than the cell: the column is the cell plus 2 pixels.
    m_pHeader->setMinimumSectionSize(1);
    m_pHeader->resizeSection(0, 4);
    QApplication::processEvents();
    EXPECT_EQ(m_listBox.GetCheckBoxRect().left, 1);
}

TEST_F(CMyCheckListBoxViewTest, DividerDragMovesTheBoxesWhenTheDragEnds)
{
    QWindow* pWindow = m_frame.windowHandle();
    const QPoint ptDivider = m_pHeader->mapTo(&m_frame, QPoint(m_pHeader->sectionViewportPosition(1), 8));
    CPaintSpy spy;
    m_pView->viewport()->installEventFilter(&spy);

    QTest::mousePress(pWindow, Qt::LeftButton, {}, ptDivider);
    QTest::mouseMove(pWindow, ptDivider + QPoint(40, 0));
    ASSERT_EQ(m_pHeader->sectionSize(0), 100);
    QApplication::processEvents();
    EXPECT_EQ(spy.m_nPaints, 0);
    EXPECT_EQ(m_listBox.GetCheckBoxRect().left, 25);

    QTest::mouseRelease(pWindow, Qt::LeftButton, {}, ptDivider + QPoint(40, 0));
    QApplication::processEvents();
    EXPECT_GT(spy.m_nPaints, 0);
    EXPECT_EQ(m_listBox.GetCheckBoxRect().left, 45);
    EXPECT_EQ(m_listBox.GetCheckBoxRect().right, 56);
}

TEST_F(CMyCheckListBoxViewTest, SetCheckRepaintsTheRowsBox)
{
    CPaintSpy spy;
    m_pView->viewport()->installEventFilter(&spy);
    m_listBox.SetCheck(2, 1);
    QApplication::processEvents();

    const QRect rcBox(25, 2 * m_nItemHeight + (m_nItemHeight - CELL) / 2, CELL, CELL);
    EXPECT_GT(spy.m_nPaints, 0);
    EXPECT_TRUE(spy.m_region.contains(rcBox));
}

// Every pixel of each row's check column: the strip's cell for the row's
// state at the box, the row's background around it.
TEST_F(CMyCheckListBoxViewTest, CheckColumnShowsTheStripCellOnTheRowsBackground)
{
    m_listBox.SetCheck(0, 1);
    m_listBox.SetCheck(1, 0);
    m_listBox.SetCheck(2, 2);
    m_listBox.SetSel(1);
    m_listBox.SetSel(2);
    const QImage image = Grab();
    const QImage strip = CCheckBoxStripImage::Load(CCheckBoxStripImage::RAISED_LOOK);
    ASSERT_EQ(image.width(), WIDTH);

    const int nBoxTopInRow = (m_nItemHeight - CELL) / 2;
    EXPECT_EQ(m_listBox.GetCheckBoxRect().top, 2 * m_nItemHeight + nBoxTopInRow);
    for (int nRow = 0; nRow < 3; ++nRow) {
        SCOPED_TRACE(nRow);
        const QRgb background = m_listBox.GetSel(nRow) > 0 ? Rgb(QPalette::Highlight) : Rgb(QPalette::Base);
        const QRect rcBox(25, nRow * m_nItemHeight + nBoxTopInRow, CELL, CELL);
        int nWrong = 0;
        for (int y = nRow * m_nItemHeight; y < (nRow + 1) * m_nItemHeight; ++y) {
            for (int x = 0; x < 62; ++x) {
                const QRgb expected = rcBox.contains(x, y)
                    ? strip.pixel(CELL * m_listBox.GetCheck(nRow) + x - rcBox.left(), y - rcBox.top()) | 0xff000000u
                    : background;
                if (image.pixel(x, y) != expected && ++nWrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(nWrong, 0);
        // The text part's background reaches the right edge (inside the
        // focus rectangle of the caret row).
        EXPECT_EQ(image.pixel(WIDTH - 2, nRow * m_nItemHeight + 1), background);
    }
    // Below the rows: the list's own background.
    EXPECT_EQ(image.pixel(5, 4 * m_nItemHeight), Rgb(QPalette::Base));
}

// How many pixels of the rectangle have the colour; the test font is drawn
// without antialiasing, so text pixels have exactly the pen's colour.
int CountPixels(const QImage& image, const QRect& rect, QRgb color)
{
    int nCount = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            nCount += image.pixel(x, y) == color;
    return nCount;
}

TEST_F(CMyCheckListBoxViewTest, DisabledListDrawsGreyTextAndNoHighlight)
{
    m_listBox.SetCheck(1, 1);
    m_listBox.SetSel(1);
    const QRect rcText(62, m_nItemHeight, WIDTH - 62, m_nItemHeight);
    EXPECT_EQ(Grab().pixel(5, m_nItemHeight), Rgb(QPalette::Highlight));

    m_pView->setEnabled(false);
    const QImage image = Grab();
    EXPECT_EQ(image.pixel(5, m_nItemHeight), Rgb(QPalette::Base));
    EXPECT_EQ(image.pixel(WIDTH - 2, m_nItemHeight + 1), Rgb(QPalette::Base));
    const int nGrey = CountPixels(image, rcText, qRgb(128, 128, 128));
    EXPECT_GT(nGrey, 0);
    EXPECT_EQ(nGrey + CountPixels(image, rcText, Rgb(QPalette::Base)), rcText.width() * rcText.height());
    // The picture of the box stays as it is.
    const QImage strip = CCheckBoxStripImage::Load(CCheckBoxStripImage::RAISED_LOOK);
    const int nBoxTop = m_nItemHeight + (m_nItemHeight - CELL) / 2;
    EXPECT_EQ(image.copy(25, nBoxTop, CELL, CELL).convertToFormat(QImage::Format_RGB32),
              strip.copy(CELL, 0, CELL, CELL).convertToFormat(QImage::Format_RGB32));
}

// With the focus, every other pixel of the ring around the caret row's text
// part is inverted; nothing else differs, the check column least of all.
TEST_F(CMyCheckListBoxViewTest, FocusRectangleFramesTheCaretRowsTextOnly)
{
    m_listBox.SetSel(2);
    for (int nCaret : {2, 0}) {
        SCOPED_TRACE(nCaret);
        m_listBox.SetCaretIndex(nCaret);
        m_pView->setFocus();
        ASSERT_TRUE(m_listBox.HasFocus());
        const QImage focused = Grab();
        m_pView->clearFocus();
        ASSERT_FALSE(m_listBox.HasFocus());
        const QImage unfocused = Grab();

        const QRect rcText(62, nCaret * m_nItemHeight, WIDTH - 62, m_nItemHeight);
        const QRect rcInside = rcText.adjusted(1, 1, -1, -1);
        int nWrong = 0;
        for (int y = 0; y < focused.height(); ++y) {
            for (int x = 0; x < focused.width(); ++x) {
                const bool bDot = rcText.contains(x, y) && !rcInside.contains(x, y) && (x + y) % 2 == 0;
                const QRgb before = unfocused.pixel(x, y);
                const QRgb expected = bDot ? qRgb(255 - qRed(before), 255 - qGreen(before), 255 - qBlue(before)) : before;
                if (focused.pixel(x, y) != expected && ++nWrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
            }
        }
        EXPECT_EQ(nWrong, 0);
    }
}

TEST_F(CMyCheckListBoxViewTest, RowTextIsDrawnInTheTextPartInTheRowsColours)
{
    m_listBox.SetSel(0);
    m_pView->clearFocus();
    const QImage image = Grab();
    struct Case { int nRow; QPalette::ColorRole nText, nBackground; };
    for (const Case& c : {Case{0, QPalette::HighlightedText, QPalette::Highlight}, Case{1, QPalette::Text, QPalette::Base}}) {
        SCOPED_TRACE(c.nRow);
        const QRect rcText(62, c.nRow * m_nItemHeight, WIDTH - 62, m_nItemHeight);
        const int nText = CountPixels(image, rcText, Rgb(c.nText));
        EXPECT_GT(nText, 20);
        EXPECT_EQ(nText + CountPixels(image, rcText, Rgb(c.nBackground)), rcText.width() * rcText.height());
        // The text starts right at the text part: nothing of it in the check
        // column, its first glyph within a few pixels.
        EXPECT_EQ(CountPixels(image, QRect(0, rcText.top(), 62, m_nItemHeight), Rgb(c.nText)), 0);
        EXPECT_GT(CountPixels(image, QRect(62, rcText.top(), 4, m_nItemHeight), Rgb(c.nText)), 0);
    }
}

}  // namespace
