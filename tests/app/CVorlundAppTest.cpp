// The application object's start: switches, the help file check that may
// refuse it, the run of the main dialog, and the real message box.
#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/CVorlundApp.h"
#include "dialogs/CVorlundDlg.h"
#include "tests/support/CTempTree.h"

namespace {

const std::string HELP_MISSING = "Help file not available";
const std::string CONTENTS_MISSING = "Help contents file not available";
const std::string INCOMPLETE = "Incomplete installation";

// Records the messages instead of showing them, every run of the main
// dialog with the command line it would have been built with, and the
// registration steps in the order they came, instead of doing them.
class CRecordingApp final : public CVorlundApp {
public:
    CRecordingApp(const std::string& strExePath, std::vector<std::string> args, BOOL bBusUp = true)
        : CVorlundApp(strExePath, std::move(args),
                      [this](CVorlundApp& app) {
                          EXPECT_EQ(&app, this);
                          m_runCmdLines.push_back(app.GetCommandLine());
                          m_steps.push_back("run");
                      }),
          m_bBusUp(bBusUp)
    {
    }

    std::vector<std::string> m_messages;
    std::vector<std::string> m_runCmdLines;
    std::vector<std::string> m_steps;

protected:
    void ShowStartupMessage(const std::string& strText) override
    {
        m_messages.push_back(strText);
        m_steps.push_back("message");
    }
    BOOL RegisterFactoryRunning() override
    {
        m_steps.push_back("factory");
        return m_bBusUp;
    }
    void UpdateRegistration() override { m_steps.push_back("service file"); }

private:
    BOOL m_bBusUp;
};

// The default message box without a bus or the user's service file.
class CBoxApp final : public CVorlundApp {
public:
    using CVorlundApp::CVorlundApp;

protected:
    BOOL RegisterFactoryRunning() override { return true; }
    void UpdateRegistration() override {}
};

enum class EEntry { Missing, File, Folder };

void Make(const CTempTree& tree, const std::string& strName, EEntry nEntry)
{
    if (nEntry == EEntry::File)
        tree.File(strName);
    else if (nEntry == EEntry::Folder)
        tree.Dir(strName);
}

} // namespace

