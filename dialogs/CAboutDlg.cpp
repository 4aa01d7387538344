/*
 * Fills in the About box built from template IDD. After the base class creates the controls, each
 * icon item gets the program icon scaled to its label's height, and the name and notice labels get
 * their texts. The OK button then closes the box and takes focus.
 */
#include "dialogs/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/CDialogResources.h"

CAboutDlg::CAboutDlg(QWidget* pParent) : CDialog(IDD, pParent) {}

QString CAboutDlg::GetNameLine()
{
    return QStringLiteral("Vorlund version " VORLUND_VERSION);
}

QString CAboutDlg::GetNotice()
{
    return QStringLiteral("Deletions are final: keep backups.");
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CDialogTemplate& dialog = GetTemplate();
    for (std::size_t i = 0; i < dialog.m_items.size(); ++i) {
        if (dialog.m_items[i].strKind != "icon")
            continue;
        // Indexes the controls by template item, as Create stores them one per item in that order.
        if (auto* pIcon = qobject_cast<QLabel*>(GetControls()[i])) {
            const int nSize = pIcon->height();
            pIcon->setPixmap(CDialogResources::LoadProgramIcon().pixmap(nSize, nSize));
        }
    }
    if (auto* pName = qobject_cast<QLabel*>(GetDlgItem(IDC_NAME)))
        pName->setText(GetNameLine());
    if (auto* pNotice = qobject_cast<QLabel*>(GetDlgItem(IDC_NOTICE)))
        pNotice->setText(GetNotice());
    if (auto* pOk = qobject_cast<QPushButton*>(GetDlgItem(1))) {
        connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
        pOk->setFocus();
    }
    return true;
}
