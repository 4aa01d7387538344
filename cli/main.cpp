#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/CPurgeCommand.h"
#include "platform/CStopSignals.h"
#include "platform/CDriveClassifier.h"
#include "platform/CFileSystem.h"
#include "platform/CProfileFile.h"
#include "platform/DescriptorLimit.h"

namespace {

int RunCommand(int argc, char** argv, const CStopSignals& signals)
{
    CPurgeCommand::CEnvironment env;
    env.bOutIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    const char* pszNoColor = std::getenv("NO_COLOR");
    env.bNoColor = pszNoColor != nullptr && *pszNoColor != '\0';
    // Left empty when the working directory is gone: a relative FOLDER then
    // names nothing, and the command refuses it.
    if (char* pszCwd = ::getcwd(nullptr, 0)) {
        env.strWorkingDir = pszCwd;
        std::free(pszCwd);
    }
    env.strSettingsPath = CProfileFile::GetSettingsPath();

    std::vector<std::string> args(argv + 1, argv + argc);
    CDriveClassifier classifier;
    CPurgeCommand command(std::cout, std::cerr, env);
    command.SetStopFlag(signals.GetFlag());
    return command.Run(args, CFileSystem::Default(), classifier);
}

// The run has been left half done: keep what was printed, say why in one line.
int ReportFailure(const char* pszWhat)
{
    std::cout.flush();
    std::cerr << "vorlund-purge: " << pszWhat << "; the run did not finish\n";
    return CPurgeCommand::kExitErrors;
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything else, so that no stop request is lost.
    CStopSignals signals;
    // A reader that goes away (| head) must not end the run half done: the
    // failed writes mark the output as lost, and the status says so.
    std::signal(SIGPIPE, SIG_IGN);
    // A deep tree holds a descriptor per level; when the limit cannot be
    // raised, a folder left unlisted is reported as an error by the run.
    RaiseDescriptorLimit();
    std::ios::sync_with_stdio(false);

    int nExit = CPurgeCommand::kExitErrors;
    try {
        nExit = RunCommand(argc, argv, signals);
    } catch (const std::bad_alloc&) {
        nExit = ReportFailure("out of memory");
    } catch (const std::exception& e) {
        nExit = ReportFailure(e.what());
    } catch (...) {
        nExit = ReportFailure("unexpected failure");
    }
    std::cout.flush();
    // A stop signal that arrives after the command's own last look still
    // counts; from here on none can arrive unseen.
    if (const int nSignal = signals.BlockAndRead(); nSignal != 0)
        nExit = 128 + nSignal;
    return nExit;
}
