// The object an automation client holds: while it lives the program stays
// up, and the main dialog only hides when the user closes it. Its face on the
// bus is CAutomationServer's; this class is the link between the
// application, its main dialog and the client's hold.
//
// Contract:
// - Construction locks the application (its count of live objects goes up
//   by one), links the application's main window as m_pDialog (null when
//   there is none) and attaches itself to that dialog as its m_pAutoProxy,
//   in this order.
// - Destruction detaches itself from m_pDialog, if it still has one, and
//   then unlocks the application, which may end the main dialog's run.
// - The dialog going first unlinks it (m_pDialog becomes null), so the
//   proxy never reaches a dialog that is gone.
#pragma once

#include <QObject>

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
    CVorlundDlg* m_pDialog = nullptr;

private:
    CVorlundApp& m_app;
};
