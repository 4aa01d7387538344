#include "app/CVorlundApp.h"

#include <QDBusConnection>
#include <QMessageBox>
#include <QString>

#include <utility>

#include <sys/stat.h>

#include "app/CAutomationServer.h"
#include "app/CVorlundDlgAutoProxy.h"
#include "app/CommandLine.h"
#include "app/ServiceFile.h"
#include "dialogs/CVorlundDlg.h"

namespace {

std::size_t BaseNameStart(const std::string& strPath)
{
    const std::size_t nSlash = strPath.rfind('/');
    return nSlash == std::string::npos ? 0 : nSlash + 1;
}

std::string HelpFilePathOf(const std::string& strExePath)
{
    const std::size_t nDot = strExePath.rfind('.');
    const std::size_t nEnd = nDot != std::string::npos && nDot >= BaseNameStart(strExePath) ? nDot : strExePath.size();
    return strExePath.substr(0, nEnd) + ".HLP";
}

BOOL Exists(const std::string& strPath)
{
    struct stat status {};
    return ::stat(strPath.c_str(), &status) == 0;
}

} // namespace

CVorlundApp::CVorlundApp(std::string strExePath, std::vector<std::string> args,
                         std::function<void(CVorlundApp&)> fnRunMainDialog)
    : m_strExePath(strExePath),
      m_strAppTitle(strExePath.substr(BaseNameStart(strExePath))),
      m_strHelpFilePath(HelpFilePathOf(strExePath)),
      m_strCmdLine(JoinArguments(args)),
      m_args(std::move(args)),
      m_fnRunMainDialog(std::move(fnRunMainDialog))
{
}

CVorlundApp::~CVorlundApp()
{
    // A client still holding an object lets go before the application goes.
    m_pAutomationServer.reset();
}

BOOL CVorlundApp::InitInstance()
{
    // A start with -Embedding is never also an automated one, so the second
    // switch is neither looked for nor taken out of the text then.
    m_bEmbedded = FindAndRemoveSwitch(m_args, "Embedding");
    if (!m_bEmbedded)
        m_bAutomated = FindAndRemoveSwitch(m_args, "Automation");
    m_strCmdLine = JoinArguments(m_args);
    m_bUserControl = IsUserStart();

    if (!IsUserStart()) {
        // Nobody is told when no client can be served (no bus, or the name
        // already someone's); the window comes up as started and, since no
        // client will ever hold it, it is the user's to close.
        if (!RegisterFactoryRunning())
            m_bUserControl = true;
    } else {
        UpdateRegistration();
    }

    if (!CheckHelpFiles()) {
        ShowStartupMessage("Incomplete installation");
        return false;
    }

    m_fnRunMainDialog(*this);
    // The dialog was the whole program: returning FALSE ends it.
    return false;
}

void CVorlundApp::Unlock()
{
    if (m_nLockCount == 0)
        return;
    if (--m_nLockCount > 0 || m_bUserControl)
        return;
    // Once only: from here the program is the user's, and the next client to
    // let go ends nothing.
    m_bUserControl = true;
    if (m_pMainWnd != nullptr)
        m_pMainWnd->OnClientGone();
}

BOOL CVorlundApp::RegisterFactoryRunning()
{
    return RegisterFactoryRunningOn(QDBusConnection::sessionBus());
}

BOOL CVorlundApp::RegisterFactoryRunningOn(const QDBusConnection& bus)
{
    m_pAutomationServer = std::make_unique<CAutomationServer>(
        bus, [this]() -> std::unique_ptr<QObject> {
            if (m_pMainWnd == nullptr)
                return nullptr;
            return std::make_unique<CVorlundDlgAutoProxy>(*this);
        });
    if (m_pAutomationServer->RegisterRunning())
        return true;
    m_pAutomationServer.reset();
    return false;
}

void CVorlundApp::UpdateRegistration()
{
    WriteServiceFile(GetServiceFilePath(), MakeServiceFileText(m_strExePath));
}

BOOL CVorlundApp::CheckHelpFiles()
{
    const BOOL bHelpFile = Exists(m_strHelpFilePath);
    if (!bHelpFile)
        ShowStartupMessage("Help file not available");
    // Both are checked even when the first is missing, so one start names
    // every file the installation lacks.
    const BOOL bContentsFile = Exists(GetHelpContentsPath());
    if (!bContentsFile)
        ShowStartupMessage("Help contents file not available");
    return bHelpFile && bContentsFile;
}

std::string CVorlundApp::GetHelpContentsPath() const
{
    // The help file path always ends in ".HLP", so its last "." is that one.
    return m_strHelpFilePath.substr(0, m_strHelpFilePath.rfind('.') + 1) + "cnt";
}

void CVorlundApp::ShowStartupMessage(const std::string& strText)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(m_strAppTitle), QString::fromStdString(strText),
                    QMessageBox::Ok);
    // Exactly the text given: a "<" in it must not turn it into markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
