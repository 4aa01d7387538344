#include "app/RunMainDialog.h"

#include "app/CVorlundApp.h"
#include "dialogs/CHelpService.h"
#include "dialogs/CVorlundDlg.h"
#include "platform/CStopSignals.h"

int RunMainDialog(CVorlundApp& app, const std::string& strSettingsPath, CStopSignals& stopSignals)
{
    // Before the dialog: the dialog closes the help window as it ends.
    CHelpService helpService(app.GetHelpFilePath());
    CVorlundDlg dlg(app.GetCommandLine(), strSettingsPath);
    dlg.SetHelpService(&helpService);
    dlg.SetStopSignals(&stopSignals);
    // Automation clients attach to the dialog for as long as it runs.
    app.SetMainWnd(&dlg);
    const int nExit = dlg.RunMainLoop();
    app.SetMainWnd(nullptr);
    return nExit;
}
