// vorlund-purge: the purge run from a terminal or a script.
//
//   vorlund-purge [-s|--subfolders] [-n|--dry-run] [--color=auto|always|never]
//                 [--no-read-ahead] [FOLDER...]
//   vorlund-purge --help | --version
//
// The FOLDERs form a location list by the list's rules (empty text ignored,
// duplicates ignoring case dropped, sorted); a relative FOLDER is taken from
// the working directory. Every FOLDER is checked before anything is purged:
// one that is not a folder (a symbolic link to one is), or a relative one
// while the working directory is unknown, is a usage error. A FOLDER dropped
// as a duplicate is named on the error stream. Without FOLDER the list is the
// one the window saved in the settings file, loaded as the window loads it;
// the file is only read, and one that is there but cannot be read is an
// error, with nothing purged.
// Every results-log line goes to the output stream.
// Exit status: 0 without error lines, 1 with at least one, when the output
// could not be written or the settings file could not be read, 2 for a usage
// error (message on the error stream, nothing purged), 128 + the signal
// number when the stop flag was set (the run stops at its next entry; what
// was done and the summary are printed all the same).
#pragma once

#include <atomic>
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
        std::string strWorkingDir; // absolute; empty when unknown (it was removed)
        std::string strSettingsPath; // the saved list's file; empty: none
    };

    CPurgeCommand(std::ostream& out, std::ostream& err, CEnvironment env);

    // pnStop (not owned; may be null) holds the number of a signal that
    // asks the run to stop, 0 while none did; it is only read.
    void SetStopFlag(const std::atomic<int>* pnStop) { m_pnStop = pnStop; }

    // args excludes the program name.
    int Run(const std::vector<std::string>& args, CFileSystem& fs, CDriveClassifier& classifier);

    static constexpr int kExitOk = 0;
    static constexpr int kExitErrors = 1;
    static constexpr int kExitUsage = 2;

private:
    int UsageError(const std::string& strMessage);
    std::string MakeAbsolute(const std::string& strFolder) const;
    // Empty when strFolder may be purged, else the usage error's message.
    std::string CheckFolder(const std::string& strFolder) const;
    int GetStopSignal() const;

    std::ostream& m_out;
    std::ostream& m_err;
    CEnvironment m_env;
    const std::atomic<int>* m_pnStop = nullptr;
};
