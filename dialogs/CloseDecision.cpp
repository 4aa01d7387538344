/*
 * Maps a close trigger and the dialog's state to one decision; a case that breaks early leaves
 * every member false, so the request is ignored.
 */
#include "dialogs/CloseDecision.h"

CCloseDecision DecideClose(ECloseTrigger nTrigger, const CCloseState& state)
{
    CCloseDecision decision;
    switch (nTrigger) {
    case ECloseTrigger::cancel:
    case ECloseTrigger::closeBox:
        if (state.bRunning || state.bBlocked)
            break;
        decision.bSave = true;
        decision.bAskOnFailure = true;
        decision.bHide = state.bHeld;
        decision.bEnd = !state.bHeld;
        break;
    case ECloseTrigger::stopSignal:
        // No save yet: the caller decides again once the run has returned, and then this branch is
        // skipped.
        if (state.bRunning) {
            decision.bStopRun = true;
            break;
        }
        decision.bSave = true;
        decision.bEnd = true;
        break;
    case ECloseTrigger::clientGone:
        decision.bEnd = !state.bRunning && !state.bBlocked;
        break;
    }
    return decision;
}
