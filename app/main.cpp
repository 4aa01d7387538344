// vorlund: the desktop program. The application object decides whether the
// program may start and runs the main dialog; the program ends with it.
#include <QApplication>
#include <QByteArray>
#include <QFile>

#include <string>
#include <vector>

#include "app/CDisplayGuard.h"
#include "app/CVorlundApp.h"
#include "app/RunMainDialog.h"
#include "platform/CProfileFile.h"
#include "platform/CStopSignals.h"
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
    // closing a start-up message box, or hiding the main window while a
    // client holds it, must not end anything by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vorlund.Vorlund"));

    // The toolkit has taken its own options out of argv by now.
    const std::vector<std::string> args(argv + 1, argv + argc);
    const QByteArray exePath = QFile::encodeName(QCoreApplication::applicationFilePath());
    BOOL bDialogRan = false;
    int nExit = 0;
    CVorlundApp app(exePath.toStdString(), args, [&bDialogRan, &nExit](CVorlundApp& runningApp) {
        bDialogRan = true;
        // Caught only while the main dialog can obey them: under a start-up
        // message they still end the program at once.
        CStopSignals stopSignals(true);
        nExit = RunMainDialog(runningApp, CProfileFile::GetSettingsPath(), stopSignals);
        // From here on none can arrive unseen, nor end the program otherwise
        // than with its status; one that came after the dialog had ended
        // still tells the caller that it asked the program to stop.
        if (const int nSignal = stopSignals.BlockAndRead(); nExit == 0 && nSignal != 0)
            nExit = 128 + nSignal;
    });
    // Every message box is captioned with the executable's base name.
    QCoreApplication::setApplicationName(QString::fromStdString(app.GetAppTitle()));
    app.InitInstance();
    // A start refused for an incomplete installation is a failure to scripts
    // too; a stop signal ends the program with 128 + its number, as it ends
    // vorlund-purge.
    return bDialogRan ? nExit : 1;
}
