#include "dialogs/CHelpService.h"

#include <QKeyEvent>
#include <QMessageBox>

#include "dialogs/CHelpMessageBox.h"
#include "dialogs/CHelpViewer.h"

CHelpService::CHelpService(std::string strHelpFile)
    : m_strHelpFile(std::move(strHelpFile))
{
}

CHelpService::~CHelpService() = default;

BOOL CHelpService::WinHelp(const std::string& strHelpFile, UINT nCommand, UINT nData)
{
    switch (nCommand) {
    case HELP_CONTEXT: {
        std::unique_ptr<CHelpViewer> pNew;
        CHelpViewer* pViewer = m_pViewer.get();
        if (pViewer == nullptr) {
            pNew = std::make_unique<CHelpViewer>();
            pViewer = pNew.get();
        }
        if (!pViewer->ShowTopic(strHelpFile, nData))
            return false;
        if (pNew)
            m_pViewer = std::move(pNew);
        return true;
    }
    case HELP_QUIT:
        m_pViewer.reset();
        return true;
    default:
        return false;
    }
}

void CHelpService::ShowHelp(UINT nContext, QWidget* pAsking)
{
    if (WinHelp(m_strHelpFile, HELP_CONTEXT, nContext))
        return;
    CHelpMessageBox box(QMessageBox::Warning, QString::fromLatin1(kHelpFailedText),
                        kMessageContextBase + IDS_HELP_FAILED, this, pAsking);
    box.exec();
}

UINT CHelpService::GetCurrentTopic() const
{
    return m_pViewer ? m_pViewer->GetCurrentTopic() : 0;
}

BOOL CHelpService::IsHelpKey(const QKeyEvent& event)
{
    return event.key() == Qt::Key_F1
        && (event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::NoModifier;
}
