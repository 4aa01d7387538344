// The folder picker on its own: the path line and the tree judged by the
// veto on every change and again on OK, hidden folders, the Home button, and
// a name a person would not type.
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include <sys/stat.h>

#include "dialogs/CFolderPicker.h"
#include "tests/support/CTempTree.h"

static void PrintTo(const QString& strText, std::ostream* pOut)
{
    *pOut << '"' << strText.toStdString() << '"';
}

namespace {

class FolderPickerTest : public ::testing::Test {
protected:
    FolderPickerTest() : m_strOldHome(qgetenv("HOME")), m_strOldDir(QDir::currentPath())
    {
        m_tree.Dir("home/.hidden");
        m_tree.Dir("open");
        m_tree.Dir("locked");
        chmod(m_tree.Path("locked").c_str(), 0555);
        qputenv("HOME", QByteArray::fromStdString(m_tree.Path("home")));
    }
    ~FolderPickerTest() override
    {
        chmod(m_tree.Path("locked").c_str(), 0755);
        qputenv("HOME", m_strOldHome);
        QDir::setCurrent(m_strOldDir);
    }

    std::unique_ptr<CFolderPicker> Open()
    {
        auto pPicker = std::make_unique<CFolderPicker>();
        pPicker->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pPicker.get()));
        return pPicker;
    }

    // Replaces the path line's text key by key, as a person types it.
    static void Type(CFolderPicker& picker, const std::string& strText)
    {
        QLineEdit* pEdit = picker.GetPathEdit();
        pEdit->setFocus();
        QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pEdit, Qt::Key_Delete);
        QTest::keyClicks(pEdit, QString::fromStdString(strText));
    }

    // The tree's row for the folder named strName inside strParent, once the
    // model has listed it; invalid when it is not listed.
    static QModelIndex RowOf(CFolderPicker& picker, const std::string& strParent, const QString& strName)
    {
        auto* pModel = qobject_cast<QFileSystemModel*>(picker.GetTree()->model());
        const QModelIndex parent = pModel->index(QString::fromStdString(strParent));
        pModel->fetchMore(parent);
        QModelIndex found;
        // The model lists folders on a thread of its own; a row that never
        // comes leaves the index invalid, which the caller asserts against.
        (void)QTest::qWaitFor([&] {
            for (int nRow = 0; nRow < pModel->rowCount(parent); ++nRow) {
                if (pModel->fileName(pModel->index(nRow, 0, parent)) == strName)
                    found = pModel->index(nRow, 0, parent);
            }
            return found.isValid();
        }, 5000);
        return found;
    }

    CTempTree m_tree;
    QByteArray m_strOldHome;
    QString m_strOldDir;
};

TEST_F(FolderPickerTest, EveryTypedPathIsJudgedAsItChanges)
{
    m_tree.Dir(":open");
    // A relative name would be looked up where the program was started.
    QDir::setCurrent(QString::fromStdString(m_tree.Root()));
    auto pPicker = Open();
    const std::string strOpen = m_tree.Path("open");
    const std::string strHidden = m_tree.Path("home/.hidden");
    struct Case {
        std::string strTyped;
        bool bEnabled;
        std::string strInTree; // the folder the tree then shows; empty: none
    };
    const Case cases[] = {
        {strOpen, true, strOpen},
        {strOpen + "//", true, strOpen},
        {m_tree.Path("locked"), false, m_tree.Path("locked")},
        {"/usr", false, "/usr"},
        {"/usr/", false, "/usr"},
        {m_tree.Root() + "/../../usr/lib", false, ""},
        {"/", false, "/"},
        {"/proc", false, "/proc"},
        {m_tree.Path("missing"), false, ""},
        {"open", false, ""},
        {":open", false, ""},
        {"", false, ""},
        {"~", true, m_tree.Path("home")},
        {"~/.hidden", true, strHidden},
        {strHidden, true, strHidden},
    };
    auto* pModel = qobject_cast<QFileSystemModel*>(pPicker->GetTree()->model());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strTyped);
        Type(*pPicker, c.strTyped);
        EXPECT_EQ(pPicker->GetOkButton()->isEnabled(), c.bEnabled);
        const QModelIndex current = pPicker->GetTree()->currentIndex();
        EXPECT_EQ(current.isValid() ? pModel->filePath(current) : QString(), QString::fromStdString(c.strInTree));
        EXPECT_EQ(pPicker->GetTree()->selectionModel()->selectedRows().size(), c.strInTree.empty() ? 0 : 1);
    }
}

