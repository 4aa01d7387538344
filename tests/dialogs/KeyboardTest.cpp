// The main dialog driven by the keyboard alone: tabbing both ways through
// the list's frame, and the mnemonics of the framed groups.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/CVorlundDlg.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

namespace {

class KeyboardTest : public ::testing::Test {
protected:
    // A dialog with nRows saved folders, shown and active, so that its
    // mnemonics answer as a person's keys would reach them.
    std::unique_ptr<CVorlundDlg> Open(int nRows)
    {
        std::string strText = "[Locations]\n";
        for (int i = 0; i < nRows; ++i) {
            const std::string strName = "dir" + std::to_string(i);
            m_tree.Dir(strName);
            strText += "Path" + std::to_string(i) + "=" + m_tree.Path(strName) + "\nSubFolders" + std::to_string(i)
                       + "=0\n";
        }
        WriteAll(m_tree.Path("vorlund.INI"), strText + "Count=" + std::to_string(nRows) + "\n");
        auto pDlg = std::make_unique<CVorlundDlg>("", m_tree.Path("vorlund.INI"));
        pDlg->show();
        pDlg->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pDlg.get()));
        return pDlg;
    }

    static void Press(Qt::Key nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), nKey, modifiers);
    }

    CTempTree m_tree;
};

TEST_F(KeyboardTest, ShiftTabLeavesTheListBackwardsAndTabComesBackThroughTheFrame)
{
    struct Case {
        int nRows;
        int nBefore; // the control Shift+Tab reaches from the list
    };
    // With rows, Purge is enabled and is the control before the frame; with
    // none, Purge and Remove are disabled and Add is.
    const Case cases[] = {{2, 1}, {0, CVorlundDlg::IDC_ADD}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nRows);
        auto pDlg = Open(c.nRows);
        QWidget* pList = &pDlg->GetListView();
        QWidget* pBefore = pDlg->GetDlgItem(c.nBefore);
        pList->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), pList);

        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), pBefore);
        // Tab forward passes through the frame and lands on the list again,
        // then goes on past it.
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), pList);
        Press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), pDlg->GetDlgItem(2));
        // Back from Close onto the list, and on out of it once more.
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), pList);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), pBefore);
    }
}

TEST_F(KeyboardTest, ClickingIntoTheFrameStillLandsOnTheList)
{
    auto pDlg = Open(1);
    QWidget* pFrame = pDlg->GetDlgItem(CVorlundDlg::IDC_FRAME);
    // The frame's own border, outside the header and the list it hosts.
    QTest::mouseClick(pFrame, Qt::LeftButton, {}, QPoint(pFrame->width() - 1, pFrame->height() - 1));
    EXPECT_EQ(QApplication::focusWidget(), &pDlg->GetListView());
}

TEST_F(KeyboardTest, AltRMovesTheFocusToTheResultsLogFromAnywhere)
{
    auto pDlg = Open(1);
    for (QWidget* pFrom : {pDlg->GetDlgItem(CVorlundDlg::IDC_ADD), static_cast<QWidget*>(&pDlg->GetListView()),
                           pDlg->GetDlgItem(CVorlundDlg::IDC_DONATE)}) {
        SCOPED_TRACE(pFrom->metaObject()->className());
        pFrom->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), pFrom);
        Press(Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), &pDlg->GetResultsView());
    }
    EXPECT_EQ(pDlg->GetResultsLog().GetText(), "");

    // With a row selected "&Remove" is enabled and shares the mnemonic:
    // Alt+R then takes turns between the two and presses neither.
    pDlg->GetListBox().SetSel(0);
    pDlg->OnSelchangeLocations();
    QWidget* pRemove = pDlg->GetDlgItem(CVorlundDlg::IDC_REMOVE);
    ASSERT_TRUE(pRemove->isEnabled());
    QWidget* pReached[2] = {};
    for (QWidget*& pTo : pReached) {
        Press(Qt::Key_R, Qt::AltModifier);
        pTo = QApplication::focusWidget();
    }
    EXPECT_TRUE((pReached[0] == pRemove && pReached[1] == &pDlg->GetResultsView())
                || (pReached[1] == pRemove && pReached[0] == &pDlg->GetResultsView()));
    EXPECT_EQ(pDlg->GetLocations().GetRows().size(), 1u);
}

} // namespace
