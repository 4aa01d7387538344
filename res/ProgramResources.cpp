#include "res/ProgramResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must not be called from inside a namespace.
static bool InitProgramResources()
{
    Q_INIT_RESOURCE(vorlund);
    return true;
}

void RegisterProgramResources()
{
    static const bool bRegistered = InitProgramResources();
    (void)bRegistered;
}
