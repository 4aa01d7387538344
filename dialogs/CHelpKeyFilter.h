// F1 anywhere in the program: watches every key the application delivers and
// turns F1 (with Shift, Ctrl and Alt all up) in one of the program's windows
// into a request to its help service. Installed on the application by
// CHelpService, one per service.
//
// Contract:
// - The window that has the key decides the topic (FindRequest): a message
//   box with a help context of its own opens that; one of the program's
//   dialogs (a CDialog) opens its own topic; any other window opened over one
//   of them (a plain message box, the folder picker, a menu) opens the main
//   window's topic, that of the outermost CDialog it belongs to.
// - The request goes to the help service of that box or dialog. F1 is taken
//   (never reaches the widget) when it goes to this filter's service; a key
//   held down asks once. Keys for any other service, and F1 outside the
//   program's dialogs (the help window itself), pass on untouched.
#pragma once

#include <QObject>

#include "platform/Types.h"

class CHelpService;
class QWidget;

class CHelpKeyFilter final : public QObject {
    Q_OBJECT

public:
    explicit CHelpKeyFilter(CHelpService& service);

    // The help F1 in pTarget asks for: TRUE with the service to ask, the
    // topic and the window asking; FALSE when no dialog of the program has
    // the key.
    static BOOL FindRequest(QWidget* pTarget, CHelpService*& pService, UINT& nContext, QWidget*& pAsking);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CHelpService& m_service;
};
