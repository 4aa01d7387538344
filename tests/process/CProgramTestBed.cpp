/*
 * Sets up an isolated place to run the built program: a temporary tree with home, config, data and
 * runtime folders, optionally an X server with a display connection, and a private session bus
 * whose service file starts the program on demand. ProgramEnvironment points the XDG variables
 * into the tree. It adds DISPLAY and the bus address only once StartDisplay and StartBus have run,
 * so those must come first for programs that need them. Waits poll a predicate until a deadline.
 * The destructor kills adopted pids, drops the bus, display connection and server, then kills
 * whatever descendants were left to this process.
 */
#include "tests/process/CProgramTestBed.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A missing or unreadable file yields an empty string, which callers take to mean absent.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The fields of /proc/PID/stat after the name: "pid (name) state ppid ...",
// where the name may hold blanks and brackets. Empty once the process is gone.
std::string StatusFieldsOf(pid_t nPid)
{
    const std::string strStat = ReadFile("/proc/" + std::to_string(nPid) + "/stat");
    // The last ')' is used because the name itself may hold one. For example, "12 (a) b) S 1 …"
    // gives " S 1 …".
    const std::size_t nEnd = strStat.rfind(')');
    return nEnd == std::string::npos ? std::string() : strStat.substr(nEnd + 1);
}

pid_t ParentOf(pid_t nPid)
{
    std::istringstream fields(StatusFieldsOf(nPid));
    char chState = 0;
    pid_t nParent = -1;
    // After the name come the state letter and then the parent pid. If either cannot be read, the
    // stream fails and -1 is returned.
    fields >> chState >> nParent;
    return fields ? nParent : -1;
}

std::vector<pid_t> ChildrenOfThisProcess()
{
    std::vector<pid_t> children;
    std::error_code error;
    // The error_code overload keeps an unreadable /proc from throwing; the loop then finds no
    // children.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string strName = entry.path().filename().string();
        char* pEnd = nullptr;
        // Entries such as "self" leave pEnd short of the end and are skipped. A process that
        // vanishes before its stat is read gets -1 as parent and is skipped too.
        const long nPid = std::strtol(strName.c_str(), &pEnd, 10);
        if (*pEnd == '\0' && nPid > 0 && ParentOf(static_cast<pid_t>(nPid)) == ::getpid())
            children.push_back(static_cast<pid_t>(nPid));
    }
    return children;
}

// What the bus starts for a client: the built program with -Embedding, its
// exit status written to strStatusFile when it ends (the bus daemon, its
// parent, would keep that to itself; an end by a signal reads 128 + its
// number, as the shell tells it). The bus reads Exec with the shell's
// quoting rules, without a shell.
std::string MakeServiceFile(const std::string& strStatusFile)
{
    // Shell single-quoting: each ' becomes '\''. For example, a'b turns into 'a'\''b'.
    const auto quote = [](const std::string& str) {
        std::string strQuoted = "'";
        for (char ch : str)
            strQuoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        return strQuoted + "'";
    };
    // The two quoted words after the script become $0 and $1 inside it. Writing "$1.new" and then
    // renaming it means GetRecordedStatus sees either no file or the whole number.
    return "[D-BUS Service]\nName=Vorlund.Application\nExec=/bin/sh -c "
           "'\"$0\" -Embedding; echo $? > \"$1.new\" && mv \"$1.new\" \"$1\"' " +
           quote(VORLUND_PROGRAM) + " " + quote(strStatusFile) + "\n";
}

} // namespace

const char* NameOf(ECloseBy closeBy)
{
    switch (closeBy) {
    case ECloseBy::Esc:
        return "Esc";
    case ECloseBy::CloseButton:
        return "CloseButton";
    case ECloseBy::CloseBox:
        return "CloseBox";
    }
    // Reached only for a value outside the enumerators.
    return "Unknown";
}

// The services folder lies under the folder that ProgramEnvironment gives as XDG_DATA_HOME, where
// the session bus looks for service files.
CProgramTestBed::CProgramTestBed()
{
    for (const char* pszDir : {"home", "config", "data/dbus-1/services", "runtime"})
        m_tree.Dir(pszDir);
    // The toolkit refuses a runtime folder others may read.
    ::chmod(m_tree.Path("runtime").c_str(), 0700);
}

