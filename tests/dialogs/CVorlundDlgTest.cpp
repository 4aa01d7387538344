// The main dialog on the offscreen platform: start-up, the enabling rules,
// the three ways of adding folders, a purge and the ways of closing.
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "dialogs/CDialogResources.h"
#include "dialogs/CFolderPicker.h"
#include "dialogs/CVorlundDlg.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

using dialog_test::OnNextModal;

// Rows in failure messages as text, not bytes.
static void PrintTo(const LocationEntry& row, std::ostream* pOut)
{
    *pOut << "{\"" << row.strPath << "\", " << row.nCheck << "}";
}

namespace {

using Rows = std::vector<LocationEntry>;

class VorlundDlgTest : public ::testing::Test {
protected:
    std::string Ini() const { return m_tree.Path("config/vorlund.INI"); }

    void SaveRows(const Rows& rows) const
    {
        std::string strText = "[Locations]\n";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            strText += "Path" + std::to_string(i) + "=" + rows[i].strPath + "\n";
            strText += "SubFolders" + std::to_string(i) + "=" + std::to_string(rows[i].nCheck) + "\n";
        }
        strText += "Count=" + std::to_string(rows.size()) + "\n";
        WriteAll(Ini(), strText);
    }

    // A dialog shown as the program shows it, with its first paint done.
    std::unique_ptr<CVorlundDlg> Open(const std::string& strCommandLine = "")
    {
        auto pDlg = std::make_unique<CVorlundDlg>(strCommandLine, Ini());
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    static QPushButton* Button(CVorlundDlg& dlg, int nId) { return qobject_cast<QPushButton*>(dlg.GetDlgItem(nId)); }

    // Clicks row nRow's text, away from its check box.
    static void ClickRow(CVorlundDlg& dlg, int nRow)
    {
        CMyCheckListBoxView& view = dlg.GetListView();
        CRect rc;
        dlg.GetListBox().GetItemRect(nRow, rc);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(rc.right - 5, (rc.top + rc.bottom) / 2));
    }

    CTempTree m_tree;
};

TEST_F(VorlundDlgTest, ControlsSitWhereTheTemplatePutsThemInTheirTabOrder)
{
    auto pDlg = Open();
    const CDialogTemplate& dialog = CDialogResources::GetTemplate(CVorlundDlg::IDD);
    const DialogBaseUnits& base = pDlg->GetBaseUnits();
    EXPECT_GT(base.cxChar, 3);
    EXPECT_GT(base.cyChar, 8);
    EXPECT_EQ(pDlg->size(), CDialogResources::ToPixels(dialog.m_rcUnits, base).size());
    EXPECT_EQ(pDlg->windowTitle(), "Vorlund");
    for (const int nId : {1, 2, 1002, 1003, 1005, 1006, 1027, 1028, 57670, 1032, 1010}) {
        SCOPED_TRACE(nId);
        ASSERT_NE(pDlg->GetDlgItem(nId), nullptr);
        EXPECT_EQ(pDlg->GetDlgItem(nId)->geometry(), CDialogResources::ToPixels(dialog.FindItem(nId)->rcUnits, base));
    }
    EXPECT_EQ(Button(*pDlg, 1)->text(), "&Purge");
    EXPECT_EQ(pDlg->GetDlgItem(1002), Button(*pDlg, CVorlundDlg::IDC_ADD));
    EXPECT_TRUE(Button(*pDlg, CVorlundDlg::IDC_ADD)->hasFocus());
    EXPECT_FALSE(pDlg->GetDlgItem(1032)->isEnabled());
    EXPECT_TRUE(pDlg->acceptDrops());

    // Tab from Add: Remove and Purge are disabled, so the frame is next,
    // which hands the focus on to the list; then Close, Help, the log, Donate.
    QWidget* pExpected[] = {&pDlg->GetListView(), pDlg->GetDlgItem(2), pDlg->GetDlgItem(57670),
                            pDlg->GetDlgItem(1027), pDlg->GetDlgItem(1028)};
    for (QWidget* pWidget : pExpected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), pWidget);
    }
}

TEST_F(VorlundDlgTest, TheListFrameHostsTheHeaderAboveTheList)
{
    auto pDlg = Open();
    QWidget* pFrame = pDlg->GetDlgItem(CVorlundDlg::IDC_FRAME);
    QHeaderView* pHeader = pDlg->GetHeader();
    ASSERT_NE(pHeader, nullptr);
    EXPECT_EQ(pHeader->parentWidget(), pFrame);
    EXPECT_EQ(pDlg->GetListView().parentWidget(), pFrame);
    EXPECT_EQ(pHeader->height(), 16);
    EXPECT_EQ(pHeader->sectionSize(0), 60);
    EXPECT_EQ(pHeader->model()->headerData(0, Qt::Horizontal).toString(), "subfolders");
    EXPECT_EQ(pHeader->model()->headerData(1, Qt::Horizontal).toString(), "folder");
    EXPECT_EQ(pHeader->sectionSize(0) + pHeader->sectionSize(1), pHeader->width());
    EXPECT_EQ(pDlg->GetListView().geometry().top(), pHeader->geometry().bottom() + 1);
    EXPECT_EQ(pDlg->GetListView().width(), pHeader->width());
    // The list's check column follows the header's first column.
    EXPECT_EQ(pDlg->GetListBox().GetCheckColumnWidth(), 60);

    // The frame never keeps the focus.
    pFrame->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), &pDlg->GetListView());
}