TEST_F(FolderPickerTest, ReturnAndOkJudgeThePathLineAgain)
{
    auto pPicker = Open();
    // Return in the path line, on folders the veto refuses.
    for (const std::string& strTyped : {m_tree.Path("locked"), std::string("/usr"), std::string("usr")}) {
        SCOPED_TRACE(strTyped);
        Type(*pPicker, strTyped);
        QTest::keyClick(pPicker->GetPathEdit(), Qt::Key_Return);
        EXPECT_TRUE(pPicker->isVisible());
        EXPECT_NE(pPicker->result(), QDialog::Accepted);
        // Nor does calling accept() directly get past it.
        pPicker->accept();
        EXPECT_TRUE(pPicker->isVisible());
    }

    // Pasted text can hold what no key types: a NUL would have the system
    // judge a shorter path than the one confirmed. A link is judged by the
    // folder it leads to.
    m_tree.Symlink("/usr/lib", "lib-link");
    for (const QString& strPasted : {QString::fromStdString(m_tree.Path("open")) + QChar(0) + QStringLiteral("/../x"),
                                     QString::fromStdString(m_tree.Path("lib-link"))}) {
        pPicker->GetPathEdit()->setText(strPasted);
        EXPECT_FALSE(pPicker->GetOkButton()->isEnabled());
        pPicker->accept();
        EXPECT_TRUE(pPicker->isVisible());
    }

    // A folder that turns read-only after it was judged is refused on OK.
    Type(*pPicker, m_tree.Path("open"));
    ASSERT_TRUE(pPicker->GetOkButton()->isEnabled());
    chmod(m_tree.Path("open").c_str(), 0555);
    QTest::mouseClick(pPicker->GetOkButton(), Qt::LeftButton);
    chmod(m_tree.Path("open").c_str(), 0755);
    EXPECT_TRUE(pPicker->isVisible());
    EXPECT_FALSE(pPicker->GetOkButton()->isEnabled());
    EXPECT_TRUE(pPicker->GetPath().empty());

    // Return on a folder it may confirm confirms the path as typed, without
    // the separators that end it.
    Type(*pPicker, m_tree.Path("open") + "/");
    QTest::keyClick(pPicker->GetPathEdit(), Qt::Key_Return);
    EXPECT_FALSE(pPicker->isVisible());
    EXPECT_EQ(pPicker->result(), QDialog::Accepted);
    EXPECT_EQ(pPicker->GetPath(), m_tree.Path("open"));
}

TEST_F(FolderPickerTest, HiddenFoldersAreListedAndHomeGoesToHome)
{
    auto pPicker = Open();
    const QString strHome = QString::fromStdString(m_tree.Path("home"));
    // It starts at home, and OK may confirm it.
    EXPECT_EQ(pPicker->GetSelectedPath(), strHome);
    EXPECT_EQ(pPicker->GetPathEdit()->text(), strHome);
    EXPECT_TRUE(pPicker->GetOkButton()->isEnabled());

    const QModelIndex hidden = RowOf(*pPicker, m_tree.Path("home"), ".hidden");
    ASSERT_TRUE(hidden.isValid());
    EXPECT_FALSE(pPicker->GetTree()->isRowHidden(hidden.row(), hidden.parent()));

    pPicker->SetSelectedPath(QStringLiteral("/usr/lib"));
    EXPECT_FALSE(pPicker->GetOkButton()->isEnabled());
    QTest::mouseClick(pPicker->GetHomeButton(), Qt::LeftButton);
    EXPECT_EQ(pPicker->GetSelectedPath(), strHome);
    EXPECT_EQ(pPicker->GetPathEdit()->text(), strHome);
    auto* pModel = qobject_cast<QFileSystemModel*>(pPicker->GetTree()->model());
    EXPECT_EQ(pModel->filePath(pPicker->GetTree()->currentIndex()), strHome);
    EXPECT_TRUE(pPicker->GetOkButton()->isEnabled());

    // Picked in the tree, the hidden folder fills the line and is confirmed.
    pPicker->GetTree()->setCurrentIndex(hidden);
    EXPECT_EQ(pPicker->GetPathEdit()->text(), QString::fromStdString(m_tree.Path("home/.hidden")));
    QTest::mouseClick(pPicker->GetOkButton(), Qt::LeftButton);
    EXPECT_EQ(pPicker->GetPath(), m_tree.Path("home/.hidden"));
}

TEST_F(FolderPickerTest, AFolderWithALineBreakIsConfirmedExactly)
{
    // The folder picked is the folder confirmed, and no look-alike without
    // the break takes its place on the way through the path line.
    m_tree.Dir("line\nbreak");
    m_tree.Dir("linebreak");
    chmod(m_tree.Path("linebreak").c_str(), 0555);
    auto pPicker = Open();

    const QModelIndex broken = RowOf(*pPicker, m_tree.Root(), QStringLiteral("line\nbreak"));
    ASSERT_TRUE(broken.isValid());
    pPicker->GetTree()->setCurrentIndex(broken);
    EXPECT_TRUE(pPicker->GetOkButton()->isEnabled());
    QTest::mouseClick(pPicker->GetOkButton(), Qt::LeftButton);
    chmod(m_tree.Path("linebreak").c_str(), 0755);
    EXPECT_EQ(pPicker->GetPath(), m_tree.Path("line\nbreak"));
}

} // namespace
