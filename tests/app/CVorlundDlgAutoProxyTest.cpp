// The proxy's link to the application and its main dialog, and what the last
// unlock does to the dialog's run. No bus: the proxy is made directly.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CVorlundApp.h"
#include "app/CVorlundDlgAutoProxy.h"
#include "app/RunMainDialog.h"
#include "platform/CStopSignals.h"
#include "dialogs/CVorlundDlg.h"
#include "tests/app/CNoBusApp.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

namespace {

void ClickClose(CVorlundDlg& dlg)
{
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.GetDlgItem(2)), Qt::LeftButton);
}

} // namespace

TEST(CVorlundDlgAutoProxyTest, LinksAndUnlinksTheDialogAndTheLock)
{
    CNoBusApp app("/opt/vorlund/vorlund", {}, [](CVorlundApp&) {});
    auto pDlg = std::make_unique<CVorlundDlg>("", "");
    app.SetMainWnd(pDlg.get());

    auto pProxy = std::make_unique<CVorlundDlgAutoProxy>(app);
    EXPECT_EQ(app.GetLockCount(), 1);
    EXPECT_EQ(pProxy->m_pDialog, pDlg.get());
    EXPECT_TRUE(pDlg->IsHeld());
    pProxy.reset();
    EXPECT_EQ(app.GetLockCount(), 0);
    EXPECT_FALSE(pDlg->IsHeld());

    // The dialog going first cuts the link; the proxy then only unlocks.
    pProxy = std::make_unique<CVorlundDlgAutoProxy>(app);
    app.SetMainWnd(nullptr);
    pDlg.reset();
    EXPECT_EQ(pProxy->m_pDialog, nullptr);
    pProxy.reset();
    EXPECT_EQ(app.GetLockCount(), 0);

    // No main window: a lock and nothing linked.
    pProxy = std::make_unique<CVorlundDlgAutoProxy>(app);
    EXPECT_EQ(pProxy->m_pDialog, nullptr);
    EXPECT_EQ(app.GetLockCount(), 1);
    pProxy.reset();
    EXPECT_EQ(app.GetLockCount(), 0);
    // An unlock too many is ignored.
    app.Unlock();
    EXPECT_EQ(app.GetLockCount(), 0);
}

// The last client letting go ends an automated start's run at once, unsaved,
// unless a modal box is up over the window; a user start is never ended.
// Whatever is left running, the user closes with Close, which then saves.
TEST(CVorlundDlgAutoProxyTest, TheLastUnlockEndsOnlyAnAutomatedRunThatTakesInput)
{
    const struct {
        const char* pszWhat;
        std::vector<std::string> args;
        BOOL bBoxUp;
        BOOL bEndedByUnlock;
    } cases[] = {
        {"embedding", {"-Embedding"}, false, true},
        {"automation", {"-Automation"}, false, true},
        {"embedding, box up", {"-Embedding"}, true, false},
        {"user", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const CTempTree tree;
        tree.File("vorlund.HLP");
        tree.File("vorlund.cnt");
        const std::string strIni = tree.Path("settings.ini");
        BOOL bRan = false, bVisibleAfterUnlock = true, bUserControl = false, bSavedBeforeClose = false;
        int nLocksWhileHeld = 0;

        int nExit = -1;
        CNoBusApp app(tree.Path("vorlund"), c.args, [&](CVorlundApp& running) {
            bRan = true;
            QTimer::singleShot(0, [&] {
                CVorlundDlg& dlg = *running.GetMainWnd();
                auto pProxy = std::make_unique<CVorlundDlgAutoProxy>(running);
                nLocksWhileHeld = running.GetLockCount();
                if (c.bBoxUp) {
                    QMessageBox box(QMessageBox::Information, "t", "box", QMessageBox::Ok, &dlg);
                    QTimer::singleShot(0, &box, [&] {
                        pProxy.reset();
                        bVisibleAfterUnlock = dlg.isVisible();
                        box.accept();
                    });
                    box.exec();
                } else {
                    pProxy.reset();
                    bVisibleAfterUnlock = dlg.isVisible();
                }
                bUserControl = running.IsUserControl();
                bSavedBeforeClose = tree.Exists("settings.ini");
                if (dlg.isVisible())
                    ClickClose(dlg);
            });
            CStopSignals stopSignals(true);
            nExit = RunMainDialog(running, strIni, stopSignals);
        });
        app.InitInstance();
        EXPECT_EQ(nExit, 0);

        EXPECT_TRUE(bRan);
        EXPECT_EQ(nLocksWhileHeld, 1);
        EXPECT_EQ(app.GetLockCount(), 0);
        EXPECT_TRUE(bUserControl);
        EXPECT_FALSE(bSavedBeforeClose);
        EXPECT_EQ(bVisibleAfterUnlock, !c.bEndedByUnlock);
        // Close saves; the unlock never does.
        EXPECT_EQ(tree.Exists("settings.ini"), !c.bEndedByUnlock);
    }
}

// While a client holds the window, "&Close", Esc and the close box each save
// the list and only hide the window: the program's loop runs on until the
// client lets go, and that ends it without saving again.
TEST(CVorlundDlgAutoProxyTest, AHeldWindowHidesAndSavesAndRunsOnUntilTheRelease)
{
    const struct {
        const char* pszWay;
        std::function<void(CVorlundDlg&)> fnClose;
    } ways[] = {
        {"Close button", [](CVorlundDlg& dlg) { ClickClose(dlg); }},
        {"Esc", [](CVorlundDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
        {"close box", [](CVorlundDlg& dlg) { dlg.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.pszWay);
        const CTempTree tree;
        tree.File("vorlund.HLP");
        tree.File("vorlund.cnt");
        tree.Dir("kept");
        const std::string strIni = tree.Path("settings.ini");
        const std::string strSaved = "[Locations]\nPath0=" + tree.Path("kept") + "\nSubFolders0=0\nCount=1\n";
        BOOL bInLoop = false, bHidden = false, bRanOnAfterClose = false, bGoneAfterRelease = false;
        std::string strSavedByClose;
        std::unique_ptr<CVorlundDlgAutoProxy> pProxy;
        int nExit = -1;

        CNoBusApp app(tree.Path("vorlund"), {"-Embedding"}, [&](CVorlundApp& running) {
            QTimer::singleShot(0, [&] {
                CVorlundDlg& dlg = *running.GetMainWnd();
                pProxy = std::make_unique<CVorlundDlgAutoProxy>(running);
                dlg.OnDropFiles({tree.Path("kept")});
                way.fnClose(dlg);
                bHidden = !dlg.isVisible();
                strSavedByClose = ReadAll(strIni);
                // Runs only if the program's loop is still there.
                QTimer::singleShot(0, &dlg, [&] {
                    bRanOnAfterClose = bInLoop;
                    std::filesystem::remove(strIni);
                    pProxy.reset();
                });
            });
            bInLoop = true;
            CStopSignals stopSignals(true);
            nExit = RunMainDialog(running, strIni, stopSignals);
            bInLoop = false;
            bGoneAfterRelease = !tree.Exists("settings.ini");
        });
        app.InitInstance();
        pProxy.reset();

        EXPECT_TRUE(bHidden);
        EXPECT_EQ(strSavedByClose, strSaved);
        EXPECT_TRUE(bRanOnAfterClose);
        EXPECT_TRUE(bGoneAfterRelease);
        EXPECT_EQ(nExit, 0);
        EXPECT_EQ(app.GetLockCount(), 0);
    }
}