TEST_F(VorlundDlgTest, ButtonsFollowTheListThroughLoadAddRemoveAndSelection)
{
    m_tree.Dir("a");
    m_tree.Dir("b");
    SaveRows({{m_tree.Path("b"), 1}, {m_tree.Path("a"), 0}});
    auto pDlg = Open();
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{m_tree.Path("a"), 0}, {m_tree.Path("b"), 1}}));
    QPushButton* pPurge = Button(*pDlg, 1);
    QPushButton* pRemove = Button(*pDlg, CVorlundDlg::IDC_REMOVE);
    EXPECT_TRUE(pPurge->isEnabled());
    EXPECT_FALSE(pRemove->isEnabled());

    ClickRow(*pDlg, 1);
    EXPECT_TRUE(pRemove->isEnabled());
    ClickRow(*pDlg, 1); // a second click clears a multiple-selection row
    EXPECT_FALSE(pRemove->isEnabled());

    ClickRow(*pDlg, 0);
    ClickRow(*pDlg, 1);
    QTest::mouseClick(pRemove, Qt::LeftButton);
    EXPECT_TRUE(pDlg->GetLocations().GetRows().empty());
    EXPECT_FALSE(pPurge->isEnabled());
    EXPECT_FALSE(pRemove->isEnabled());

    pDlg->OnDropFiles({m_tree.Path("a")});
    EXPECT_TRUE(pPurge->isEnabled());
    EXPECT_FALSE(pRemove->isEnabled());
}

TEST_F(VorlundDlgTest, TheCommandLineAddsOneExistingFolderAfterTheSavedOnes)
{
    m_tree.Dir("saved");
    m_tree.Dir("new folder");
    m_tree.File("file.txt");
    SaveRows({{m_tree.Path("saved"), 1}});
    struct Case {
        std::string strCommandLine;
        Rows expected;
    };
    const Case cases[] = {
        {m_tree.Path("new folder"), {{m_tree.Path("new folder"), 0}, {m_tree.Path("saved"), 1}}},
        // Already saved: the saved row and its state stay.
        {m_tree.Path("saved"), {{m_tree.Path("saved"), 1}}},
        {"\"" + m_tree.Path("saved") + "\"", {{m_tree.Path("saved"), 1}}},
        {m_tree.Path("file.txt"), {{m_tree.Path("saved"), 1}}},
        {m_tree.Path("saved") + " ", {{m_tree.Path("saved"), 1}}},
        {m_tree.Path("missing"), {{m_tree.Path("saved"), 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strCommandLine);
        auto pDlg = Open(c.strCommandLine);
        EXPECT_EQ(pDlg->GetLocations().GetRows(), c.expected);
        EXPECT_TRUE(Button(*pDlg, 1)->isEnabled());
    }
}

TEST_F(VorlundDlgTest, DropsAddTheFoldersOfWhatIsDropped)
{
    m_tree.File("docs/a.txt");
    m_tree.File("docs/b.txt");
    m_tree.File("docs/c.txt");
    m_tree.Dir("other");
    auto pDlg = Open();

    // Three files and their folder, one of them spelt as a folder URL with a
    // trailing slash, plus what is not a local file.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_tree.Path("docs/a.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(m_tree.Path("docs/b.txt"))),
                  QUrl(QStringLiteral("https://example.invalid/x")),
                  QUrl::fromLocalFile(QString::fromStdString(m_tree.Path("docs/c.txt"))),
                  QUrl::fromLocalFile(QString::fromStdString(m_tree.Path("docs") + "/"))});
    const QPoint at = pDlg->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pDlg.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pDlg.get(), &drop);
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{m_tree.Path("docs"), 0}}));

    // A name that is not UTF-8 arrives byte for byte.
    m_tree.Dir("caf\xE9");
    QMimeData odd;
    odd.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(m_tree.Root()) + "/caf%E9/")});
    QDropEvent oddDrop(at, Qt::CopyAction, &odd, Qt::LeftButton, Qt::NoModifier);
    QDragEnterEvent oddEnter(at, Qt::CopyAction, &odd, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pDlg.get(), &oddEnter);
    QApplication::sendEvent(pDlg.get(), &oddDrop);
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{m_tree.Path("caf\xE9"), 0}, {m_tree.Path("docs"), 0}}));
    pDlg->GetListBox().SetSel(0);
    pDlg->OnRemove();

    // A read-only folder is added by a drop; a listed one in another case,
    // or an empty name, adds nothing.
    chmod(m_tree.Path("other").c_str(), 0555);
    pDlg->OnDropFiles({m_tree.Path("other"), ""});
    pDlg->OnDropFiles({m_tree.Root() + "/DOCS/a.txt"});
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{m_tree.Path("docs"), 0}, {m_tree.Path("other"), 0}}));
    chmod(m_tree.Path("other").c_str(), 0755);
}

