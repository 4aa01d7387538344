#include "dialogs/CHelpMessageBox.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "dialogs/CHelpService.h"
#include "locations/CLocationList.h"
#include "platform/CFileException.h"

CHelpMessageBox::CHelpMessageBox(QMessageBox::Icon nIcon, const QString& strText, UINT nHelpContext,
                                 CHelpService* pHelpService, QWidget* pParent)
    : QMessageBox(nIcon, QCoreApplication::applicationName(), strText, QMessageBox::Ok, pParent),
      m_nHelpContext(nHelpContext),
      m_pHelpService(pHelpService)
{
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

void CHelpMessageBox::keyPressEvent(QKeyEvent* pEvent)
{
    if (CHelpService::IsHelpKey(*pEvent)) {
        const UINT nFailedContext = CHelpService::kMessageContextBase + CHelpService::IDS_HELP_FAILED;
        if (m_pHelpService != nullptr && m_nHelpContext != nFailedContext)
            m_pHelpService->ShowHelp(m_nHelpContext, this);
        pEvent->accept();
        return;
    }
    QMessageBox::keyPressEvent(pEvent);
}
