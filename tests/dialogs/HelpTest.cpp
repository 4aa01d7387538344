// Help from the program's windows: the help window itself, the ways of asking
// for a topic, the box that says help failed, the help of a message box, and
// the help window closing with the main dialog.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/CAboutDlg.h"
#include "dialogs/CHelpMessageBox.h"
#include "dialogs/CHelpService.h"
#include "dialogs/CHelpViewer.h"
#include "dialogs/CVorlundDlg.h"
#include "platform/CFileException.h"
#include "platform/FileErrorTexts.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

#include <unistd.h>

using dialog_test::AnswerNextBox;
using dialog_test::CBoxSeen;
using dialog_test::OnNextModal;

// Records the pages the program hands to the desktop.
class CUrlRecorder final : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> m_urls;

public slots:
    void Open(const QUrl& url) { m_urls.push_back(url); }
};

namespace {

constexpr UINT kMainTopic = 131174;
constexpr UINT kAboutTopic = 131172;

// The block that holds the anchor; invalid when none does.
QTextBlock BlockOfAnchor(const QTextDocument& document, const QString& strAnchor)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(strAnchor))
                return block;
        }
    }
    return {};
}

// TRUE when the anchor's line lies within the browser's visible part.
bool IsAnchorInView(const QTextBrowser& browser, UINT nAnchor)
{
    const QTextBlock block = BlockOfAnchor(*browser.document(), QString::number(nAnchor));
    if (!block.isValid())
        return false;
    const QRectF rc = browser.document()->documentLayout()->blockBoundingRect(block);
    const int y = static_cast<int>(rc.top()) - browser.verticalScrollBar()->value();
    return y >= 0 && y + static_cast<int>(rc.height()) <= browser.viewport()->height();
}

// The help files in a folder of their own, so that a test may spoil them.
class HelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteAll(Hlp(), ReadAll(VORLUND_RES_DIR "/vorlund.HLP"));
        WriteAll(m_tree.Path("help/vorlund.cnt"), ReadAll(VORLUND_RES_DIR "/vorlund.cnt"));
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_recorder, "Open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    std::string Hlp() const { return m_tree.Path("help/vorlund.HLP"); }
    std::string Ini() const { return m_tree.Path("config/vorlund.INI"); }

    std::unique_ptr<CVorlundDlg> Open()
    {
        auto pDlg = std::make_unique<CVorlundDlg>("", Ini());
        pDlg->SetHelpService(&m_help);
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    // The help window shows the topic, scrolled to it, under the contents' title.
    void ExpectTopicShown(UINT nTopic) const
    {
        CHelpViewer* pViewer = m_help.GetViewer();
        ASSERT_NE(pViewer, nullptr);
        EXPECT_TRUE(pViewer->isVisible());
        EXPECT_EQ(pViewer->windowTitle(), "Vorlund Help");
        EXPECT_EQ(m_help.GetCurrentTopic(), nTopic);
        EXPECT_TRUE(IsAnchorInView(*pViewer->GetBrowser(), nTopic));
    }

    CTempTree m_tree;
    CHelpService m_help{m_tree.Path("help/vorlund.HLP")};
    CUrlRecorder m_recorder;
};

