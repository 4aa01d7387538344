// F1 in every window the program opens, and the wait cursor while help starts.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "dialogs/CAboutDlg.h"
#include "dialogs/CFolderPicker.h"
#include "dialogs/CHelpService.h"
#include "dialogs/CHelpViewer.h"
#include "dialogs/CVorlundDlg.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

using dialog_test::OnNextModal;

namespace {

// The topics F1 must reach: the main window's for the picker, the purge box, the settings warning
// and the context menu, and the About box's own.
constexpr UINT kMainTopic = 131174;
constexpr UINT kAboutTopic = 131172;

// The cursor the program showed (none: no override) when a window of a kind
// was shown.
class CCursorAtShow final : public QObject {
public:
    // The filter watches every object of the application for as long as this object lives, so a
    // block scope bounds what it records.
    explicit CCursorAtShow(std::function<bool(QObject*)> fnIsWatched) : m_fnIsWatched(std::move(fnIsWatched))
    {
        QApplication::instance()->installEventFilter(this);
    }

    // One entry per Show event of a watched object, in order; nullopt means no override cursor was
    // set then, which a test can tell apart from any shape.
    std::vector<std::optional<Qt::CursorShape>> m_shapes;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // A watched window shown twice records twice, which is why the tests assert exactly one
        // entry.
        if (pEvent->type() == QEvent::Show && m_fnIsWatched(pWatched)) {
            const QCursor* pCursor = QGuiApplication::overrideCursor();
            m_shapes.push_back(pCursor != nullptr ? std::optional(pCursor->shape()) : std::nullopt);
        }
        // FALSE lets every event go on to its target: the filter only looks.
        return false;
    }

private:
    std::function<bool(QObject*)> m_fnIsWatched;
};

class HelpKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copies of the help files, so a test can delete the help file without touching the
        // resources.
        WriteAll(m_tree.Path("help/vorlund.HLP"), ReadAll(VORLUND_RES_DIR "/vorlund.HLP"));
        WriteAll(m_tree.Path("help/vorlund.cnt"), ReadAll(VORLUND_RES_DIR "/vorlund.cnt"));
        // Gives the "cad" folder a file, so the purge case has an existing folder to list.
        m_tree.File("cad/part.prt.1");
    }

    std::unique_ptr<CVorlundDlg> Open()
    {
        auto pDlg = std::make_unique<CVorlundDlg>("", m_tree.Path("config/vorlund.INI"));
        // Set before show(), since the settings warning can come up as the window opens and its F1
        // must reach m_help.
        pDlg->SetHelpService(&m_help);
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    // Clicks the first contents entry through the window system, where a
    // window blocked by a modal one loses its input; TRUE when the help
    // window took the click and moved to that entry.
    bool HelpTakesAClick() const
    {
        CHelpViewer* pViewer = m_help.GetViewer();
        QTreeWidget* pTree = pViewer->GetContentsTree();
        QTreeWidgetItem* pFirst = pTree->topLevelItem(0);
        const QRect rc = pTree->visualItemRect(pFirst);
        // Sent to the window handle rather than the widget, because only that path drops input to
        // a window a modal one blocks; the point is mapped into the viewer's own coordinates.
        QTest::mouseClick(pViewer->windowHandle(), Qt::LeftButton, {}, pTree->viewport()->mapTo(pViewer, rc.center()));
        // The current item becomes the first entry only if the click got through.
        return pTree->currentItem() == pFirst;
    }

    CTempTree m_tree;
    // Declared after m_tree, so the tree exists when the service takes its path; members are built
    // in declaration order.
    CHelpService m_help{m_tree.Path("help/vorlund.HLP")};
};

