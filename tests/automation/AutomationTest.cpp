// Automation clients against the real program on a private session bus:
// creating and releasing the proxy, single use, clients that leave, start by
// activation and user starts, all without a display. Two cases run the
// program's side in this process, where the dialog can be pressed. What
// must be seen on a display is in tests/process.
#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/CAutomationServer.h"
#include "app/CVorlundApp.h"
#include "app/RunMainDialog.h"
#include "platform/CStopSignals.h"
#include "app/ServiceFile.h"
#include "dialogs/CVorlundDlg.h"
#include "tests/support/CTempTree.h"

// Failures show the text, not its code units.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& strText, std::ostream* pStream)
{
    *pStream << '"' << strText.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

namespace fs = std::filesystem;

const QString kName = QString::fromLatin1(kAutomationServiceName);
const QString kFactoryPath = QString::fromLatin1(CAutomationServer::kFactoryPath);
const QString kProxyPath = QString::fromLatin1(CAutomationServer::kProxyPath);
constexpr int kTimeoutMs = 15000;

std::string ReadAll(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

BOOL HasOwner(const QString& strName)
{
    const QDBusReply<bool> reply = QDBusConnection::sessionBus().interface()->isServiceRegistered(strName);
    return reply.isValid() && reply.value();
}

// Waits, with the event loop running, until fnDone holds.
BOOL WaitFor(const std::function<bool()>& fnDone, int nTimeoutMs = kTimeoutMs)
{
    QDeadlineTimer deadline(nTimeoutMs);
    while (!fnDone()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

QDBusMessage Call(const QDBusConnection& connection, const QString& strDest, const QString& strPath,
                  const QString& strInterface, const QString& strMember)
{
    // With the event loop running: the other end may be this very process.
    return connection.call(QDBusMessage::createMethodCall(strDest, strPath, strInterface, strMember),
                           QDBus::BlockWithGui, kTimeoutMs);
}

QDBusMessage CreateInstance(const QDBusConnection& connection, const QString& strDest)
{
    return Call(connection, strDest, kFactoryPath, QString::fromLatin1(CAutomationServer::kFactoryInterface),
                QStringLiteral("CreateInstance"));
}

QDBusMessage Release(const QDBusConnection& connection, const QString& strDest)
{
    return Call(connection, strDest, kProxyPath, QString::fromLatin1(CAutomationServer::kObjectInterface),
                QStringLiteral("Release"));
}

QString ProxyPathOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return QStringLiteral("no path: ") + reply.errorName() + QStringLiteral(" ") + reply.errorMessage();
    return qvariant_cast<QDBusObjectPath>(reply.arguments().front()).path();
}

// The program under test, with its configuration and data in a folder of
// the test's own.
class CProgram final {
public:
    CProgram(const CTempTree& tree, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(tree.Path("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(tree.Path("data")));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(VORLUND_PROGRAM), args);
        m_process.waitForStarted(kTimeoutMs);
    }
    ~CProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    QProcess& Process() { return m_process; }
    BOOL WaitForExit() { return WaitFor([this] { return m_process.state() == QProcess::NotRunning; }); }
    BOOL IsRunning() const { return m_process.state() != QProcess::NotRunning; }
    QProcess::ExitStatus GetExitStatus() const { return m_process.exitStatus(); }
    int GetExitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
};

// A started automation instance and its unique name on the bus.
struct CInstance {
    std::unique_ptr<CProgram> pProgram;
    QString strUnique;
};

CInstance StartEmbedded(const CTempTree& tree)
{
    CInstance instance;
    instance.pProgram = std::make_unique<CProgram>(tree, QStringList{QStringLiteral("-Embedding")});
    if (WaitFor([] { return HasOwner(kName); }))
        instance.strUnique = QDBusConnection::sessionBus().interface()->serviceOwner(kName).value();
    return instance;
}

void ClickClose(CVorlundDlg& dlg)
{
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.GetDlgItem(2)), Qt::LeftButton);
}

} // namespace

class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These tests need a bus, and one that nothing else of ours is on.
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "no session bus: run under dbus-run-session, as CTest does";
        ASSERT_FALSE(HasOwner(kName)) << "the bus already has " << kName.toStdString();
    }

    CTempTree m_tree;
};