CProgramTestBed::~CProgramTestBed()
{
    for (pid_t nPid : m_adopted)
        ::kill(nPid, SIGKILL);
    // Teardown runs in reverse order of start; the display connection goes before the server whose
    // display it uses.
    m_pBus.reset();
    m_pDisplay.reset();
    m_pXServer.reset();
    // Whatever the bus had started is ours now (this process is the
    // subreaper of its descendants): kill it, and what it started in turn.
    for (int nRound = 0; nRound < 100; ++nRound) {
        const std::vector<pid_t> children = ChildrenOfThisProcess();
        if (children.empty())
            break;
        for (pid_t nPid : children) {
            ::kill(nPid, SIGKILL);
            ::waitpid(nPid, nullptr, 0);
        }
    }
}

void CProgramTestBed::StartDisplay()
{
    // The server comes first, because the connection is made to the display it reports.
    m_pXServer = std::make_unique<CXServer>(m_tree.Path("xserver.log"));
    m_pDisplay = std::make_unique<CXDisplay>(m_pXServer->GetDisplay());
}

void CProgramTestBed::StartBus()
{
    // The service file must exist before the daemon starts, or the daemon cannot activate the
    // program. At this point m_pBus is still null, so the bus's environment has no bus address of
    // its own.
    std::ofstream(GetServiceFilePath()) << MakeServiceFile(m_tree.Path("status"));
    // The daemon hands its environment to what it starts.
    m_pBus = std::make_unique<CSessionBus>(ProgramEnvironment(), m_tree.Path("bus.log"));
}

std::vector<std::string> CProgramTestBed::ProgramEnvironment() const
{
    // Built from scratch, not inherited: only the variables listed below pass through from the
    // test's environment.
    std::vector<std::string> env = {
        "HOME=" + m_tree.Path("home"),
        "XDG_CONFIG_HOME=" + m_tree.Path("config"),
        "XDG_DATA_HOME=" + m_tree.Path("data"),
        "XDG_RUNTIME_DIR=" + m_tree.Path("runtime"),
        "LC_ALL=C.UTF-8",
    };
    // PATH and the sanitizer options are forwarded only when set, so sanitized builds keep their
    // settings.
    for (const char* pszName : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* pszValue = std::getenv(pszName))
            env.push_back(std::string(pszName) + "=" + pszValue);
    }
    if (m_pXServer)
        env.push_back("DISPLAY=" + m_pXServer->GetDisplay());
    if (m_pBus)
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + m_pBus->GetAddress());
    return env;
}

void CProgramTestBed::SetVariable(std::vector<std::string>& env, const std::string& strName,
                                  const std::string& strValue)
{
    // The "=" in the prefix keeps "AB=1" when setting "A". Every existing entry is removed,
    // duplicates included. For example, {"A=1","A=2"} with A set to 3 ends as {"A=3"}.
    const std::string strPrefix = strName + "=";
    std::erase_if(env, [&](const std::string& strEntry) { return strEntry.starts_with(strPrefix); });
    env.push_back(strPrefix + strValue);
}

std::unique_ptr<CChildProcess> CProgramTestBed::StartProgram(const std::vector<std::string>& args,
                                                             const std::vector<std::string>& env,
                                                             const std::string& strProgram)
{
    // strProgram serves both as argv[0] and as the path that is spawned.
    std::vector<std::string> argv{strProgram};
    argv.insert(argv.end(), args.begin(), args.end());
    // Both log files are opened for appending, so output from successive programs in one test bed
    // accumulates.
    return std::make_unique<CChildProcess>(argv, env, m_tree.Path("program.log"), -1, m_tree.Path("program.err"));
}

std::string CProgramTestBed::GetStandardOutput() const
{
    return ReadFile(m_tree.Path("program.log"));
}

std::string CProgramTestBed::GetStandardError() const
{
    return ReadFile(m_tree.Path("program.err"));
}

std::string CProgramTestBed::ProgramOutput() const
{
    return "[standard output] " + GetStandardOutput() + "[standard error] " + GetStandardError();
}

std::string CProgramTestBed::CopyProgramWithoutHelpFiles()
{
    m_tree.Dir("bare");
    // The copy sits alone in its own folder, so none of the files that lie beside the built
    // program are there.
    const std::filesystem::path copy = std::filesystem::path(m_tree.Path("bare")) / "vorlund";
    std::filesystem::copy_file(VORLUND_PROGRAM, copy);
    return copy.string();
}

unsigned long CProgramTestBed::WaitForMainWindow(pid_t nPid, CChildProcess* pProcess, std::string* pstrWhy)
{
    return WaitForWindow(nPid, kMainWindow, pProcess, pstrWhy);
}