TEST(CVorlundAppTest, PathsComeFromTheExecutablesPath)
{
    const struct {
        std::string strExePath, strTitle, strHelp, strContents;
    } cases[] = {
        {"/opt/vorlund/vorlund", "vorlund", "/opt/vorlund/vorlund.HLP", "/opt/vorlund/vorlund.cnt"},
        {"/opt/vorlund/vorlund.bin", "vorlund.bin", "/opt/vorlund/vorlund.HLP", "/opt/vorlund/vorlund.cnt"},
        // Only the base name's last extension is replaced.
        {"/opt/v/vorlund.tar.x", "vorlund.tar.x", "/opt/v/vorlund.tar.HLP", "/opt/v/vorlund.tar.cnt"},
        // A dot in a folder name is no extension.
        {"/opt/vorlund-1.2/vorlund", "vorlund", "/opt/vorlund-1.2/vorlund.HLP", "/opt/vorlund-1.2/vorlund.cnt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strExePath);
        const CRecordingApp app(c.strExePath, {});
        EXPECT_EQ(app.GetAppTitle(), c.strTitle);
        EXPECT_EQ(app.GetHelpFilePath(), c.strHelp);
        EXPECT_EQ(app.GetHelpContentsPath(), c.strContents);
    }
}

// Each missing help file is named, in order, before the start is refused;
// the main dialog runs only when nothing is missing.
TEST(CVorlundAppTest, MissingHelpFilesRefuseTheStart)
{
    const struct {
        const char* pszWhat;
        EEntry nHelp, nContents;
        std::vector<std::string> messages;
    } cases[] = {
        {"both missing", EEntry::Missing, EEntry::Missing, {HELP_MISSING, CONTENTS_MISSING, INCOMPLETE}},
        {"contents missing", EEntry::File, EEntry::Missing, {CONTENTS_MISSING, INCOMPLETE}},
        {"help missing", EEntry::Missing, EEntry::File, {HELP_MISSING, INCOMPLETE}},
        {"folder as help file", EEntry::Folder, EEntry::File, {}},
        {"both present", EEntry::File, EEntry::File, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const CTempTree tree;
        Make(tree, "vorlund.HLP", c.nHelp);
        Make(tree, "vorlund.cnt", c.nContents);
        CRecordingApp app(tree.Path("vorlund"), {"/tmp/x"});

        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.m_messages, c.messages);
        if (c.messages.empty())
            EXPECT_EQ(app.m_runCmdLines, std::vector<std::string>{"/tmp/x"});
        else
            EXPECT_TRUE(app.m_runCmdLines.empty());
    }
}

TEST(CVorlundAppTest, StartSwitchesAreRecordedAndTakenOut)
{
    const struct {
        std::vector<std::string> args;
        std::string strCmdLine;
        BOOL bEmbedded, bAutomated;
    } cases[] = {
        {{}, "", false, false},
        {{"-Automation"}, "", false, true},
        {{"-Automation", "/tmp/x"}, "/tmp/x", false, true},
        {{"/tmp/x", "-Embedding"}, "/tmp/x", true, false},
        // Embedding is looked for first, wherever it stands; Automation is
        // then not looked for at all and stays in the text.
        {{"-Embedding", "-Automation"}, "-Automation", true, false},
        {{"-Automation", "-Embedding"}, "-Automation", true, false},
        {{"-embedding"}, "-embedding", false, false},
        {{"/Embedding", "/home/ann/My Files"}, "/Embedding /home/ann/My Files", false, false},
        // A switch's name inside a folder is the folder's: a user start
        // with the folder exactly as given.
        {{"/data/proj-Automation"}, "/data/proj-Automation", false, false},
        {{"/data/x-Embedding"}, "/data/x-Embedding", false, false},
        {{"-Automation", "/data/proj-Automation"}, "/data/proj-Automation", false, true},
        {{"/data/My -Embedding Files"}, "/data/My -Embedding Files", false, false},
    };
    const CTempTree tree;
    tree.File("vorlund.HLP");
    tree.File("vorlund.cnt");
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.strCmdLine + "'");
        CRecordingApp app(tree.Path("vorlund"), c.args);

        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.m_runCmdLines, std::vector<std::string>{c.strCmdLine});
        EXPECT_EQ(app.GetCommandLine(), c.strCmdLine);
        EXPECT_EQ(app.IsEmbedded(), c.bEmbedded);
        EXPECT_EQ(app.IsAutomated(), c.bAutomated);
        EXPECT_EQ(app.IsUserStart(), !c.bEmbedded && !c.bAutomated);
        EXPECT_EQ(app.IsUserControl(), app.IsUserStart());
        EXPECT_TRUE(app.m_messages.empty());
    }
}

// A start by the bus serves its clients before anything can show a box, and
// one by the user only writes the service file; an automated start without
// the bus goes on as if it had one, without a word.
TEST(CVorlundAppTest, RegistrationComesBeforeTheHelpCheck)
{
    const struct {
        const char* pszWhat;
        std::vector<std::string> args;
        BOOL bBusUp, bHelpFiles;
        std::vector<std::string> steps;
    } cases[] = {
        {"user", {}, true, true, {"service file", "run"}},
        {"user, no bus", {}, false, true, {"service file", "run"}},
        {"user, no help", {}, true, false, {"service file", "message", "message", "message"}},
        {"embedding", {"-Embedding"}, true, true, {"factory", "run"}},
        {"automation", {"-Automation"}, true, true, {"factory", "run"}},
        {"embedding, no help", {"-Embedding"}, true, false, {"factory", "message", "message", "message"}},
        // Not served on the bus, an automated start goes on unannounced.
        {"embedding, no bus", {"-Embedding"}, false, true, {"factory", "run"}},
        {"automation, no bus", {"-Automation"}, false, true, {"factory", "run"}},
        {"automation, no bus, no help", {"-Automation"}, false, false, {"factory", "message", "message", "message"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const CTempTree tree;
        if (c.bHelpFiles) {
            tree.File("vorlund.HLP");
            tree.File("vorlund.cnt");
        }
        CRecordingApp app(tree.Path("vorlund"), c.args, c.bBusUp);
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.m_steps, c.steps);
    }
}

namespace {

// An automated start whose registration meets a bus that is not there.
class CUnservedApp final : public CVorlundApp {
public:
    CUnservedApp(const std::string& strExePath, std::vector<std::string> args, std::string strNoBusPath,
                 std::function<void(CVorlundApp&)> fnRun)
        : CVorlundApp(strExePath, std::move(args), std::move(fnRun)), m_strNoBusPath(std::move(strNoBusPath))
    {
    }
    ~CUnservedApp() override { QDBusConnection::disconnectFromBus(QStringLiteral("no-bus")); }

protected:
    BOOL RegisterFactoryRunning() override
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=") + QString::fromStdString(m_strNoBusPath), QStringLiteral("no-bus"));
        EXPECT_FALSE(bus.isConnected());
        return RegisterFactoryRunningOn(bus);
    }
    void UpdateRegistration() override { ADD_FAILURE() << "an automated start wrote the service file"; }

private:
    std::string m_strNoBusPath;
};

} // namespace