TEST_F(HelpKeyTest, F1InEveryWindowTheProgramOpensOpensItsTopicOrTheMainWindows)
{
    const struct {
        const char* pszName;
        std::function<void(CVorlundDlg&)> fnOpen;
        UINT nTopic;
    } cases[] = {
        {"folder picker", [](CVorlundDlg& dlg) { dlg.OnAdd(); }, kMainTopic},
        {"purge result box",
         [this](CVorlundDlg& dlg) {
             // A listed folder makes OnOK run a purge and show its result box.
             dlg.GetLocations().AddLocation(m_tree.Path("cad"), 0);
             dlg.OnOK();
         },
         kMainTopic},
        {"About box", [](CVorlundDlg& dlg) { dlg.OnSysCommand(CVorlundDlg::IDM_ABOUTBOX); }, kAboutTopic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pDlg = Open();
        bool bSeen = false;
        bool bCtrlAskedNothing = false;
        UINT nTopic = 0;
        bool bWindowStayed = false;
        bool bHelpTookAClick = false;
        // Registered before fnOpen, which blocks in the modal's exec(); the callback runs from
        // that loop.
        OnNextModal([&](QWidget* pModal) {
            bSeen = true;
            // The key goes to the window's own focus, where the user's lands
            // once it is active.
            QWidget* pTarget = pModal->focusWidget() != nullptr ? pModal->focusWidget() : pModal;
            // Ctrl+F1 comes first and must start no help, seen as the viewer still being absent.
            QTest::keyClick(pTarget, Qt::Key_F1, Qt::ControlModifier);
            bCtrlAskedNothing = m_help.GetViewer() == nullptr;
            QTest::keyClick(pTarget, Qt::Key_F1);
            nTopic = m_help.GetCurrentTopic();
            // F1 must leave the window up and still the active modal one.
            bWindowStayed = pModal->isVisible() && QApplication::activeModalWidget() == pModal;
            // Short-circuits when no viewer exists, so HelpTakesAClick never gets a null viewer.
            bHelpTookAClick = m_help.GetViewer() != nullptr && HelpTakesAClick();
            pModal->close();
        });
        c.fnOpen(*pDlg);
        EXPECT_TRUE(bSeen);
        EXPECT_TRUE(bCtrlAskedNothing);
        EXPECT_EQ(nTopic, c.nTopic);
        EXPECT_TRUE(bWindowStayed);
        EXPECT_TRUE(bHelpTookAClick);
        // Quitting help between cases means each case starts without a viewer, which the Ctrl+F1
        // check needs.
        m_help.WinHelp(m_help.GetHelpFilePath(), CHelpService::HELP_QUIT, 0);
    }
}

// The warning that the settings file cannot be read comes up by itself as
// the window opens.
TEST_F(HelpKeyTest, F1InTheSettingsWarningOpensTheMainWindowTopic)
{
    // A folder where the settings file belongs makes it unreadable and brings up the warning.
    m_tree.Dir("config/vorlund.INI");
    bool bBox = false;
    UINT nTopic = 0;
    OnNextModal([&](QWidget* pModal) {
        bBox = qobject_cast<QMessageBox*>(pModal) != nullptr;
        QTest::keyClick(pModal->focusWidget() != nullptr ? pModal->focusWidget() : pModal, Qt::Key_F1);
        nTopic = m_help.GetCurrentTopic();
        pModal->close();
    });
    auto pDlg = Open();
    // The warning comes up from the event loop after the window opens, so the test waits until F1
    // in it has set a topic.
    EXPECT_TRUE(QTest::qWaitFor([&] { return nTopic != 0; }));
    EXPECT_TRUE(bBox);
    EXPECT_EQ(nTopic, kMainTopic);
}

TEST_F(HelpKeyTest, F1InTheContextMenuClosesItAndOpensTheMainWindowTopic)
{
    auto pDlg = Open();
    QPointer<QMenu> pMenu = pDlg->CreateContextMenu();
    pMenu->popup(pDlg->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pMenu));
    QTest::keyClick(pMenu, Qt::Key_F1);
    EXPECT_EQ(m_help.GetCurrentTopic(), kMainTopic);
    // The QPointer goes null if the menu deletes itself as it closes; either way it counts as
    // closed.
    EXPECT_TRUE(pMenu.isNull() || !pMenu->isVisible());
}

TEST_F(HelpKeyTest, TheWaitCursorShowsWhileHelpStartsAndGoesAfter)
{
    auto pDlg = Open();
    {
        // This watcher ends with the block, so the failure case below is recorded only by the
        // second watcher.
        CCursorAtShow atShow([](QObject* pWatched) { return qobject_cast<CHelpViewer*>(pWatched) != nullptr; });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        ASSERT_EQ(atShow.m_shapes.size(), 1u);
        EXPECT_EQ(atShow.m_shapes[0], Qt::WaitCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    m_help.WinHelp(m_help.GetHelpFilePath(), CHelpService::HELP_QUIT, 0);

    // Help that fails says so under the normal cursor.
    ::unlink(m_help.GetHelpFilePath().c_str());
    CCursorAtShow atShow([](QObject* pWatched) { return qobject_cast<QMessageBox*>(pWatched) != nullptr; });
    OnNextModal([](QWidget* pModal) { pModal->close(); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_EQ(atShow.m_shapes.size(), 1u);
    EXPECT_EQ(atShow.m_shapes[0], std::nullopt);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
