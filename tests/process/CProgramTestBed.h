// The stage for running the built program as a separate process, the way a
// person and a bus client meet it: a home, configuration, data and runtime
// folder of the test's own, an X server of its own with no window manager,
// and a private session bus whose only activatable service is the program.
//
// Every process the test starts ends with the test, however it ends: each
// is owned by an object, and what outlives its parent (the program started
// by the bus) is adopted by this process and killed last.
//
// Waits poll against a generous deadline and return as soon as the state is
// reached: nothing here sleeps a fixed time and calls that a result.
#pragma once

#include <gtest/gtest.h>

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/process/CBusClient.h"
#include "tests/process/CChildProcess.h"
#include "tests/process/CSessionBus.h"
#include "tests/process/CXDisplay.h"
#include "tests/process/CXServer.h"
#include "tests/support/CTempTree.h"

// The three ways a person closes the window.
enum class ECloseBy { Esc, CloseButton, CloseBox };
const char* NameOf(ECloseBy closeBy);
inline void PrintTo(ECloseBy closeBy, std::ostream* pStream)
{
    *pStream << NameOf(closeBy);
}

class CProgramTestBed : public ::testing::Test {
protected:
    static constexpr std::chrono::seconds kDeadline{20};
    // The main window's name.
    static constexpr const char* kMainWindow = "Vorlund";
    // The title of the program's message boxes.
    static constexpr const char* kMessageBox = "vorlund";
    // The name the program serves under on the bus.
    static constexpr const char* kBusName = "Vorlund.Application";

    CProgramTestBed();
    ~CProgramTestBed() override;

    // The X server and the test's connection to it.
    void StartDisplay();
    // The bus, which starts the program (with -Embedding) for a client that
    // asks for Vorlund.Application; the program's exit status is recorded.
    void StartBus();

    // What the program gets: the test's folders, the display and the bus
    // when started, and nothing else of the caller's environment that could
    // steer the toolkit (platform, scaling, a Wayland socket).
    std::vector<std::string> ProgramEnvironment() const;
    // Sets a variable of env, replacing the value it had.
    static void SetVariable(std::vector<std::string>& env, const std::string& strName, const std::string& strValue);
    // A start by a person: the program (the built one unless strProgram
    // names another) with args, its standard output in the file program.log
    // of the test's folder and its standard error in program.err.
    std::unique_ptr<CChildProcess> StartProgram(const std::vector<std::string>& args,
                                                const std::vector<std::string>& env,
                                                const std::string& strProgram = VORLUND_PROGRAM);
    std::string GetStandardOutput() const;
    std::string GetStandardError() const;
    // Both, for a failure's message.
    std::string ProgramOutput() const;
    // A copy of the built program in a folder of its own, without the help
    // files that lie beside the original.
    std::string CopyProgramWithoutHelpFiles();

    // The main window of process nPid once it is shown; 0 after the deadline
    // or when pProcess (if given) ended first, which pstrWhy then tells.
    unsigned long WaitForMainWindow(pid_t nPid, CChildProcess* pProcess, std::string* pstrWhy);
    // The same for a shown window named exactly strName, other than those
    // passed over (a box just closed may be listed for a moment yet).
    unsigned long WaitForWindow(pid_t nPid, const std::string& strName, CChildProcess* pProcess, std::string* pstrWhy,
                                const std::vector<unsigned long>& passedOver = {});
    bool WaitUntil(const std::function<bool()>& fnDone, std::chrono::milliseconds timeout = kDeadline) const;

    // Focuses the window and types keys ("Escape", "alt+c") through XTEST, as
    // a keyboard would; "" when done, else what went wrong.
    std::string Type(unsigned long nWindow, const std::string& strKeys);
    // Esc, the Close button's Alt+C, or the close box's request as a window
    // manager sends it; "" when done, else what went wrong.
    std::string Close(unsigned long nWindow, ECloseBy closeBy);

    // The program started by the bus: its exit status once it has ended.
    std::optional<int> GetRecordedStatus() const;
    // Adopts the program started by the bus, to be killed with the test.
    void Adopt(pid_t nPid) { m_adopted.push_back(nPid); }

    std::string GetIniPath() const { return m_tree.Path("config/vorlund.INI"); }
    std::string ReadIni() const;
    // The line the settings file holds for a folder of the list.
    static std::string EntryFor(const std::string& strFolder) { return "=" + strFolder + "\n"; }
    // The bus's service file for the program, where a user start writes its
    // own; "" while there is none.
    std::string ReadServiceFile() const;
    bool IsAlive(pid_t nPid) const;

    CTempTree m_tree;
    std::unique_ptr<CXServer> m_pXServer;
    std::unique_ptr<CXDisplay> m_pDisplay;
    std::unique_ptr<CSessionBus> m_pBus;

private:
    std::string GetServiceFilePath() const
    {
        return m_tree.Path("data/dbus-1/services/Vorlund.Application.service");
    }

    std::vector<pid_t> m_adopted;
};
