// Watches the start of the window system and, when it cannot start, ends the
// program with a word to the person who started it instead of the toolkit's
// abort (a core dump and advice to reinstall, which is not what is wrong).
// QtCore only.
//
// Contract:
// - While a guard is armed (from construction until Disarm() or its end),
//   the toolkit's messages are held back and a fatal one ends the process at
//   once: DescribeFailure()'s text goes to standard error and the exit status
//   is 1. Nothing else runs then (no destructors, no exit handlers): the
//   program has done nothing yet that would need them.
// - Disarm() puts back the message handler that was there before and hands
//   it the held messages in their order, so a start that works prints what
//   it always printed. The destructor disarms a guard still armed.
// - One guard at a time, armed around the construction of the application
//   object only, on the main thread (messages may come from any thread).
#pragma once

#include <QString>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

class CDisplayGuard final {
public:
    // A message of the toolkit as the guard keeps it.
    struct CHeldMessage {
        QtMsgType nType;
        std::string strCategory, strFile, strFunction;
        int nLine;
        QString strText;
    };

    // strProgramPath: argv[0]; its base name starts every line written.
    explicit CDisplayGuard(const char* pszProgramPath);
    ~CDisplayGuard();
    CDisplayGuard(const CDisplayGuard&) = delete;
    CDisplayGuard& operator=(const CDisplayGuard&) = delete;

    void Disarm();

    // What the person is told when the window system did not start: the
    // display the environment names (each variable as given, nullptr when
    // unset; an empty one counts as unset), or the window system chosen with
    // QT_QPA_PLATFORM, then the toolkit's warnings and errors of the start as
    // indented detail (its plugin loader's only when the person chose the
    // window system), then, unless they chose it, what to do. Every line ends
    // with a line break.
    static std::string DescribeFailure(const std::string& strProgram, const char* pszDisplay,
                                       const char* pszWaylandDisplay, const char* pszPlatform,
                                       const std::vector<CHeldMessage>& warnings);

private:
    static void HandleMessage(QtMsgType nType, const QMessageLogContext& context, const QString& strText);

    std::string m_strProgram;
    QtMessageHandler m_pfnPrevious = nullptr;
    bool m_bArmed = false;
    std::mutex m_mutex;
    std::vector<CHeldMessage> m_held;
};
