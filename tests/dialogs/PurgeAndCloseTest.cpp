// A purge from the window against the command-line program on the same
// tree, and every way the dialog closes.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "cli/CPurgeCommand.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CVorlundDlg.h"
#include "platform/CDriveClassifier.h"
#include "platform/CFileSystem.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

using dialog_test::AnswerNextBox;
using dialog_test::CBoxSeen;
using dialog_test::OnNextModal;

namespace {

using Rows = std::vector<LocationEntry>;

// True only when stat succeeds and the owner's write bit is set, so a missing or unreadable path
// counts as not writable; the close tests use it to check the saved settings file is left
// read-only.
bool IsOwnerWritable(const std::string& strPath)
{
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

// Turns each bare LF into CRLF so that text written with plain newlines can be compared with the
// window's log; a CR already before an LF is kept, which would give CR CR LF.
std::string WithCrLf(const std::string& strText)
{
    std::string strResult;
    for (const char c : strText) {
        if (c == '\n')
            strResult += "\r\n";
        else
            strResult += c;
    }
    return strResult;
}

// Each test gets its own temporary tree, so settings files, folders and versions never carry over
// from one test to the next.
class PurgeAndCloseTest : public ::testing::Test {
protected:
    std::string Ini() const { return m_tree.Path("config/vorlund.INI"); }

    // Versions of "cad/part.prt" and "cad/sub/gear.prt", one of them
    // read-only, and a location that has no root.
    void MakeTree() const
    {
        // Distinct times order the versions of part.prt: .1 is the oldest at 1'600'000'001 and .4
        // the newest at 1'600'000'004.
        for (int i = 1; i <= 4; ++i)
            m_tree.File("cad/part.prt." + std::to_string(i), 1'600'000'000 + i);
        m_tree.File("cad/part.prt.bak", 1'600'000'100);
        m_tree.File("cad/sub/gear.prt.1", 1'600'000'000);
        // Mode 0444 makes this version read-only; the purge test expects it to survive a purge
        // that reports errors.
        m_tree.File("cad/sub/gear.prt.2", 1'600'000'000, 0444);
        m_tree.File("cad/sub/gear.prt.3", 1'600'000'000);
        m_tree.File("flat/a.1", 1'600'000'000);
        m_tree.File("flat/a.2", 1'600'000'001);
    }

    void SaveRows() const
    {
        // Three rows: cad with subfolders on, so cad/sub is reached, flat without, and a relative
        // path; Count=3 must match the rows written.
        WriteAll(Ini(), "[Locations]\nPath0=" + m_tree.Path("cad") + "\nSubFolders0=1\nPath1=" + m_tree.Path("flat") +
                            "\nSubFolders1=0\nPath2=relative/place\nSubFolders2=0\nCount=3\n");
    }

    // The dialog gets an empty first argument and this test's settings path; waiting until it is
    // exposed lets the simulated clicks and keys reach real widgets.
    std::unique_ptr<CVorlundDlg> Open()
    {
        auto pDlg = std::make_unique<CVorlundDlg>("", Ini());
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    CTempTree m_tree;
};

// The window's purge runs first and its log and the resulting file list are kept; the command line
// then runs on a rebuilt tree and must give the same log and the same files.
TEST_F(PurgeAndCloseTest, APurgeFromTheWindowWritesWhatTheCommandLineWrites)
{
    MakeTree();
    SaveRows();
    auto pDlg = Open();
    CBoxSeen box;
    // The answer is set up before the click because the final box is modal and the click does not
    // return until the box is closed.
    AnswerNextBox(box);
    QTest::mouseClick(qobject_cast<QPushButton*>(pDlg->GetDlgItem(1)), Qt::LeftButton);
    ASSERT_TRUE(box.bSeen);
    // Taken now, before the tree is rebuilt for the command line's run.
    const std::string strWindowLog = pDlg->GetResultsLog().GetText();
    const std::set<std::string> after = m_tree.List();

    // The final box: the last line, the program's name, OK, no icon.
    EXPECT_EQ(box.strText, "3 error(s) reported.");
    EXPECT_EQ(box.strTitle, "vorlund");
    EXPECT_EQ(box.nIcon, QMessageBox::NoIcon);
    EXPECT_EQ(box.nButtons, 1);
    EXPECT_EQ(pDlg->GetErrorCount(), 3u);
    EXPECT_FALSE(m_tree.Exists("cad/part.prt.1"));
    EXPECT_FALSE(m_tree.Exists("cad/part.prt.bak"));
    EXPECT_TRUE(m_tree.Exists("cad/sub/gear.prt.2"));
    EXPECT_FALSE(m_tree.Exists("flat/a.1"));
    // No busy cursor may be left pushed once the purge and its box are done.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The same tree again, purged by the command-line program from the same
    // settings file.
    chmod(m_tree.Path("cad/sub/gear.prt.2").c_str(), 0644);
    // The tree is rebuilt from scratch so the command line starts from the same files, modes and
    // times the window saw.
    std::filesystem::remove_all(m_tree.Path("cad"));
    std::filesystem::remove_all(m_tree.Path("flat"));
    MakeTree();
    std::ostringstream out;
    std::ostringstream err;
    // The command reads the same settings file the window used; its working folder is fixed at
    // "/".
    CPurgeCommand::CEnvironment env;
    env.strWorkingDir = "/";
    env.strSettingsPath = Ini();
    CDriveClassifier classifier;
    CPurgeCommand command(out, err, env);
    // No arguments, the default file system; errors were reported, so the errors exit code is
    // expected.
    EXPECT_EQ(command.Run({}, CFileSystem::Default(), classifier), CPurgeCommand::kExitErrors);
    // The command writes bare LFs, so its output is widened to CRLF before comparing with the
    // window's log.
    EXPECT_EQ(strWindowLog, WithCrLf(out.str()));
    EXPECT_EQ(m_tree.List(), after);
    chmod(m_tree.Path("cad/sub/gear.prt.2").c_str(), 0644);

    // The view shows every line, with the log's formats.
    QTextDocument* pDocument = pDlg->GetResultsView().document();
    // toPlainText puts no line break after the last block while the log ends with one, so one is
    // added before comparing.
    QString strShown = pDocument->toPlainText();
    if (!strShown.endsWith(QLatin1Char('\n')))
        strShown += QLatin1Char('\n');
    EXPECT_EQ(WithCrLf(strShown.toStdString()), strWindowLog);
    int nErrorLines = 0;
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next()) {
        const QString strLine = block.text();
        if (strLine.isEmpty())
            continue;
        // charFormat reports the character before the cursor, so position + 1 gives the format of
        // the line's first character.
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + 1);
        const QTextCharFormat first = cursor.charFormat();
        if (strLine.startsWith(QStringLiteral("ERROR: "))) {
            ++nErrorLines;
            EXPECT_EQ(first.fontWeight(), QFont::Bold) << strLine.toStdString();
            EXPECT_EQ(first.foreground().color(), QColor(255, 0, 0)) << strLine.toStdString();
            // Position + 8 reads the eighth character, the first after the seven of "ERROR: ",
            // which must be neither bold nor red.
            cursor.setPosition(block.position() + 8);
            EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold) << strLine.toStdString();
            EXPECT_NE(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
        } else if (strLine.startsWith(QStringLiteral("Deleted ")) || strLine.endsWith(QStringLiteral("reported."))) {
            EXPECT_EQ(first.fontWeight(), QFont::Bold) << strLine.toStdString();
        } else {
            EXPECT_NE(first.fontWeight(), QFont::Bold) << strLine.toStdString();
        }
    }
    // Three red error lines, matching the count in "3 error(s) reported.".
    EXPECT_EQ(nErrorLines, 3);
}

TEST_F(PurgeAndCloseTest, TheFinalBoxShowsTheSummaryWhenNothingFailed)
{
    m_tree.File("flat/a.1", 1'600'000'000);
    m_tree.File("flat/a.2", 1'600'000'001);
    auto pDlg = Open();
    // Adds the folder as a dropped one would; of a.1 and a.2, a.1 is older, so one file is
    // expected to go.
    pDlg->OnDropFiles({m_tree.Path("flat")});
    CBoxSeen box;
    AnswerNextBox(box);
    // Enter in the list presses the default button, "&Purge".
    pDlg->GetListView().setFocus();
    // Return in the list reaches the dialog's default button, so the purge runs from the keyboard.
    QTest::keyClick(&pDlg->GetListView(), Qt::Key_Return);
    EXPECT_EQ(box.strText, "Deleted 1 files from 1 folders.");
    // A purge never closes the window; the summary also stays as the last message.
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_EQ(pDlg->GetLastMessage(), "Deleted 1 files from 1 folders.");
}

TEST_F(PurgeAndCloseTest, CloseAndEscSaveTheListAndLeaveTheFileReadOnly)
{
    m_tree.Dir("a");
    m_tree.Dir("b");
    for (const int nWay : {0, 1, 2}) {
        SCOPED_TRACE(nWay);
        // The config folder is removed each round so every way of closing writes a fresh file.
        std::filesystem::remove_all(m_tree.Path("config"));
        auto pDlg = Open();
        // Dropped as b then a, the list holds a at row 0 and b at row 1, so checking row 1 marks
        // b, written as SubFolders1=1.
        pDlg->OnDropFiles({m_tree.Path("b"), m_tree.Path("a")});
        pDlg->GetListBox().SetCheck(1, 1);
        if (nWay == 0)
            QTest::mouseClick(qobject_cast<QPushButton*>(pDlg->GetDlgItem(2)), Qt::LeftButton);
        else if (nWay == 1)
            QTest::keyClick(pDlg.get(), Qt::Key_Escape);
        else
            pDlg->close(); // the window frame's close box
        EXPECT_FALSE(pDlg->isVisible());
        // Close button, Esc and the frame's close box all end the dialog as rejected.
        EXPECT_EQ(pDlg->result(), QDialog::Rejected);
        EXPECT_EQ(ReadAll(Ini()), "[Locations]\nPath0=" + m_tree.Path("a") + "\nSubFolders0=0\nPath1=" +
                                      m_tree.Path("b") + "\nSubFolders1=1\nCount=2\n");
        EXPECT_FALSE(IsOwnerWritable(Ini()));
    }

    // The next start finds the list as it was left.
    auto pDlg = Open();
    // The read-only file is still read back at the next start.
    EXPECT_EQ(pDlg->GetLocations().GetRows(), (Rows{{m_tree.Path("a"), 0}, {m_tree.Path("b"), 1}}));
}

TEST_F(PurgeAndCloseTest, ASaveThatFailsKeepsTheWindowUntilTheUserLetsTheListGo)
{
    // A file where the settings folder should be: nothing can be saved.
    m_tree.File("config");
    m_tree.Dir("a");
    CBoxSeen loaded;
    // With a plain file where the config folder should be, a box appears while the dialog opens;
    // it is answered here.
    AnswerNextBox(loaded);
    auto pDlg = Open();
    // The box may come only after the window is shown, so the check polls until it has been seen.
    QTRY_VERIFY(loaded.bSeen);
    pDlg->OnDropFiles({m_tree.Path("a")});

    CBoxSeen kept;
    // The reject answer keeps the window and its list open after the failed save.
    AnswerNextBox(kept, QMessageBox::RejectRole);
    QTest::keyClick(pDlg.get(), Qt::Key_Escape);
    EXPECT_TRUE(kept.bSeen);
    EXPECT_EQ(kept.nIcon, QMessageBox::Critical);
    EXPECT_EQ(kept.strText.toStdString(), "The list of folders could not be saved in " + Ini() + ".");
    EXPECT_TRUE(pDlg->isVisible());

    CBoxSeen let;
    // The destructive answer lets the list go and the window closes without a save.
    AnswerNextBox(let, QMessageBox::DestructiveRole);
    pDlg->close();
    EXPECT_TRUE(let.bSeen);
    EXPECT_FALSE(pDlg->isVisible());
    // Nothing was ever written into the file standing in for the config folder.
    EXPECT_EQ(ReadAll(m_tree.Path("config")), "");
}

// Rows the file cannot hold (a line break, more than 4,095 characters) are
// named before the window closes; the rows that fit are saved whatever the
// answer. Cancel keeps the window open, the other answer lets the rows go.
TEST_F(PurgeAndCloseTest, RowsTheFileCannotHoldAreNamedBeforeTheWindowCloses)
{
    m_tree.Dir("a");
    m_tree.Dir("line\nbreak");
    // A path of 4,200 characters, over the 4,095 a row may have; added straight to the list since
    // no such folder is made.
    const std::string strLong = m_tree.Path(std::string(4200, 'd'));
    auto pDlg = Open();
    pDlg->OnDropFiles({m_tree.Path("line\nbreak"), m_tree.Path("a")});
    pDlg->GetLocations().AddLocation(strLong, 1);
    // Only the row that fits is written; the other two are left out of the file.
    const std::string strSaved = "[Locations]\nPath0=" + m_tree.Path("a") + "\nSubFolders0=0\nCount=1\n";

    CBoxSeen kept;
    AnswerNextBox(kept, QMessageBox::RejectRole);
    QTest::keyClick(pDlg.get(), Qt::Key_Escape);
    ASSERT_TRUE(kept.bSeen);
    EXPECT_EQ(kept.nIcon, QMessageBox::Critical);
    EXPECT_EQ(kept.strText.toStdString(), "These folders could not be saved in " + Ini() + ":\n" +
                                              CLocationList::GetLeftOutList({strLong, m_tree.Path("line\nbreak")}));
    // The line break in the folder name is shown escaped as a backslash and n, so the list stays
    // one name per line.
    EXPECT_TRUE(kept.strText.contains(QStringLiteral("line\\nbreak")));
    EXPECT_TRUE(pDlg->isVisible());
    // The rows that fit are saved even though the answer kept the window open.
    EXPECT_EQ(ReadAll(Ini()), strSaved);

    CBoxSeen let;
    AnswerNextBox(let, QMessageBox::DestructiveRole);
    QTest::mouseClick(qobject_cast<QPushButton*>(pDlg->GetDlgItem(2)), Qt::LeftButton);
    EXPECT_TRUE(let.bSeen);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_EQ(ReadAll(Ini()), strSaved);
}

// A settings file that is a link is not saved through: the save fails as
// any save that cannot be done, and the link and its target stay as they are.
TEST_F(PurgeAndCloseTest, ASettingsFileThatIsALinkIsNeverSavedThrough)
{
    m_tree.Dir("a");
    m_tree.File("target.txt", 1'600'000'000, 0640);
    // config/vorlund.INI is made a link to target.txt one folder up.
    m_tree.Symlink("../target.txt", "config/vorlund.INI");
    auto pDlg = Open();
    pDlg->OnDropFiles({m_tree.Path("a")});

    CBoxSeen kept;
    AnswerNextBox(kept, QMessageBox::RejectRole);
    pDlg->close();
    ASSERT_TRUE(kept.bSeen);
    EXPECT_EQ(kept.strText.toStdString(), "The list of folders could not be saved in " + Ini() + ".");
    EXPECT_TRUE(pDlg->isVisible());
    // The target stays empty and keeps its mode bits 0640; the mask 07777 also covers the set-id
    // and sticky bits.
    EXPECT_EQ(ReadAll(m_tree.Path("target.txt")), "");
    struct stat st {};
    ASSERT_EQ(::stat(m_tree.Path("target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // lstat looks at the link itself rather than its target, so this shows the link was not
    // replaced by a plain file.
    ASSERT_EQ(::lstat(Ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(PurgeAndCloseTest, AnUnreadableSettingsFileIsReportedAndKept)
{
    // A folder where the settings file should be.
    m_tree.Dir("config/vorlund.INI");
    CBoxSeen box;
    AnswerNextBox(box);
    auto pDlg = Open();
    // The read error is reported after the window opens, so the check polls for the box.
    QTRY_VERIFY(box.bSeen);
    EXPECT_EQ(box.nIcon, QMessageBox::Warning);
    EXPECT_TRUE(box.strText.contains(QStringLiteral("cannot be read")));
    // An unreadable file gives an empty list rather than any partly read rows.
    EXPECT_TRUE(pDlg->GetLocations().GetRows().empty());
}

TEST_F(PurgeAndCloseTest, TheContextMenuOpensTheAboutBox)
{
    auto pDlg = Open();
    // The test deletes the menu itself once the action has run.
    QMenu* pMenu = pDlg->CreateContextMenu();
    const QList<QAction*> actions = pMenu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), "&About Vorlund...");

    QString strTitle;
    QString strName;
    bool bIcon = false;
    // Set up before the trigger, because the About box runs modally and the trigger returns only
    // after it closes.
    OnNextModal([&](QWidget* pModal) {
        auto* pAbout = qobject_cast<CAboutDlg*>(pModal);
        ASSERT_NE(pAbout, nullptr);
        strTitle = pAbout->windowTitle();
        strName = qobject_cast<QLabel*>(pAbout->GetDlgItem(CAboutDlg::IDC_NAME))->text();
        // Each text fits its line: the box has a fixed layout.
        for (const int nId : {CAboutDlg::IDC_NAME, CAboutDlg::IDC_NOTICE}) {
            const auto* pLabel = qobject_cast<QLabel*>(pAbout->GetDlgItem(nId));
            // Each label's text must fit in the width the fixed layout gives it.
            EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()), pLabel->width()) << nId;
        }
        // The first control is taken as the icon label; it must hold a pixmap.
        const auto* pIcon = qobject_cast<QLabel*>(pAbout->GetControls()[0]);
        bIcon = pIcon != nullptr && !pIcon->pixmap().isNull();
        // Return closes the About box, and the main dialog must still be shown after it.
        QTest::keyClick(pAbout, Qt::Key_Return);
    });
    actions[1]->trigger();
    delete pMenu;
    EXPECT_EQ(strTitle, "About Vorlund");
    EXPECT_TRUE(strName.startsWith(QStringLiteral("Vorlund version ")));
    EXPECT_TRUE(bIcon);
    EXPECT_TRUE(pDlg->isVisible());
}

TEST_F(PurgeAndCloseTest, TheWarningLineIsBlueUnderlinedOnLightGrey)
{
    auto pDlg = Open();
    auto* pWarning = qobject_cast<QTextEdit*>(pDlg->GetDlgItem(CVorlundDlg::IDC_WARNING));
    ASSERT_NE(pWarning, nullptr);
    EXPECT_EQ(pWarning->toPlainText().toStdString(), CVorlundDlg::kWarningText);
    QTextCursor cursor(pWarning->document());
    // Position 5 reads the fifth character's format, inside the warning text.
    cursor.setPosition(5);
    EXPECT_TRUE(cursor.charFormat().fontUnderline());
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 0, 255));

    // The grabbed image is counted pixel by pixel: more than half must be exactly F0F0F0 grey, and
    // over 20 pixels strongly blue for the text.
    const QImage image = pWarning->grab().toImage();
    int nGrey = 0;
    int nBlue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            nGrey += color == QColor(0xF0, 0xF0, 0xF0);
            nBlue += color.blue() > 200 && color.red() < 80 && color.green() < 80;
        }
    }
    EXPECT_GT(nGrey, image.width() * image.height() / 2);
    EXPECT_GT(nBlue, 20);
}

} // namespace

namespace {

TEST_F(PurgeAndCloseTest, AMinimisedWindowShowsTheIconInTheMiddle)
{
    auto pDlg = Open();
    EXPECT_FALSE(pDlg->windowIcon().isNull());
    pDlg->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(pDlg->isMinimized());
    // The dialog's own painting, without its controls.
    QImage image(pDlg->size(), QImage::Format_RGB32);
    // Only the window background is drawn, without child controls, so any other colour comes from
    // the dialog's own painting.
    pDlg->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QColor ground = pDlg->palette().window().color();
    const int cx = pDlg->style()->pixelMetric(QStyle::PM_LargeIconSize);
    // The icon square is centred, with odd gaps rounded up: an image 401 wide and cx 32 give a
    // left edge of (401 - 32 + 1) / 2 = 185.
    const QRect rcIcon((image.width() - cx + 1) / 2, (image.height() - cx + 1) / 2, cx, cx);
    int nInside = 0;
    int nOutside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == ground)
                continue;
            (rcIcon.contains(x, y) ? nInside : nOutside)++;
        }
    }
    // At least a quarter of the icon square must be painted, and nothing outside it.
    EXPECT_GT(nInside, cx * cx / 4);
    EXPECT_EQ(nOutside, 0);
}

} // namespace
