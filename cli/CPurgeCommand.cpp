#include "cli/CPurgeCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <utility>

#include <sys/stat.h>

#include "cli/CLogPrinter.h"
#include "locations/CLocationList.h"
#include "locations/CMyCheckListBox.h"
#include "platform/CProfileFile.h"
#include "purge/CPurgeRun.h"
#include "results/CResultsLog.h"

namespace {

constexpr const char* kUsage =
    "Usage: vorlund-purge [-s|--subfolders] [-n|--dry-run] [--color=auto|always|never]\n"
    "                     [--no-read-ahead] [FOLDER...]\n"
    "       vorlund-purge --help | --version\n";

constexpr const char* kHelp =
    "Deletes superseded numbered versions of files (name.1, name.2, ...).\n"
    "\n"
    "In every FOLDER, for each stem with numbered versions, keeps the file with\n"
    "the highest number and the file written last, and deletes every other entry\n"
    "named like the stem followed by \".\" and anything (name.bak too).\n"
    "Files are deleted for good: they do not go to a trash folder.\n"
    "\n"
    "Without FOLDER, purges the locations the Vorlund window saved in\n"
    "$XDG_CONFIG_HOME/vorlund.INI (by default ~/.config/vorlund.INI), each with\n"
    "its own subfolders flag. The file is only read, never written.\n"
    "\n"
    "  -s, --subfolders      also purge every subfolder of each FOLDER, at any depth\n"
    "                        (symbolic links are never followed)\n"
    "  -n, --dry-run         delete nothing; print what a run would delete\n"
    "      --color[=WHEN]    colour bold and error lines: auto (default, when\n"
    "                        output is a terminal and NO_COLOR is unset),\n"
    "                        always or never\n"
    "      --no-read-ahead   read each folder only when the walk reaches it,\n"
    "                        on one thread (by default the next folder is read\n"
    "                        while the previous one's files are deleted)\n"
    "      --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Every FOLDER must be an existing folder (a symbolic link to one is); a\n"
    "relative FOLDER needs a working directory that still exists.\n"
    "SIGINT, SIGTERM and SIGHUP stop the run at its next file: what was done\n"
    "is printed, then the summary (a signal ignored when the program started,\n"
    "as under nohup, stays ignored). Output that cannot be written (a closed\n"
    "pipe, a full disk) does not stop the run.\n"
    "\n"
    "Exit status: 0 when no error was reported; 1 when at least one was, when\n"
    "the output could not be written, when the settings file could not be\n"
    "read, or on an unexpected failure such as running out of memory; 2 for a\n"
    "usage error (nothing is purged); 128 + the signal number when a signal\n"
    "stopped the run (130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP).\n";

enum class EColour { automatic, always, never };

struct COptions {
    bool bSubFolders = false;
    bool bDryRun = false;
    bool bNoReadAhead = false;
    bool bHelp = false;
    bool bVersion = false;
    EColour nColour = EColour::automatic;
    std::vector<std::string> folders;
};

bool ParseColour(const std::string& strWhen, EColour& nColour)
{
    if (strWhen == "auto")
        nColour = EColour::automatic;
    else if (strWhen == "always")
        nColour = EColour::always;
    else if (strWhen == "never")
        nColour = EColour::never;
    else
        return false;
    return true;
}

// Returns an empty string on success, else the message of the usage error.
std::string ParseArguments(const std::vector<std::string>& args, COptions& options)
{
    bool bOptionsEnded = false;
    for (const std::string& strArg : args) {
        if (bOptionsEnded || strArg.size() < 2 || strArg[0] != '-') {
            options.folders.push_back(strArg);
        } else if (strArg == "--") {
            bOptionsEnded = true;
        } else if (strArg == "--subfolders") {
            options.bSubFolders = true;
        } else if (strArg == "--dry-run") {
            options.bDryRun = true;
        } else if (strArg == "--no-read-ahead") {
            options.bNoReadAhead = true;
        } else if (strArg == "--help") {
            options.bHelp = true;
        } else if (strArg == "--version") {
            options.bVersion = true;
        } else if (strArg == "--color") {
            options.nColour = EColour::always;
        } else if (strArg.starts_with("--color=")) {
            if (!ParseColour(strArg.substr(8), options.nColour))
                return "invalid argument '" + strArg.substr(8) + "' for '--color' (use auto, always or never)";
        } else if (strArg.starts_with("--")) {
            return "unrecognized option '" + strArg + "'";
        } else {
            for (std::size_t i = 1; i < strArg.size(); ++i) {
                if (strArg[i] == 's')
                    options.bSubFolders = true;
                else if (strArg[i] == 'n')
                    options.bDryRun = true;
                else
                    return std::string("invalid option -- '") + strArg[i] + "'";
            }
        }
    }
    return {};
}

} // namespace

CPurgeCommand::CPurgeCommand(std::ostream& out, std::ostream& err, CEnvironment env)
    : m_out(out), m_err(err), m_env(std::move(env))
{
}

int CPurgeCommand::UsageError(const std::string& strMessage)
{
    m_err << "vorlund-purge: " << strMessage << '\n'
          << kUsage << "Try 'vorlund-purge --help' for more information.\n";
    return kExitUsage;
}

