// What a request to close the main dialog does, decided in one place from
// what asked and the state the dialog is in. A pure function without the
// toolkit, so a table test holds every combination to its rule; the dialog
// only carries the answer out.
//
// - "&Close", Esc and the window's close box save the list, then end the
//   program, or only hide the window while an automation client holds it
//   (its release ends the program later). The close box saves too: a
//   hidden window is ended by the release without saving, which would lose
//   every change the user made to the list.
// - A stop signal (SIGINT, SIGTERM, SIGHUP) stops a purge under way at its
//   next step; once the run has returned it saves and ends, whatever holds
//   the window and whatever box is up, since no one may be there to answer.
// - The last client of an automated start letting go ends the program
//   without saving, unless the user is busy with it (a purge, a box): then
//   it stays, now the user's.
// - The user's requests are ignored while a purge runs or another modal
//   window of the program is up over the dialog.
#pragma once

#include "platform/Types.h"

enum class ECloseTrigger : unsigned char {
    cancel,     // the "&Close" button or Esc: the Cancel command
    closeBox,   // the window frame's close box, Alt+F4, the window manager
    stopSignal, // SIGINT, SIGTERM or SIGHUP
    clientGone, // the last automation client of an automated start let go
};

struct CCloseState {
    BOOL bRunning = false; // a purge is under way, its final box included
    BOOL bHeld = false;    // an automation client holds the dialog
    BOOL bBlocked = false; // another modal window of the program is up over it
};

// All members FALSE: the request is ignored.
struct CCloseDecision {
    // Stop the purge at its next step; decide again once it has returned.
    BOOL bStopRun = false;
    BOOL bSave = false;
    // A save that fails or leaves rows out asks the user whether to close
    // all the same (no: nothing more happens). Without it the failure is
    // written to standard error and the close goes on.
    BOOL bAskOnFailure = false;
    BOOL bHide = false;
    // End the dialog, and with it the program.
    BOOL bEnd = false;

    bool operator==(const CCloseDecision&) const = default;
};

CCloseDecision DecideClose(ECloseTrigger nTrigger, const CCloseState& state);