// Without a bus to serve on, an automated start shows its window with the
// folder it was given, and it is the user's from the start: a client's hold
// and release (were one to reach it) ends nothing, only the user closes it.
TEST(CVorlundAppTest, AnAutomatedStartWithoutTheBusRunsUnderTheUsersControl)
{
    for (const char* pszSwitch : {"-Embedding", "-Automation"}) {
        SCOPED_TRACE(pszSwitch);
        const CTempTree tree;
        tree.File("vorlund.HLP");
        tree.File("vorlund.cnt");
        tree.Dir("folder");
        BOOL bRan = false, bUserControl = false, bShown = false, bShownAfterUnlock = false;
        std::size_t nRows = 0;
        CUnservedApp app(tree.Path("vorlund"), {pszSwitch, tree.Path("folder")}, tree.Path("no-bus"),
                         [&](CVorlundApp& running) {
                             bRan = true;
                             bUserControl = running.IsUserControl();
                             CVorlundDlg dlg(running.GetCommandLine(), tree.Path("vorlund.INI"));
                             running.SetMainWnd(&dlg);
                             dlg.show();
                             bShown = dlg.isVisible();
                             nRows = dlg.GetLocations().GetRows().size();
                             running.Lock();
                             running.Unlock();
                             bShownAfterUnlock = dlg.isVisible();
                             running.SetMainWnd(nullptr);
                         });
        EXPECT_FALSE(app.InitInstance());

        EXPECT_TRUE(bRan);
        EXPECT_TRUE(bUserControl);
        EXPECT_TRUE(bShown);
        EXPECT_EQ(nRows, 1u);
        EXPECT_TRUE(bShownAfterUnlock);
        EXPECT_FALSE(app.IsUserStart());
        EXPECT_TRUE(app.IsUserControl());
    }
}

// The default message box, as the user would meet it: a start without help
// files shows three in turn, each closed here with its OK button.
TEST(CVorlundAppTest, StartupMessagesAreModalWarningBoxes)
{
    struct CSeenBox {
        QString strTitle, strText;
        QMessageBox::Icon nIcon;
        Qt::TextFormat nTextFormat;
        bool bParentless;
        qsizetype nButtons;
        bool bOkButton;
    };
    std::vector<CSeenBox> seen;

    // Looks for a modal box every few milliseconds while the start runs. A
    // modal widget that is no message box, or a box still up after its OK
    // was clicked, is closed by force so the test fails instead of hanging.
    // The timers belong to context, so none outlives the test.
    QObject context;
    std::function<void()> fnPoll = [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            QAbstractButton* pOk = pBox->button(QMessageBox::Ok);
            seen.push_back({pBox->windowTitle(), pBox->text(), pBox->icon(), pBox->textFormat(),
                            pBox->parentWidget() == nullptr, pBox->buttons().size(), pOk != nullptr});
            if (pOk)
                QTest::mouseClick(pOk, Qt::LeftButton);
            if (pBox->isVisible()) {
                ADD_FAILURE() << "message box not closed by its OK button";
                pBox->done(0);
            }
        } else if (pModal) {
            ADD_FAILURE() << "modal widget that is no message box";
            pModal->close();
        }
        QTimer::singleShot(10, &context, fnPoll);
    };
    QTimer::singleShot(10, &context, fnPoll);

    const CTempTree tree;
    int nRuns = 0;
    CBoxApp app(tree.Path("vorlund"), {}, [&](CVorlundApp&) { ++nRuns; });
    EXPECT_FALSE(app.InitInstance());

    EXPECT_EQ(nRuns, 0);
    const std::vector<std::string> expected = {HELP_MISSING, CONTENTS_MISSING, INCOMPLETE};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(seen[i].strText.toStdString(), expected[i]);
        EXPECT_EQ(seen[i].strTitle, QStringLiteral("vorlund"));
        EXPECT_EQ(seen[i].nIcon, QMessageBox::Warning);
        EXPECT_EQ(seen[i].nTextFormat, Qt::PlainText);
        EXPECT_TRUE(seen[i].bParentless);
        EXPECT_EQ(seen[i].nButtons, 1);
        EXPECT_TRUE(seen[i].bOkButton);
    }
}
