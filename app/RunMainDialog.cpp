#include "app/RunMainDialog.h"

#include "app/CVorlundApp.h"
#include "dialogs/CHelpService.h"
#include "dialogs/CVorlundDlg.h"
#include "platform/CStopSignals.h"

int RunMainDialog(CVorlundApp& app, const std::string& strSettingsPath)
{
    // Created first, gone last: no signal may find the dialog half made or
    // half gone.
    CStopSignals stopSignals(true);
    // Before the dialog: the dialog closes the help window as it ends.
    CHelpService helpService(app.GetHelpFilePath());
    CVorlundDlg dlg(app.GetCommandLine(), strSettingsPath);
    dlg.SetHelpService(&helpService);
    dlg.SetStopSignals(&stopSignals);
    // Automation clients attach to the dialog for as long as it runs.
    app.SetMainWnd(&dlg);
    int nExit = dlg.RunMainLoop();
    app.SetMainWnd(nullptr);
    // The caller asked the program to stop; it says so even when the
    // dialog had ended by then.
    if (const int nSignal = stopSignals.GetFlag()->load(); nExit == 0 && nSignal != 0)
        nExit = 128 + nSignal;
    return nExit;
}
