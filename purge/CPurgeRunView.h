// What a purge run asks of the window that started it. Every call has a
// do-nothing default, so a run without a window (the command line) needs none.
#pragma once

#include <string>

class CPurgeRunView {
public:
    virtual ~CPurgeRunView() = default;

    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The run's last line, shown once the run is over.
    virtual void ShowMessage(const std::string& /*strMessage*/) {}
};