TEST_F(AutomationTest, CreateThenReleaseEndsTheProgramUnsaved)
{
    CInstance instance = StartEmbedded(m_tree);
    ASSERT_FALSE(instance.strUnique.isEmpty());
    const QDBusConnection bus = QDBusConnection::sessionBus();

    EXPECT_EQ(ProxyPathOf(CreateInstance(bus, kName)), kProxyPath);
    // Single use: the name is given up for the next client's own process.
    EXPECT_FALSE(HasOwner(kName));
    EXPECT_TRUE(instance.pProgram->IsRunning());

    const QDBusMessage reply = Release(bus, instance.strUnique);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorName().toStdString();
    ASSERT_TRUE(instance.pProgram->WaitForExit());
    EXPECT_EQ(instance.pProgram->GetExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(instance.pProgram->GetExitCode(), 0);
    // Ended for the client, not closed by a user: the list is not saved.
    EXPECT_FALSE(m_tree.Exists("config"));
}

TEST_F(AutomationTest, OnlyTheFirstClientIsServedAndOnlyReleaseIsAnswered)
{
    CInstance instance = StartEmbedded(m_tree);
    ASSERT_FALSE(instance.strUnique.isEmpty());
    const QDBusConnection first = QDBusConnection::sessionBus();
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    ASSERT_TRUE(second.isConnected());

    ASSERT_EQ(ProxyPathOf(CreateInstance(first, instance.strUnique)), kProxyPath);
    EXPECT_EQ(CreateInstance(second, instance.strUnique).errorName(), CAutomationServer::kBusyError);
    // The first client asking again gets the object it holds.
    EXPECT_EQ(ProxyPathOf(CreateInstance(first, instance.strUnique)), kProxyPath);

    const QString strUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
    const struct {
        const char *pszInterface, *pszMember;
    } unknown[] = {
        {CAutomationServer::kApplicationInterface, "Quit"},
        {CAutomationServer::kApplicationInterface, "Release"},
        {CAutomationServer::kObjectInterface, "AddRef"},
        {CAutomationServer::kFactoryInterface, "CreateInstance"},
    };
    for (const auto& call : unknown) {
        SCOPED_TRACE(std::string(call.pszInterface) + "." + call.pszMember);
        EXPECT_EQ(Call(first, instance.strUnique, kProxyPath, QString::fromLatin1(call.pszInterface),
                       QString::fromLatin1(call.pszMember))
                      .errorName(),
                  strUnknownMethod);
    }
    const QDBusMessage introspection = Call(first, instance.strUnique, kProxyPath,
                                            QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                            QStringLiteral("Introspect"));
    ASSERT_EQ(introspection.arguments().size(), 1);
    const QString strXml = introspection.arguments().front().toString();
    EXPECT_TRUE(strXml.contains(QStringLiteral("<interface name=\"Vorlund.Application\"")));
    EXPECT_TRUE(strXml.contains(QStringLiteral("<interface name=\"Vorlund.Object\"><method name=\"Release\"/>")));

    // One object, one release: the second finds nothing there.
    EXPECT_EQ(Release(first, instance.strUnique).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(instance.pProgram->WaitForExit());
    EXPECT_EQ(instance.pProgram->GetExitCode(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

// Another connection on the bus cannot let go of what the first client holds,
// whether it names the interface or not; the holder's own call without the
// interface ends the program as Release() does.
TEST_F(AutomationTest, OnlyTheHolderCanReleaseTheProxy)
{
    CInstance instance = StartEmbedded(m_tree);
    ASSERT_FALSE(instance.strUnique.isEmpty());
    const QDBusConnection holder = QDBusConnection::sessionBus();
    QDBusConnection stranger = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stranger"));
    ASSERT_TRUE(stranger.isConnected());
    ASSERT_EQ(ProxyPathOf(CreateInstance(holder, instance.strUnique)), kProxyPath);

    const QString strBusy = QString::fromLatin1(CAutomationServer::kBusyError);
    for (const QString& strInterface : {QString::fromLatin1(CAutomationServer::kObjectInterface), QString()}) {
        SCOPED_TRACE("interface '" + strInterface.toStdString() + "'");
        EXPECT_EQ(Call(stranger, instance.strUnique, kProxyPath, strInterface, QStringLiteral("Release")).errorName(),
                  strBusy);
        // Still there for its holder, and the program with it.
        const QDBusMessage introspection = Call(holder, instance.strUnique, kProxyPath,
                                                QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                QStringLiteral("Introspect"));
        ASSERT_EQ(introspection.type(), QDBusMessage::ReplyMessage) << introspection.errorName().toStdString();
        EXPECT_TRUE(introspection.arguments().front().toString().contains(QStringLiteral("Vorlund.Object")));
        EXPECT_TRUE(instance.pProgram->IsRunning());
    }
    EXPECT_EQ(ProxyPathOf(CreateInstance(holder, instance.strUnique)), kProxyPath);

    const QDBusMessage reply = Call(holder, instance.strUnique, kProxyPath, QString(), QStringLiteral("Release"));
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorName().toStdString();
    ASSERT_TRUE(instance.pProgram->WaitForExit());
    EXPECT_EQ(instance.pProgram->GetExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(instance.pProgram->GetExitCode(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

TEST_F(AutomationTest, AClientLeavingTheBusReleasesWhatItCreated)
{
    CInstance instance = StartEmbedded(m_tree);
    ASSERT_FALSE(instance.strUnique.isEmpty());

    // Another process creates the object and leaves without releasing it.
    QProcess client;
    client.start(QStringLiteral(VORLUND_DBUS_SEND),
                 {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=") + kName,
                  kFactoryPath, QStringLiteral("Vorlund.ClassFactory.CreateInstance")});
    ASSERT_TRUE(client.waitForFinished(kTimeoutMs));
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(client.readAllStandardOutput().contains("object path \"/Vorlund/Application/Proxy\""));

    ASSERT_TRUE(instance.pProgram->WaitForExit());
    EXPECT_EQ(instance.pProgram->GetExitCode(), 0);
    EXPECT_FALSE(m_tree.Exists("config"));
}

// The bus starts the program from the service file, quoted path and all; the
// instance serves one client, so a second client asking by name gets a
// process of its own.
TEST_F(AutomationTest, ActivationStartsAProcessPerClient)
{
    // The bus reads its service files from the data home it was started with.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    ASSERT_FALSE(dataHome.isEmpty()) << "the bus needs XDG_DATA_HOME, as CTest sets it";
    const fs::path installed = fs::path(m_tree.Path("Vorlund's programs")) / "vorlund";
    fs::create_directories(installed.parent_path());
    const fs::path built(VORLUND_PROGRAM);
    fs::copy_file(built, installed);
    for (const char* pszHelp : {"vorlund.HLP", "vorlund.cnt"})
        fs::copy_file(built.parent_path() / pszHelp, installed.parent_path() / pszHelp);
    const std::string strServiceFile = MakeServiceFilePath(dataHome.toStdString(), "", "");
    ASSERT_TRUE(WriteServiceFile(strServiceFile, MakeServiceFileText(installed.string())));
    struct CRemove {
        std::string strPath;
        ~CRemove() { fs::remove(strPath); }
    } removeServiceFile{strServiceFile};
    // The bus rereads its folders when they change; a file it could not
    // read is never listed, and the test fails here.
    EXPECT_TRUE(WaitFor([] {
        return QDBusConnection::sessionBus().interface()->activatableServiceNames().value().contains(kName);
    }));

    const QDBusConnection first = QDBusConnection::sessionBus();
    QDBusConnection second = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("second"));
    ASSERT_TRUE(second.isConnected());

    const QDBusMessage firstReply = CreateInstance(first, kName);
    ASSERT_EQ(ProxyPathOf(firstReply), kProxyPath);
    const QDBusMessage secondReply = CreateInstance(second, kName);
    ASSERT_EQ(ProxyPathOf(secondReply), kProxyPath);
    const QString strFirst = firstReply.service();
    const QString strSecond = secondReply.service();
    EXPECT_NE(strFirst, strSecond);
    const auto pidOf = [](const QString& strUnique) {
        return QDBusConnection::sessionBus().interface()->servicePid(strUnique).value();
    };
    EXPECT_NE(pidOf(strFirst), pidOf(strSecond));

    EXPECT_EQ(Release(first, strFirst).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(Release(second, strSecond).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(WaitFor([&] { return !HasOwner(strFirst) && !HasOwner(strSecond); }));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

TEST_F(AutomationTest, AUserStartRewritesTheServiceFileAndNeverTakesTheName)
{
    // A file left by an executable elsewhere, to be replaced.
    const std::string strServiceFile = MakeServiceFilePath(m_tree.Path("data"), "", "");
    ASSERT_TRUE(WriteServiceFile(strServiceFile, MakeServiceFileText("/old/vorlund")));
    const std::string strExpected = MakeServiceFileText(fs::canonical(VORLUND_PROGRAM).string());

    CProgram program(m_tree, {});
    EXPECT_TRUE(WaitFor([&] { return ReadAll(strServiceFile) == strExpected; })) << ReadAll(strServiceFile);
    // The help check and the window come after; give them time to take the
    // name, were they to.
    QTest::qWait(500);
    EXPECT_TRUE(program.IsRunning());
    EXPECT_FALSE(HasOwner(kName));
}

// The program's side in this process, so the dialog can be pressed: Close
// while a client holds the proxy saves and hides, and the program runs on
// until the client lets go; that ends it without saving again.
TEST_F(AutomationTest, CloseWhileAClientHoldsTheProxySavesAndHides)
{
    m_tree.File("vorlund.HLP");
    m_tree.File("vorlund.cnt");
    m_tree.Dir("folder");
    const std::string strIni = m_tree.Path("settings.ini");
    QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());

    BOOL bRan = false, bAttached = false, bSaved = false, bHidden = false, bEndedByClose = true;
    BOOL bEndedByRelease = false, bSavedByRelease = true;
    QString strPath;
    int nExit = -1;
    BOOL bFinished = false;
    CVorlundApp app(m_tree.Path("vorlund"), {"-Embedding"}, [&](CVorlundApp& running) {
        bRan = true;
        QTimer::singleShot(0, [&] {
            CVorlundDlg& dlg = *running.GetMainWnd();
            QObject::connect(&dlg, &QDialog::finished, [&bFinished] { bFinished = true; });
            dlg.OnDropFiles({m_tree.Path("folder")});
            strPath = ProxyPathOf(CreateInstance(client, kName));
            bAttached = dlg.IsHeld();
            ClickClose(dlg);
            bSaved = fs::exists(strIni);
            bHidden = !dlg.isVisible();
            QTest::qWait(100);
            bEndedByClose = bFinished;

            fs::remove(strIni);
            Release(client, QDBusConnection::sessionBus().baseService());
            bEndedByRelease = bFinished;
            bSavedByRelease = fs::exists(strIni);
        });
        CStopSignals stopSignals(true);
        nExit = RunMainDialog(running, strIni, stopSignals);
    });
    EXPECT_FALSE(app.InitInstance());

    EXPECT_TRUE(bRan);
    EXPECT_EQ(strPath, kProxyPath);
    EXPECT_TRUE(bAttached);
    EXPECT_TRUE(bSaved);
    EXPECT_TRUE(bHidden);
    EXPECT_FALSE(bEndedByClose);
    EXPECT_TRUE(bEndedByRelease);
    EXPECT_FALSE(bSavedByRelease);
    EXPECT_EQ(nExit, 0);
    EXPECT_EQ(app.GetLockCount(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

namespace {

// Asks for an object while each start-up message would be on screen.
class CAskingApp final : public CVorlundApp {
public:
    using CVorlundApp::CVorlundApp;
    std::vector<QString> m_answers;

protected:
    void ShowStartupMessage(const std::string&) override
    {
        for (const QString& strName : {QStringLiteral("a"), QStringLiteral("b")}) {
            QDBusConnection client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, strName);
            m_answers.push_back(CreateInstance(client, QDBusConnection::sessionBus().baseService()).errorName());
        }
    }
};

} // namespace

// Before the main window there is nothing to link a proxy to: every client is
// told to come back, and none is taken as the one to serve.
TEST_F(AutomationTest, CreateInstanceDuringAStartupMessageIsNotReady)
{
    int nRuns = 0;
    CAskingApp app(m_tree.Path("vorlund"), {"-Embedding"}, [&](CVorlundApp&) { ++nRuns; });
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(nRuns, 0);
    // Three messages (both help files missing, then the refusal), two clients each.
    EXPECT_EQ(app.m_answers, std::vector<QString>(6, QString::fromLatin1(CAutomationServer::kNotReadyError)));
    QDBusConnection::disconnectFromBus(QStringLiteral("a"));
    QDBusConnection::disconnectFromBus(QStringLiteral("b"));
}
