// The application as a test starts it: registration on the bus always
// succeeds without a bus, and the user's service file is left alone.
#pragma once

#include "app/CVorlundApp.h"

class CNoBusApp final : public CVorlundApp {
public:
    using CVorlundApp::CVorlundApp;

protected:
    BOOL RegisterFactoryRunning() override { return true; }
    void UpdateRegistration() override {}
};
