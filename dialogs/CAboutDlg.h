// The About box: the program icon, its name and version, and a one-line
// notice, with an OK button. Opened from the main dialog's context menu.
#pragma once

#include "dialogs/CDialog.h"

class CAboutDlg final : public CDialog {
    Q_OBJECT

public:
    static constexpr int IDD = 100;
    // Controls of the box that carry a text of their own.
    static constexpr int IDC_NAME = 1101;
    static constexpr int IDC_NOTICE = 1102;

    explicit CAboutDlg(QWidget* pParent = nullptr);

    static QString GetNameLine();
    static QString GetNotice();

protected:
    BOOL OnInitDialog() override;
};
