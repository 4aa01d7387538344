// Helpers shared by the command-line tests: run CPurgeCommand in-process over
// the real file system and read back what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/CPurgeCommand.h"
#include "platform/CDriveClassifier.h"
#include "platform/CFileSystem.h"

namespace cli_test {

// Forces one drive type, for the classifications a temporary folder on an
// ordinary disk never gets.
class CFixedClassifier final : public CDriveClassifier {
public:
    explicit CFixedClassifier(UINT nType) : m_nType(nType) {}
    UINT GetDriveType(const std::string&) override { return m_nType; }
    UINT GetFolderDriveType(int) override { return m_nType; }

private:
    UINT m_nType;
};

struct CCommandResult {
    int nExit = -1;
    std::string strOut;
    std::string strErr;
};

inline CCommandResult RunCommand(const std::vector<std::string>& args,
                                 const CPurgeCommand::CEnvironment& env, CDriveClassifier& classifier)
{
    std::ostringstream out;
    std::ostringstream err;
    CPurgeCommand command(out, err, env);
    CCommandResult result;
    result.nExit = command.Run(args, CFileSystem::Default(), classifier);
    result.strOut = out.str();
    result.strErr = err.str();
    return result;
}

// Off a terminal, with the real classifier and the given working directory.
inline CCommandResult RunCommand(const std::vector<std::string>& args, const std::string& strWorkingDir = "/")
{
    CDriveClassifier classifier;
    CPurgeCommand::CEnvironment env;
    env.strWorkingDir = strWorkingDir;
    return RunCommand(args, env, classifier);
}

// The printed lines, without the final line break. Only for output whose
// file names hold no line break themselves.
inline std::vector<std::string> Lines(const std::string& strOut)
{
    std::vector<std::string> lines;
    std::size_t nPos = 0;
    while (nPos < strOut.size()) {
        std::size_t nEnd = strOut.find('\n', nPos);
        if (nEnd == std::string::npos)
            nEnd = strOut.size();
        lines.push_back(strOut.substr(nPos, nEnd - nPos));
        nPos = nEnd + 1;
    }
    return lines;
}

// The text the command prints for these lines: each followed by "\n".
inline std::string Text(const std::vector<std::string>& lines)
{
    std::string strText;
    for (const std::string& strLine : lines)
        strText += strLine + '\n';
    return strText;
}

} // namespace cli_test