unsigned long CProgramTestBed::WaitForWindow(pid_t nPid, const std::string& strName, CChildProcess* pProcess,
                                             std::string* pstrWhy, const std::vector<unsigned long>& passedOver)
{
    // The predicate also stops the wait when the program has ended, instead of running out the
    // full deadline. Windows in passedOver are skipped, so a later window of the same name can be
    // found.
    unsigned long nWindow = 0;
    const bool bShown = WaitUntil([&] {
        if (pProcess != nullptr && !pProcess->IsRunning())
            return true;
        for (unsigned long nFound : m_pDisplay->FindWindows(nPid, strName)) {
            if (std::find(passedOver.begin(), passedOver.end(), nFound) == passedOver.end() &&
                m_pDisplay->IsShown(nFound)) {
                nWindow = nFound;
                return true;
            }
        }
        return false;
    });
    // Checked before bShown, so a program that died is reported with its end and output even if
    // the wait also timed out. pstrWhy must point to a string whenever failure is possible.
    if (pProcess != nullptr && !pProcess->IsRunning()) {
        *pstrWhy = "the program ended before a window named \"" + strName + "\" was shown: " +
                   pProcess->DescribeEnd() + "; it wrote: " + ProgramOutput();
        return 0;
    }
    if (!bShown) {
        *pstrWhy = "no window named \"" + strName + "\" was shown within " + std::to_string(kDeadline.count()) + " s";
        return 0;
    }
    return nWindow;
}

bool CProgramTestBed::WaitUntil(const std::function<bool()>& fnDone, std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // fnDone is tried once before the deadline is checked, so even a zero timeout evaluates it
    // once.
    while (!fnDone()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string CProgramTestBed::Type(unsigned long nWindow, const std::string& strKeys)
{
    // Keys sent to a window (xdotool's --window) arrive as synthetic
    // events, which the toolkit ignores; typed into the focused window
    // through XTEST they arrive as a keyboard's.
    const std::vector<std::vector<std::string>> commands = {
        {VORLUND_XDOTOOL, "windowfocus", "--sync", std::to_string(nWindow)},
        {VORLUND_XDOTOOL, "key", strKeys},
    };
    // The tool gets only DISPLAY; its path comes from the build, so no PATH is needed.
    std::vector<std::string> env = {"DISPLAY=" + m_pXServer->GetDisplay()};
    for (const std::vector<std::string>& command : commands) {
        // Both commands append to one log, so a failure message shows everything either command
        // wrote.
        const std::string strLog = m_tree.Path("xdotool.log");
        // If the wait times out, the tool's destructor kills and reaps it on return.
        CChildProcess tool(command, env, strLog);
        if (!tool.WaitForExit(kDeadline))
            return command[1] + " did not finish within " + std::to_string(kDeadline.count()) + " s";
        if (!tool.ExitedWith(0))
            return command[1] + " failed (" + tool.DescribeEnd() + "): " + ReadFile(strLog);
    }
    return {};
}

std::string CProgramTestBed::Close(unsigned long nWindow, ECloseBy closeBy)
{
    switch (closeBy) {
    case ECloseBy::Esc:
        return Type(nWindow, "Escape");
    case ECloseBy::CloseButton:
        return Type(nWindow, "alt+c");
    case ECloseBy::CloseBox:
        // The delete request is only sent; whether the window closes is for the caller to wait
        // for.
        m_pDisplay->SendDeleteWindow(nWindow);
        return {};
    }
    // Reached only for a value outside the enumerators.
    return "unknown way to close";
}

std::optional<int> CProgramTestBed::GetRecordedStatus() const
{
    const std::string strStatus = ReadFile(m_tree.Path("status"));
    if (strStatus.empty())
        return std::nullopt;
    // atoi stops at the line break. For example, "137\n" gives 137, a death by SIGKILL (128 + 9).
    return std::atoi(strStatus.c_str());
}

std::string CProgramTestBed::ReadIni() const
{
    return ReadFile(GetIniPath());
}

std::string CProgramTestBed::ReadServiceFile() const
{
    return ReadFile(GetServiceFilePath());
}

bool CProgramTestBed::IsAlive(pid_t nPid) const
{
    // A process that ended but is not yet reaped (a zombie) is not alive.
    std::istringstream fields(StatusFieldsOf(nPid));
    char chState = 0;
    // The state letter is the first field after the name. A process that is gone gives no fields,
    // so the stream fails and the answer is false.
    fields >> chState;
    return fields && chState != 'Z';
}