TEST_F(VorlundDlgTest, AFileDroppedFromTheRootAddsTheRootAndOddNamesTheirOwnFolder)
{
    m_tree.File("line\nbreak/f.txt");
    m_tree.File("a/f.txt");
    auto pDlg = Open();
    // As the desktop delivers it: a file directly in "/" (whether it exists
    // does not matter: what is not a folder is taken as a file).
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/vorlund-test-not-a-folder"))});
    const QPoint at = pDlg->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pDlg.get(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pDlg.get(), &drop);
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{"/", 0}}));

    struct Case {
        std::string strDropped;
        std::string strAdded;
    };
    const Case cases[] = {
        {"//vorlund-test-not-a-folder", "/"},
        {"/vorlund-test\nnot-a-folder", "/"},
        {m_tree.Path("a//f.txt"), m_tree.Path("a")},
        {m_tree.Path("line\nbreak/f.txt"), m_tree.Path("line\nbreak")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strDropped);
        pDlg->GetListBox().ResetContent();
        pDlg->OnDropFiles({c.strDropped});
        EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{c.strAdded, 0}}));
    }

    // A NUL, which no file name holds, would make the system see a shorter
    // name than the list holds, and a file of another machine is not the
    // file with its path here: such items add nothing, and the rest of the
    // drop still counts.
    pDlg->GetListBox().ResetContent();
    const QByteArray strTree = QByteArray::fromStdString(m_tree.Root());
    QMimeData nul;
    nul.setUrls({QUrl::fromEncoded("file://" + strTree + "/a%00/../../x"),
                 QUrl::fromEncoded("file://" + strTree + "/line%0Abreak/f%00.txt"),
                 QUrl::fromEncoded("file://elsewhere.invalid" + strTree + "/line%0Abreak/f.txt"),
                 QUrl::fromEncoded("file://localhost" + strTree + "/a/f.txt")});
    QDragEnterEvent nulEnter(at, Qt::CopyAction, &nul, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pDlg.get(), &nulEnter);
    QDropEvent nulDrop(at, Qt::CopyAction, &nul, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pDlg.get(), &nulDrop);
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{m_tree.Path("a"), 0}}));
}

TEST_F(VorlundDlgTest, ThePickerRefusesReadOnlyAndSystemFoldersAndAddsTheOneConfirmed)
{
    m_tree.Dir("locked");
    m_tree.Dir("open");
    chmod(m_tree.Path("locked").c_str(), 0555);
    auto pDlg = Open();

    struct Case {
        std::string strPath;
        bool bEnabled;
    };
    const Case cases[] = {
        {m_tree.Path("open"), true}, {m_tree.Path("locked"), false}, {"/usr/lib", false},
        {"/", false},                {"/proc", false},                {m_tree.Path("open"), true},
    };
    std::vector<bool> seen;
    bool bReturnRefused = false;
    OnNextModal([&](QWidget* pModal) {
        auto* pPicker = qobject_cast<CFolderPicker*>(pModal);
        ASSERT_NE(pPicker, nullptr);
        EXPECT_EQ(pPicker->windowTitle(), "Select folder");
        for (const Case& c : cases) {
            pPicker->SetSelectedPath(QString::fromStdString(c.strPath));
            seen.push_back(pPicker->GetOkButton()->isEnabled());
        }
        // Return in the tree must not get past the veto either.
        pPicker->SetSelectedPath(QString::fromStdString(m_tree.Path("locked")));
        QTest::keyClick(pPicker->GetTree(), Qt::Key_Return);
        bReturnRefused = pPicker->isVisible();
        pPicker->SetSelectedPath(QString::fromStdString(m_tree.Path("open")));
        QTest::mouseClick(pPicker->GetOkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(Button(*pDlg, CVorlundDlg::IDC_ADD), Qt::LeftButton);
    chmod(m_tree.Path("locked").c_str(), 0755);

    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], cases[i].bEnabled) << cases[i].strPath;
    EXPECT_TRUE(bReturnRefused);
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{m_tree.Path("open"), 0}}));

    // Cancelling adds nothing.
    OnNextModal([](QWidget* pModal) { pModal->close(); });
    pDlg->OnAdd();
    EXPECT_EQ(pDlg->GetLocations().GetRows().size(), 1u);
}

} // namespace
