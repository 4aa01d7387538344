// The close decision over every trigger and every state the dialog can be in.
#include <string>

#include <gtest/gtest.h>

#include "dialogs/CloseDecision.h"

namespace {

// "ignore", or the steps in the order the dialog takes them.
std::string Describe(const CCloseDecision& decision)
{
    std::string strSteps;
    auto add = [&strSteps](BOOL bTaken, const char* pszStep) {
        if (!bTaken)
            return;
        if (!strSteps.empty())
            strSteps += '+';
        strSteps += pszStep;
    };
    add(decision.bStopRun, "stop");
    add(decision.bSave, "save");
    add(decision.bAskOnFailure, "ask");
    add(decision.bHide, "hide");
    add(decision.bEnd, "end");
    return strSteps.empty() ? "ignore" : strSteps;
}

struct CCase {
    ECloseTrigger nTrigger;
    BOOL bRunning;
    BOOL bHeld;
    BOOL bBlocked;
    const char* pszExpected;
};

constexpr ECloseTrigger kCancel = ECloseTrigger::cancel;
constexpr ECloseTrigger kBox = ECloseTrigger::closeBox;
constexpr ECloseTrigger kSignal = ECloseTrigger::stopSignal;
constexpr ECloseTrigger kGone = ECloseTrigger::clientGone;

} // namespace

TEST(CloseDecision, EveryTriggerInEveryState)
{
    const CCase cases[] = {
        // trigger  running held  blocked
        // "&Close" and Esc: save, then end, or only hide while held.
        {kCancel, false, false, false, "save+ask+end"},
        {kCancel, false, true, false, "save+ask+hide"},
        {kCancel, false, false, true, "ignore"},
        {kCancel, false, true, true, "ignore"},
        {kCancel, true, false, false, "ignore"},
        {kCancel, true, true, false, "ignore"},
        {kCancel, true, false, true, "ignore"},
        {kCancel, true, true, true, "ignore"},
        // The close box does the same: held, it saves too.
        {kBox, false, false, false, "save+ask+end"},
        {kBox, false, true, false, "save+ask+hide"},
        {kBox, false, false, true, "ignore"},
        {kBox, false, true, true, "ignore"},
        {kBox, true, false, false, "ignore"},
        {kBox, true, true, false, "ignore"},
        {kBox, true, false, true, "ignore"},
        {kBox, true, true, true, "ignore"},
        // A signal stops a run first; otherwise it saves and ends, asking no one.
        {kSignal, false, false, false, "save+end"},
        {kSignal, false, true, false, "save+end"},
        {kSignal, false, false, true, "save+end"},
        {kSignal, false, true, true, "save+end"},
        {kSignal, true, false, false, "stop"},
        {kSignal, true, true, false, "stop"},
        {kSignal, true, false, true, "stop"},
        {kSignal, true, true, true, "stop"},
        // The client letting go ends without saving, unless the user is busy.
        {kGone, false, false, false, "end"},
        {kGone, false, false, true, "ignore"},
        {kGone, true, false, false, "ignore"},
        {kGone, true, false, true, "ignore"},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "trigger " << static_cast<int>(c.nTrigger) << " running " << c.bRunning
                                          << " held " << c.bHeld << " blocked " << c.bBlocked);
        EXPECT_EQ(Describe(DecideClose(c.nTrigger, {c.bRunning, c.bHeld, c.bBlocked})), c.pszExpected);
    }
}
