// The object an automation client holds: while it lives the program stays
// up, and the main dialog only hides when the user closes it. Its face on the
// bus is CAutomationServer's; this class is the link between the
// application, its main dialog and the client's hold.
//
// Contract:
// - Construction locks the application (its count of live objects goes up
//   by one), links the application's main window as m_pDialog (null when
//   there is none) and marks that dialog as held, in this order.
// - Destruction marks m_pDialog, if it is still there, as no longer held,
//   and then unlocks the application, which may end the main dialog's run.
// - The dialog knows nothing of this class: it is only told it is held. A
//   dialog that goes first leaves m_pDialog null, so the proxy never
//   reaches a dialog that is gone.
#pragma once

#include <QObject>
#include <QPointer>

class CVorlundApp;
class CVorlundDlg;

class CVorlundDlgAutoProxy final : public QObject {
    Q_OBJECT

public:
    explicit CVorlundDlgAutoProxy(CVorlundApp& app);
    ~CVorlundDlgAutoProxy() override;
    CVorlundDlgAutoProxy(const CVorlundDlgAutoProxy&) = delete;
    CVorlundDlgAutoProxy& operator=(const CVorlundDlgAutoProxy&) = delete;

    // The dialog this proxy keeps alive; not owned.
    QPointer<CVorlundDlg> m_pDialog;

private:
    CVorlundApp& m_app;
};