std::string CPurgeCommand::MakeAbsolute(const std::string& strFolder) const
{
    if (strFolder.empty() || strFolder[0] == '/')
        return strFolder;
    // Join with the working directory, leaving out "." components so that
    // "." names the working directory itself and "./x" reads as "x".
    std::string strPath = m_env.strWorkingDir;
    std::size_t nPos = 0;
    while (nPos <= strFolder.size()) {
        std::size_t nSlash = strFolder.find('/', nPos);
        if (nSlash == std::string::npos)
            nSlash = strFolder.size();
        std::string_view strPart = std::string_view(strFolder).substr(nPos, nSlash - nPos);
        if (!strPart.empty() && strPart != ".") {
            if (strPath.back() != '/')
                strPath += '/';
            strPath += strPart;
        }
        nPos = nSlash + 1;
    }
    // Keep a trailing "/" the user typed: it is part of the location's name.
    if (strFolder.back() == '/' && strPath.back() != '/')
        strPath += '/';
    return strPath;
}

std::string CPurgeCommand::CheckFolder(const std::string& strFolder) const
{
    if (strFolder[0] != '/' && m_env.strWorkingDir.empty())
        return "cannot purge '" + strFolder
            + "': the working directory is unknown (was it removed?); name the folder by its full path";
    // Followed through symbolic links: a link to a folder is a folder, and
    // the run goes through it as the user named it.
    struct stat st {};
    if (::stat(MakeAbsolute(strFolder).c_str(), &st) != 0)
        return "cannot purge '" + strFolder + "': " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode))
        return "cannot purge '" + strFolder + "': not a folder";
    return {};
}

int CPurgeCommand::GetStopSignal() const
{
    return m_pnStop ? m_pnStop->load() : 0;
}

int CPurgeCommand::Run(const std::vector<std::string>& args, CFileSystem& fs, CDriveClassifier& classifier)
{
    COptions options;
    if (std::string strError = ParseArguments(args, options); !strError.empty())
        return UsageError(strError);
    if (options.bHelp) {
        m_out << kUsage << '\n' << kHelp;
        return kExitOk;
    }
    if (options.bVersion) {
        m_out << "vorlund-purge " << VORLUND_VERSION << '\n';
        return kExitOk;
    }
    // The saved locations carry their own subfolders flags; a --subfolders
    // that could change nothing would only mislead.
    if (options.folders.empty() && options.bSubFolders)
        return UsageError("--subfolders applies to FOLDERs only; saved locations keep their own flags");
    // All FOLDERs are checked before the first is purged: a mistyped one
    // must not leave the user with half a run. Empty text is no location.
    for (const std::string& strFolder : options.folders)
        if (!strFolder.empty())
            if (std::string strError = CheckFolder(strFolder); !strError.empty())
                return UsageError(strError);

    CMyCheckListBox listBox(CLocationList::kListStyle);
    CLocationList list(listBox);
    if (options.folders.empty()) {
        if (const int nError = list.LoadLocations(CProfileFile(m_env.strSettingsPath)); nError != 0) {
            // The reader answers EINVAL for a FIFO, a device or a socket in
            // the file's place; "Invalid argument" would only puzzle.
            m_err << "vorlund-purge: cannot read the settings file " << m_env.strSettingsPath << ": "
                  << (nError == EINVAL ? "not a regular file" : std::strerror(nError)) << '\n';
            return kExitErrors;
        }
        if (listBox.GetCount() == 0)
            m_err << "vorlund-purge: no FOLDER given and no locations saved in "
                  << (m_env.strSettingsPath.empty() ? std::string("the settings file") : m_env.strSettingsPath)
                  << '\n';
    }
    // The FOLDER each row came from, to name it when a later one repeats it.
    std::vector<std::pair<std::string, std::string>> added;
    for (const std::string& strFolder : options.folders) {
        if (strFolder.empty()) {
            // An unset variable in a script, most likely: no location, but
            // not in silence either.
            m_err << "vorlund-purge: an empty FOLDER names no folder; ignored\n";
            continue;
        }
        const std::string strPath = MakeAbsolute(strFolder);
        if (const int nRow = listBox.FindStringExact(-1, strPath); !strPath.empty() && nRow != LB_ERR) {
            std::string strKept;
            listBox.GetText(nRow, strKept);
            const auto it = std::find_if(added.begin(), added.end(),
                                         [&strKept](const auto& entry) { return entry.first == strKept; });
            m_err << "vorlund-purge: '" << strFolder << "' dropped: the same as '"
                  << (it != added.end() ? it->second : strKept) << "' ignoring case\n";
            continue;
        }
        list.AddLocation(strPath, options.bSubFolders ? 1 : 0);
        added.emplace_back(strPath, strFolder);
    }

    const bool bColour = options.nColour == EColour::always
        || (options.nColour == EColour::automatic && m_env.bOutIsTerminal && !m_env.bNoColor);
    CLogPrinter printer(m_out, bColour, m_env.bOutIsTerminal);
    CResultsLog log;
    log.SetObserver(&printer);
    // Each line is printed as it is written and never needed again: a run
    // over millions of files needs no more memory than a short one.
    log.SetKeepLines(false);
    CPurgeRun run(log, classifier, fs, options.bDryRun);
    run.SetStopFlag(m_pnStop);
    run.SetOverlapped(!options.bNoReadAhead);
    run.Run(list.GetRows());
    m_out.flush();
    int nExit = log.m_nErrors > 0 ? kExitErrors : kExitOk;
    if (!m_out) {
        // The purge happened; only its record is lost. Say so rather than
        // let a script believe it saw everything.
        m_err << "vorlund-purge: the results could not be written to standard output\n";
        nExit = kExitErrors;
    }
    // Read last: a signal that came after the run's final entry still tells
    // the caller that the process was asked to stop.
    if (const int nSignal = GetStopSignal(); nSignal != 0)
        nExit = 128 + nSignal;
    return nExit;
}
