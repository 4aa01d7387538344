/*
 * Builds the program's window-modal OK box that carries a help context, and runs the critical box
 * that reports a file exception from saving the settings.
 */
#include "dialogs/CHelpMessageBox.h"

#include <QCoreApplication>

#include "dialogs/CHelpService.h"
#include "locations/CLocationList.h"
#include "platform/CFileException.h"

CHelpMessageBox::CHelpMessageBox(QMessageBox::Icon nIcon, const QString& strText, UINT nHelpContext,
                                 CHelpService* pHelpService, QWidget* pParent)
    : QMessageBox(nIcon, QCoreApplication::applicationName(), strText, QMessageBox::Ok, pParent),
      m_nHelpContext(nHelpContext),
      m_pHelpService(pHelpService)
{
    // Plain text, so a path or message holding angle brackets is shown as written and not read as
    // markup.
    setTextFormat(Qt::PlainText);
    setWindowModality(Qt::WindowModal);
}

void CHelpMessageBox::ShowFileError(const CFileException& e, CHelpService* pHelpService, QWidget* pParent)
{
    CHelpMessageBox box(QMessageBox::Critical, QString::fromStdString(CLocationList::GetFileErrorMessage(e)),
                        CHelpService::kMessageContextBase + CLocationList::GetFileErrorMessageId(e), pHelpService,
                        pParent);
    box.exec();
}
