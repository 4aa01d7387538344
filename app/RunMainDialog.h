// The main dialog's whole run as the program's window, for the application
// object's runner: the help service, the stop signals, the dialog made the
// application's main window and run in the program's event loop (see
// CVorlundDlg::RunMainLoop) until it ends.
//
// Contract:
// - stopSignals (made with a wake-up descriptor) are obeyed while the dialog
//   lives: each one stops a purge under way at its next step, saves the
//   list and ends the run. The caller makes them before and blocks them
//   after (CStopSignals::BlockAndRead): none is lost, and none that arrives
//   as the program ends can end it otherwise than with its status.
// - The dialog reads its folder from the application's command line and
//   its list from strSettingsPath.
// - Returns the exit status: 0, or 128 + the number of the stop signal that
//   ended the run.
#pragma once

#include <string>

class CStopSignals;
class CVorlundApp;

int RunMainDialog(CVorlundApp& app, const std::string& strSettingsPath, CStopSignals& stopSignals);
