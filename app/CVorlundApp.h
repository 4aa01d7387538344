// The application object: what happens between the start of the program and
// its main window, and the window's run itself.
//
// Contract:
// - Not a QApplication. main() creates the QApplication first, then this
//   object, calls InitInstance() and ends when it returns.
// - InitInstance() takes the start switches out of the command-line text,
//   registers (see below), refuses to go on without both help files (saying
//   so in message boxes), and otherwise runs the main dialog through the
//   runner given at construction. It always returns FALSE: there is no
//   message loop after the dialog, so the program ends either way.
// - The start switches are "-Embedding" and, only when that is absent,
//   "-Automation", each only as a whole argument (see FindAndRemoveSwitch);
//   the command line is the other arguments joined by JoinArguments.
// - Started with either switch, the program serves automation clients on the
//   session bus (RegisterFactoryRunning) before the help file check; without
//   a bus, or with the name taken, it says nothing and goes on as started,
//   under the user's control from the start: no client can reach it, so the
//   window is closed like a user start's. Started by a user, it rewrites its
//   bus service file (UpdateRegistration), whose failures are not reported,
//   and never takes the bus name.
// - Automation clients lock the application while they hold an object
//   (Lock/Unlock). The last unlock of an automated start hands the program
//   to the user once, and tells the main dialog its client is gone, which
//   ends its run without saving unless the user is busy with it (a purge, a
//   modal box): then the window stays and the user closes it later. In a
//   user start unlocking ends nothing.
// - The runner registers the main dialog with SetMainWnd() for as long as it
//   runs; objects created by clients before it (during a start-up message
//   box) are refused by the bus side.
// - Every message before the window goes through ShowStartupMessage(), a
//   modal warning box without parent, titled GetAppTitle(). Tests override it
//   to record the messages, which is why this class is not final.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class CAutomationServer;
class CVorlundDlg;
class QDBusConnection;

class CVorlundApp {
public:
    // strExePath: the executable's absolute path. args: the arguments after
    // the program name. fnRunMainDialog: runs the main dialog (RunMainDialog) and
    // returns when it ends; it must not be empty.
    CVorlundApp(std::string strExePath, std::vector<std::string> args,
                std::function<void(CVorlundApp&)> fnRunMainDialog);
    virtual ~CVorlundApp();
    CVorlundApp(const CVorlundApp&) = delete;
    CVorlundApp& operator=(const CVorlundApp&) = delete;

    // Switch test, registration, help file check, main dialog, in this
    // order. Always FALSE.
    BOOL InitInstance();

    // TRUE when both the help file and its contents file exist (as anything
    // stat() succeeds on: a folder counts). Each one missing is said in a
    // message of its own, the help file's first.
    BOOL CheckHelpFiles();

    // The executable's base name, extension included: the caption of every
    // message box.
    const std::string& GetAppTitle() const { return m_strAppTitle; }
    // The arguments joined by JoinArguments; from InitInstance() on, less
    // the switch arguments it found.
    const std::string& GetCommandLine() const { return m_strCmdLine; }
    BOOL IsEmbedded() const { return m_bEmbedded; }
    BOOL IsAutomated() const { return m_bAutomated; }
    BOOL IsUserStart() const { return !m_bEmbedded && !m_bAutomated; }

    // --- Automation.
    // The running main dialog; nullptr before and after its run.
    void SetMainWnd(CVorlundDlg* pMainWnd) { m_pMainWnd = pMainWnd; }
    CVorlundDlg* GetMainWnd() const { return m_pMainWnd; }
    void Lock() { ++m_nLockCount; }
    // An unlock with no lock held does nothing.
    void Unlock();
    int GetLockCount() const { return m_nLockCount; }
    // FALSE from an automated start until its last client let go; TRUE
    // throughout an automated start that could not serve on the bus.
    BOOL IsUserControl() const { return m_bUserControl; }

    // The executable's path with the base name's extension (from its last
    // "." on) replaced by ".HLP", or ".HLP" appended when the base name has
    // no "." (a "." in a folder name does not count):
    // "/opt/vorlund/vorlund" gives "/opt/vorlund/vorlund.HLP".
    const std::string& GetHelpFilePath() const { return m_strHelpFilePath; }
    // The help file path up to and including its last ".", then "cnt":
    // "/opt/vorlund/vorlund.cnt".
    std::string GetHelpContentsPath() const;

protected:
    // Serves the class factory on the session bus and takes the bus name;
    // FALSE when either fails. Overridden by tests that run no bus.
    virtual BOOL RegisterFactoryRunning();
    // The same on the bus given, which RegisterFactoryRunning() does on the
    // session bus; nothing stays registered when it fails.
    BOOL RegisterFactoryRunningOn(const QDBusConnection& bus);
    // Rewrites the bus service file for this executable; failures are
    // ignored. Overridden by tests that must leave the user's files alone.
    virtual void UpdateRegistration();

    // A modal QMessageBox with the warning icon, one OK button, strText as
    // plain text and GetAppTitle() as its title.
    virtual void ShowStartupMessage(const std::string& strText);

private:
    std::string m_strExePath;
    std::string m_strAppTitle;
    std::string m_strHelpFilePath;
    std::string m_strCmdLine;
    std::vector<std::string> m_args;
    std::function<void(CVorlundApp&)> m_fnRunMainDialog;
    BOOL m_bEmbedded = false;
    BOOL m_bAutomated = false;
    BOOL m_bUserControl = true;
    int m_nLockCount = 0;
    CVorlundDlg* m_pMainWnd = nullptr;
    std::unique_ptr<CAutomationServer> m_pAutomationServer;
};
