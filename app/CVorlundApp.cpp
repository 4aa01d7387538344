#include "app/CVorlundApp.h"

#include <QMessageBox>
#include <QString>

#include <utility>

#include <sys/stat.h>

#include "app/CommandLine.h"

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
    : m_strAppTitle(strExePath.substr(BaseNameStart(strExePath))),
      m_strHelpFilePath(HelpFilePathOf(strExePath)),
      m_strCmdLine(JoinArguments(args)),
      m_fnRunMainDialog(std::move(fnRunMainDialog))
{
}

CVorlundApp::~CVorlundApp() = default;

BOOL CVorlundApp::InitInstance()
{
    // A start with -Embedding is never also an automated one, so the second
    // switch is neither looked for nor taken out of the text then.
    m_bEmbedded = FindAndRemoveSwitch(m_strCmdLine, "Embedding");
    if (!m_bEmbedded)
        m_bAutomated = FindAndRemoveSwitch(m_strCmdLine, "Automation");

    if (!CheckHelpFiles()) {
        ShowStartupMessage("Incomplete installation");
        return false;
    }

    m_fnRunMainDialog(*this);
    // The dialog was the whole program: returning FALSE ends it.
    return false;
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
