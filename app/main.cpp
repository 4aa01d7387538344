// vorlund: the desktop program. The application object decides whether the
// program may start and runs the main dialog; the program ends with it.
#include <QApplication>
#include <QByteArray>
#include <QFile>

#include <string>
#include <vector>

#include "app/CDisplayGuard.h"
#include "app/CVorlundApp.h"
#include "dialogs/CHelpService.h"
#include "dialogs/CVorlundDlg.h"
#include "platform/CProfileFile.h"
#include "platform/DescriptorLimit.h"

int main(int argc, char** argv)
{
    // A purge keeps one folder open per level of depth.
    RaiseDescriptorLimit();
    // Without a display the toolkit aborts here; the guard says why instead.
    CDisplayGuard displayGuard(argv[0]);
    QApplication application(argc, argv);
    displayGuard.Disarm();
    // The program's life is the main dialog's run, not the last window:
    // closing a start-up message box must not end anything by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorlund.Vorlund"));

    // The toolkit has taken its own options out of argv by now.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const QByteArray exePath = QFile::encodeName(QCoreApplication::applicationFilePath());
    BOOL bDialogRan = false;
    CVorlundApp app(exePath.toStdString(), args, [&bDialogRan](CVorlundApp& runningApp) {
        bDialogRan = true;
        // Created first: the dialog closes the help window as it ends.
        CHelpService helpService(runningApp.GetHelpFilePath());
        CVorlundDlg dlg(runningApp.GetCommandLine(), CProfileFile::GetSettingsPath());
        dlg.SetHelpService(&helpService);
        // Automation clients attach to the dialog for as long as it runs.
        runningApp.SetMainWnd(&dlg);
        dlg.DoModal();
        runningApp.SetMainWnd(nullptr);
    });
    // Every message box is captioned with the executable's base name.
    QCoreApplication::setApplicationName(QString::fromStdString(app.GetAppTitle()));
    app.InitInstance();
    // A start refused for an incomplete installation is a failure to
    // scripts too.
    return bDialogRan ? 0 : 1;
}
