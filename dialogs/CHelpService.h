// The program's help service: the one place that opens and closes the help
// window. One per program, created before the main dialog and outliving it;
// the dialogs reach it through CDialog::GetHelpService().
//
// Contract:
// - WinHelp(file, HELP_CONTEXT, n) shows topic n of the help file in the
//   help window (created on first use, see CHelpViewer::ShowTopic); FALSE
//   when it cannot: the file or its contents file missing, unreadable or
//   malformed, or no topic n. The window is left as it was then.
// - WinHelp(file, HELP_QUIT, 0) closes the help window, if any; TRUE.
// - Any other command does nothing and returns FALSE.
// - ShowHelp() is what the program's dialogs and message boxes call: it asks
//   for the topic in the program's own help file under the wait cursor, and,
//   when that fails, tells the user with a "Failed to launch help." warning
//   box over the asking window (the cursor restored first). Asked for the
//   topic of that box itself, it does nothing: that would only fail again.
// - F1 in any of the program's windows asks for help (see CHelpKeyFilter):
//   a service created while the application exists watches its keys from
//   then until the service goes.
#pragma once

#include <memory>
#include <string>

#include "platform/Types.h"

class CHelpKeyFilter;
class CHelpViewer;
class QKeyEvent;
class QWidget;

class CHelpService final {
public:
    static constexpr UINT HELP_CONTEXT = 1;
    static constexpr UINT HELP_QUIT = 2;
    // Help asked from a dialog: this plus the dialog's template ID.
    static constexpr UINT kDialogContextBase = 0x20000;
    // Help asked from a message box: this plus the ID of the box's text.
    static constexpr UINT kMessageContextBase = 0x30000;
    // The ID of the text "Failed to launch help.".
    static constexpr UINT IDS_HELP_FAILED = 0xF107;
    static constexpr const char* kHelpFailedText = "Failed to launch help.";

    explicit CHelpService(std::string strHelpFile);
    ~CHelpService();
    CHelpService(const CHelpService&) = delete;
    CHelpService& operator=(const CHelpService&) = delete;

    BOOL WinHelp(const std::string& strHelpFile, UINT nCommand, UINT nData);

    // Topic nContext of GetHelpFilePath(); on failure the warning box, modal
    // to pAsking's window (pAsking may be nullptr).
    void ShowHelp(UINT nContext, QWidget* pAsking);

    // F1 with Shift, Ctrl and Alt all up: the key that asks for help.
    static BOOL IsHelpKey(const QKeyEvent& event);

    // The topic an address of a page the program links to names: TRUE with
    // nTopic for "#N", N decimal digits only and at most the largest UINT
    // (the form the help file's own links take); FALSE for anything else,
    // which is an address for the desktop.
    static BOOL GetTopicOfAddress(const std::string& strAddress, UINT& nTopic);

    const std::string& GetHelpFilePath() const { return m_strHelpFile; }
    void SetHelpFilePath(std::string strHelpFile) { m_strHelpFile = std::move(strHelpFile); }

    // The help window; nullptr before the first topic and after HELP_QUIT.
    CHelpViewer* GetViewer() const { return m_pViewer.get(); }
    // The context of the last topic shown; 0 when none was.
    UINT GetCurrentTopic() const;

private:
    std::string m_strHelpFile;
    std::unique_ptr<CHelpViewer> m_pViewer;
    std::unique_ptr<CHelpKeyFilter> m_pKeyFilter;
};
