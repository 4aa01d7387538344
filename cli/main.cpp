#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/CPurgeCommand.h"
#include "platform/CDriveClassifier.h"
#include "platform/CFileSystem.h"
#include "platform/CProfileFile.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);

    CPurgeCommand::CEnvironment env;
    env.bOutIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    const char* pszNoColor = std::getenv("NO_COLOR");
    env.bNoColor = pszNoColor != nullptr && *pszNoColor != '\0';
    if (char* pszCwd = ::getcwd(nullptr, 0)) {
        env.strWorkingDir = pszCwd;
        std::free(pszCwd);
    } else {
        env.strWorkingDir = "/";
    }
    env.strSettingsPath = CProfileFile::GetSettingsPath();

    std::vector<std::string> args(argv + 1, argv + argc);
    CDriveClassifier classifier;
    CPurgeCommand command(std::cout, std::cerr, env);
    return command.Run(args, CFileSystem::Default(), classifier);
}
