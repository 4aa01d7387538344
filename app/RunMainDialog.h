// The main dialog's whole run as the program's window, for the application
// object's runner: the help service, the stop signals, the dialog made the
// application's main window and run in the program's event loop (see
// CVorlundDlg::RunMainLoop) until it ends.
//
// Contract:
// - SIGINT, SIGTERM and SIGHUP are caught for as long as the dialog lives
//   (CStopSignals; one ignored at the start stays ignored): each one stops a
//   purge under way at its next step, saves the list and ends the run.
//   Before and after, they keep their default action.
// - The dialog reads its folder from the application's command line and
//   its list from strSettingsPath.
// - Returns the exit status: 0, or 128 + the number of the stop signal that
//   ended the run (also one that came after the dialog had ended).
#pragma once

#include <string>

class CVorlundApp;

int RunMainDialog(CVorlundApp& app, const std::string& strSettingsPath);