TEST_F(HelpTest, TheHelpButtonAndF1OpenTheMainWindowTopic)
{
    const struct {
        const char* pszName;
        std::function<void(CVorlundDlg&)> fnAsk;
    } ways[] = {
        {"Help button",
         [](CVorlundDlg& dlg) { QTest::mouseClick(dlg.GetDlgItem(CVorlundDlg::ID_HELP), Qt::LeftButton); }},
        {"F1 on the focused button", [](CVorlundDlg&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); }},
        {"F1 on the list", [](CVorlundDlg& dlg) { QTest::keyClick(&dlg.GetListView(), Qt::Key_F1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.pszName);
        auto pDlg = Open();
        way.fnAsk(*pDlg);
        ExpectTopicShown(kMainTopic);
        QTreeWidgetItem* pEntry = m_help.GetViewer()->GetContentsTree()->currentItem();
        ASSERT_NE(pEntry, nullptr);
        EXPECT_EQ(pEntry->text(0), "The main window");
        m_help.WinHelp(Hlp(), CHelpService::HELP_QUIT, 0);
    }
}

TEST_F(HelpTest, F1WithShiftCtrlOrAltAsksForNothing)
{
    auto pDlg = Open();
    for (const Qt::KeyboardModifier nModifier : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, nModifier);
        EXPECT_EQ(m_help.GetViewer(), nullptr) << nModifier;
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpTest, F1InTheAboutBoxOpensTheAboutTopic)
{
    auto pDlg = Open();
    UINT nTopic = 0;
    bool bViewerVisible = false;
    OnNextModal([&](QWidget* pModal) {
        auto* pAbout = qobject_cast<CAboutDlg*>(pModal);
        ASSERT_NE(pAbout, nullptr);
        // The key goes to the box's own focus, where the user's lands once
        // the box is active: a busy machine may show the box before the
        // window system has activated it.
        QWidget* pTarget = pAbout->focusWidget() != nullptr ? pAbout->focusWidget() : pAbout;
        QTest::keyClick(pTarget, Qt::Key_F1);
        nTopic = m_help.GetCurrentTopic();
        bViewerVisible = m_help.GetViewer() != nullptr && m_help.GetViewer()->isVisible();
        pAbout->close();
    });
    pDlg->OnSysCommand(CVorlundDlg::IDM_ABOUTBOX);
    EXPECT_EQ(nTopic, kAboutTopic);
    EXPECT_TRUE(bViewerVisible);
    ExpectTopicShown(kAboutTopic);
}

// Under a dialog run as the program runs it, the help window still takes
// the mouse: a contents entry clicked scrolls the document. One level with
// the main dialog, then with the About box on top of it.
TEST_F(HelpTest, TheHelpWindowTakesInputWhileTheProgramsDialogsAreModal)
{
    // Through the window system, which is where a blocked window loses its
    // input (an event sent to the widget itself would pass any block).
    auto ClickEntry = [this](int nTopLevel) {
        CHelpViewer* pViewer = m_help.GetViewer();
        QTreeWidget* pTree = pViewer->GetContentsTree();
        const QRect rc = pTree->visualItemRect(pTree->topLevelItem(nTopLevel));
        QTest::mouseClick(pViewer->windowHandle(), Qt::LeftButton, {},
                          pTree->viewport()->mapTo(pViewer, rc.center()));
    };
    UINT nAfterMainClick = 0;
    UINT nAfterAboutClick = 0;
    bool bMainTopicLeft = false;
    bool bAboutTopicLeft = false;
    CVorlundDlg dlg("", Ini());
    dlg.SetHelpService(&m_help);
    OnNextModal([&](QWidget* pModal) {
        ASSERT_EQ(pModal, &dlg);
        QTest::mouseClick(dlg.GetDlgItem(CVorlundDlg::ID_HELP), Qt::LeftButton);
        ASSERT_NE(m_help.GetViewer(), nullptr);
        const QTextBrowser& browser = *m_help.GetViewer()->GetBrowser();
        ClickEntry(0);
        bMainTopicLeft = !IsAnchorInView(browser, kMainTopic) && IsAnchorInView(browser, 1000);
        nAfterMainClick = m_help.GetCurrentTopic();

        OnNextModal([&](QWidget* pAbout) {
            // The help window had the last click; the key goes to the box's
            // own focus, where the user's lands once the box is active.
            QWidget* pTarget = pAbout->focusWidget() != nullptr ? pAbout->focusWidget() : pAbout;
            QTest::keyClick(pTarget, Qt::Key_F1);
            ClickEntry(0);
            bAboutTopicLeft = !IsAnchorInView(browser, kAboutTopic) && IsAnchorInView(browser, 1000);
            nAfterAboutClick = m_help.GetCurrentTopic();
            pAbout->close();
        });
        dlg.OnSysCommand(CVorlundDlg::IDM_ABOUTBOX);
        dlg.reject();
    });
    dlg.DoModal();
    EXPECT_EQ(nAfterMainClick, kMainTopic);
    EXPECT_TRUE(bMainTopicLeft);
    EXPECT_EQ(nAfterAboutClick, kAboutTopic);
    EXPECT_TRUE(bAboutTopicLeft);
}

TEST_F(HelpTest, TheHelpWindowClosesWithTheMainDialog)
{
    const struct {
        const char* pszName;
        std::function<void(std::unique_ptr<CVorlundDlg>&)> fnEnd;
    } ways[] = {
        {"Close button", [](auto& pDlg) { QTest::mouseClick(pDlg->GetDlgItem(2), Qt::LeftButton); }},
        {"Esc", [](auto& pDlg) { QTest::keyClick(pDlg.get(), Qt::Key_Escape); }},
        {"window closed", [](auto& pDlg) { pDlg->close(); }},
        {"destroyed", [](auto& pDlg) { pDlg.reset(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.pszName);
        auto pDlg = Open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_NE(m_help.GetViewer(), nullptr);
        QPointer<QWidget> pViewer = m_help.GetViewer();
        way.fnEnd(pDlg);
        EXPECT_TRUE(pDlg == nullptr || !pDlg->isVisible());
        EXPECT_EQ(m_help.GetViewer(), nullptr);
        EXPECT_TRUE(pViewer.isNull());
    }
}

TEST_F(HelpTest, HelpThatCannotBeShownIsReportedAndAsksForNoHelpItself)
{
    const struct {
        const char* pszName;
        std::function<void()> fnSpoil;
    } cases[] = {
        {"help file missing", [this] { ::unlink(Hlp().c_str()); }},
        {"help file a folder", [this] { ::unlink(Hlp().c_str()); m_tree.Dir("help/vorlund.HLP"); }},
        {"topic missing",
         [this] { WriteAll(Hlp(), "<html><body><a name=\"131172\">About</a></body></html>"); }},
        {"contents missing", [this] { ::unlink(m_tree.Path("help/vorlund.cnt").c_str()); }},
        {"contents malformed", [this] { WriteAll(m_tree.Path("help/vorlund.cnt"), ":Title T\n2 A=1\n"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        SetUp();
        c.fnSpoil();
        auto pDlg = Open();
        CBoxSeen box;
        bool bAskedAgain = false;
        UINT nContext = 0;
        OnNextModal([&](QWidget* pModal) {
            auto* pBox = qobject_cast<CHelpMessageBox*>(pModal);
            ASSERT_NE(pBox, nullptr);
            box.bSeen = true;
            box.strTitle = pBox->windowTitle();
            box.strText = pBox->text();
            box.nIcon = pBox->icon();
            box.nButtons = static_cast<int>(pBox->buttons().size());
            nContext = pBox->GetHelpContext();
            // F1 here must not ask again: a second box would say the same.
            // Any box over this one is noted and closed while the guard runs.
            QTimer guard;
            guard.setInterval(5);
            QObject::connect(&guard, &QTimer::timeout, [&bAskedAgain, pBox] {
                QWidget* pModal = QApplication::activeModalWidget();
                if (pModal != nullptr && pModal != pBox) {
                    bAskedAgain = true;
                    pModal->close();
                }
            });
            guard.start();
            QTest::keyClick(pBox, Qt::Key_F1);
            QTest::qWait(30);
            guard.stop();
            EXPECT_EQ(QApplication::activeModalWidget(), pBox);
            pBox->buttons().front()->click();
        });
        QTest::mouseClick(pDlg->GetDlgItem(CVorlundDlg::ID_HELP), Qt::LeftButton);
        EXPECT_TRUE(box.bSeen);
        EXPECT_EQ(box.strText, "Failed to launch help.");
        EXPECT_EQ(box.strTitle, "vorlund");
        EXPECT_EQ(box.nIcon, QMessageBox::Warning);
        EXPECT_EQ(box.nButtons, 1);
        EXPECT_EQ(nContext, 0x3F107u);
        EXPECT_FALSE(bAskedAgain);
        EXPECT_EQ(m_help.GetViewer(), nullptr);
    }
}

// The box the main dialog shows when the settings file cannot be saved. The
// error is made here: the save fails this way when the file's mode cannot be
// changed, which no file a test can make refuses the superuser.
TEST_F(HelpTest, TheSaveFailureBoxOpensItsOwnTopicOnF1)
{
    auto pDlg = Open();
    QString strText;
    QMessageBox::Icon nIcon = QMessageBox::NoIcon;
    UINT nContext = 0;
    UINT nTopicFromBox = 0;
    bool bBoxStayed = false;
    OnNextModal([&](QWidget* pModal) {
        auto* pBox = qobject_cast<CHelpMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr);
        strText = pBox->text();
        nIcon = pBox->icon();
        nContext = pBox->GetHelpContext();
        QTest::keyClick(pBox, Qt::Key_F1);
        nTopicFromBox = m_help.GetCurrentTopic();
        bBoxStayed = pBox->isVisible();
        pBox->buttons().front()->click();
    });
    CHelpMessageBox::ShowFileError(CFileException(CFileException::accessDenied, EPERM), &m_help, pDlg.get());
    EXPECT_EQ(strText, "Access to an unnamed file was denied.");
    EXPECT_EQ(nIcon, QMessageBox::Critical);
    EXPECT_EQ(nContext, 0x30000u + 1205u);
    EXPECT_EQ(nTopicFromBox, 0x30000u + 1205u);
    EXPECT_TRUE(bBoxStayed);
    ExpectTopicShown(0x30000 + 1205);
}

TEST_F(HelpTest, EveryFileErrorTextHasATopic)
{
    for (int nCause = 0; const FileErrorTexts* pTexts = FindFileErrorTexts(nCause); ++nCause) {
        SCOPED_TRACE(nCause);
        EXPECT_TRUE(m_help.WinHelp(Hlp(), CHelpService::HELP_CONTEXT, 0x30000 + pTexts->nMessageId));
        ExpectTopicShown(0x30000 + pTexts->nMessageId);
    }
}

// --- The help window on a small help file of its own.

class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString strFiller;
        for (int i = 0; i < 80; ++i)
            strFiller += QStringLiteral("<p>Line %1.</p>").arg(i);
        const QString strHtml = QStringLiteral("<html><body><h1><a name=\"1\">One</a></h1>"
                                               "<p><a href=\"#2\">to two</a> <a href=\"https://x.invalid/p\">away</a></p>")
                              + strFiller + QStringLiteral("<h2><a name=\"2\">Two</a></h2>") + strFiller
                              + QStringLiteral("<h2><a name=\"3\">Three</a></h2>") + strFiller
                              + QStringLiteral("</body></html>");
        WriteAll(m_tree.Path("a/h.HLP"), strHtml.toStdString());
        WriteAll(m_tree.Path("a/h.cnt"), ":Title Small Help\n1 One=1\n2 Two=2\n1 Three=3\n");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_recorder, "Open");
    }
    void TearDown() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    // Clicks the link whose text is strText.
    static void ClickLink(QTextBrowser& browser, const QString& strText)
    {
        QTextCursor cursor = browser.document()->find(strText);
        ASSERT_FALSE(cursor.isNull());
        cursor.setPosition(cursor.selectionStart() + 1);
        QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, browser.cursorRect(cursor).center());
    }

    std::string File() const { return m_tree.Path("a/h.HLP"); }

    CTempTree m_tree;
    CUrlRecorder m_recorder;
};

TEST_F(HelpViewerTest, ShowsTheContentsAsATreeAndReadsAFileOnce)
{
    CHelpViewer viewer;
    ASSERT_TRUE(viewer.ShowTopic(File(), 3));
    EXPECT_EQ(viewer.windowTitle(), "Small Help");
    QTreeWidget* pTree = viewer.GetContentsTree();
    ASSERT_EQ(pTree->topLevelItemCount(), 2);
    EXPECT_EQ(pTree->topLevelItem(0)->text(0), "One");
    ASSERT_EQ(pTree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(pTree->topLevelItem(0)->child(0)->text(0), "Two");
    EXPECT_EQ(pTree->topLevelItem(1)->text(0), "Three");
    EXPECT_EQ(pTree->currentItem(), pTree->topLevelItem(1));
    EXPECT_TRUE(IsAnchorInView(*viewer.GetBrowser(), 3));
    EXPECT_FALSE(IsAnchorInView(*viewer.GetBrowser(), 1));

    ASSERT_TRUE(viewer.ShowTopic(File(), 2));
    EXPECT_TRUE(IsAnchorInView(*viewer.GetBrowser(), 2));
    EXPECT_EQ(viewer.GetLoadCount(), 1);

    // No such topic: refused, and what is shown stays.
    EXPECT_FALSE(viewer.ShowTopic(File(), 4));
    EXPECT_EQ(viewer.GetCurrentTopic(), 2u);
    EXPECT_TRUE(IsAnchorInView(*viewer.GetBrowser(), 2));

    // Another file is read; the same file again is not.
    WriteAll(m_tree.Path("b/h.HLP"), "<html><body><a name=\"7\">Seven</a></body></html>");
    WriteAll(m_tree.Path("b/h.cnt"), ":Title Other\n1 Seven=7\n");
    ASSERT_TRUE(viewer.ShowTopic(m_tree.Path("b/h.HLP"), 7));
    EXPECT_EQ(viewer.windowTitle(), "Other");
    EXPECT_EQ(viewer.GetContentsTree()->topLevelItemCount(), 1);
    EXPECT_EQ(viewer.GetLoadCount(), 2);
}

TEST_F(HelpViewerTest, EntriesAndLinksScrollInsideAndWebLinksGoToTheDesktop)
{
    CHelpViewer viewer;
    ASSERT_TRUE(viewer.ShowTopic(File(), 1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    QTextBrowser& browser = *viewer.GetBrowser();

    ClickLink(browser, QStringLiteral("to two"));
    EXPECT_TRUE(IsAnchorInView(browser, 2));
    EXPECT_FALSE(IsAnchorInView(browser, 1));

    QTreeWidget* pTree = viewer.GetContentsTree();
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, pTree->visualItemRect(pTree->topLevelItem(1)).center());
    EXPECT_TRUE(IsAnchorInView(browser, 3));
    QTest::mouseClick(pTree->viewport(), Qt::LeftButton, {}, pTree->visualItemRect(pTree->topLevelItem(0)).center());
    EXPECT_TRUE(IsAnchorInView(browser, 1));

    ClickLink(browser, QStringLiteral("away"));
    ASSERT_EQ(m_recorder.m_urls.size(), 1u);
    EXPECT_EQ(m_recorder.m_urls[0], QUrl(QStringLiteral("https://x.invalid/p")));
    // The page went to the desktop: the help file is still what is shown.
    EXPECT_TRUE(IsAnchorInView(browser, 1));
    EXPECT_FALSE(BlockOfAnchor(*browser.document(), QStringLiteral("2")).text().isEmpty());
}

} // namespace

#include "HelpTest.moc"
