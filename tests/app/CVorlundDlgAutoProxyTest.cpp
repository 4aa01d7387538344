// The proxy's link to the application and its main dialog, and what the last
// unlock does to the dialog's run. No bus: the proxy is made directly.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CVorlundApp.h"
#include "app/CVorlundDlgAutoProxy.h"
#include "dialogs/CVorlundDlg.h"
#include "tests/support/CTempTree.h"

namespace {

// Starts without the bus and leaves the user's service file alone.
class CNoBusApp final : public CVorlundApp {
public:
    using CVorlundApp::CVorlundApp;

protected:
    BOOL RegisterFactoryRunning() override { return true; }
    void UpdateRegistration() override {}
};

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
    EXPECT_EQ(pDlg->m_pAutoProxy, pProxy.get());
    pProxy.reset();
    EXPECT_EQ(app.GetLockCount(), 0);
    EXPECT_EQ(pDlg->m_pAutoProxy, nullptr);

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

        CNoBusApp app(tree.Path("vorlund"), c.args, [&](CVorlundApp& running) {
            bRan = true;
            CVorlundDlg dlg(tree.Root(), strIni);
            running.SetMainWnd(&dlg);
            QTimer::singleShot(0, &dlg, [&] {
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
            dlg.DoModal();
            running.SetMainWnd(nullptr);
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
        });
        app.InitInstance();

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
