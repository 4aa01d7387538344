// vorlund-purge: the purge run from a terminal or a script.
//
//   vorlund-purge [-s|--subfolders] [-n|--dry-run] [--color=auto|always|never] [FOLDER...]
//   vorlund-purge --help | --version
//
// The FOLDERs form a location list by the list's rules (empty text ignored,
// duplicates ignoring case dropped, sorted); a relative FOLDER is taken from
// the working directory. Without FOLDER the list is the one the window saved
// in the settings file, loaded as the window loads it; the file is only read.
// Every results-log line goes to the output stream.
// Exit status: 0 without error lines, 1 with at least one or when the output
// could not be written, 2 for a usage error (message on the error stream,
// nothing purged).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class CDriveClassifier;
class CFileSystem;

class CPurgeCommand final {
public:
    struct CEnvironment {
        bool bOutIsTerminal = false;
        bool bNoColor = false;    // NO_COLOR is set and not empty
        std::string strWorkingDir; // absolute
        std::string strSettingsPath; // the saved list's file; empty: none
    };

    CPurgeCommand(std::ostream& out, std::ostream& err, CEnvironment env);

    // args excludes the program name.
    int Run(const std::vector<std::string>& args, CFileSystem& fs, CDriveClassifier& classifier);

    static constexpr int kExitOk = 0;
    static constexpr int kExitErrors = 1;
    static constexpr int kExitUsage = 2;

private:
    int UsageError(const std::string& strMessage);
    std::string MakeAbsolute(const std::string& strFolder) const;

    std::ostream& m_out;
    std::ostream& m_err;
    CEnvironment m_env;
};
