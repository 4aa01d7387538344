// A message box of the program that carries a help context: F1 (with Shift,
// Ctrl and Alt all up) while it is up opens that topic through the help
// service (see CHelpKeyFilter), and the box stays up.
//
// Contract:
// - One OK button, the text as plain text, the application name as caption.
// - Window-modal, like the program's dialogs: it blocks the window it was
//   opened from, not the help window, so the topic F1 opens can be read and
//   scrolled while the box waits for its answer.
// - The box that reports a failure to launch help (context
//   CHelpService::kMessageContextBase + IDS_HELP_FAILED) asks for no help:
//   that would only fail again.
// - Without a help service F1 does nothing.
#pragma once

#include <QMessageBox>

#include "platform/Types.h"

class CHelpService;
class CFileException;

class CHelpMessageBox final : public QMessageBox {
    Q_OBJECT

public:
    CHelpMessageBox(QMessageBox::Icon nIcon, const QString& strText, UINT nHelpContext, CHelpService* pHelpService,
                    QWidget* pParent);

    UINT GetHelpContext() const { return m_nHelpContext; }
    CHelpService* GetHelpService() const { return m_pHelpService; }

    // The box for a failed save of the settings file: the message of
    // CLocationList::GetFileErrorMessage, a critical icon, and the help
    // context of that message's text ID. Runs it; returns when it is answered.
    static void ShowFileError(const CFileException& e, CHelpService* pHelpService, QWidget* pParent);

private:
    UINT m_nHelpContext;
    CHelpService* m_pHelpService;
};
