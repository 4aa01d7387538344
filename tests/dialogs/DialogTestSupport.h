// Helpers for driving the program's dialogs on the offscreen platform.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace dialog_test {

// Calls fnAnswer with the next modal widget to appear (it must close it),
// polling from the event loop that the modal widget's exec() runs. Leaves
// the modal widget that is up already alone.
inline void OnNextModal(std::function<void(QWidget*)> fnAnswer)
{
    QWidget* pBefore = QApplication::activeModalWidget();
    auto* pPoll = new QTimer;
    pPoll->setInterval(5);
    QObject::connect(pPoll, &QTimer::timeout, [pPoll, pBefore, fnAnswer] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal == nullptr || pModal == pBefore || !pModal->isVisible())
            return;
        pPoll->stop();
        pPoll->deleteLater();
        fnAnswer(pModal);
    });
    pPoll->start();
}

// What a message box showed.
struct CBoxSeen {
    bool bSeen = false;
    QString strTitle;
    QString strText;
    QMessageBox::Icon nIcon = QMessageBox::NoIcon;
    int nButtons = 0;
};

// Answers the next message box with its button of the role (or its only button).
inline void AnswerNextBox(CBoxSeen& seen, QMessageBox::ButtonRole nRole = QMessageBox::InvalidRole)
{
    OnNextModal([&seen, nRole](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        if (pBox == nullptr) {
            pModal->close();
            return;
        }
        seen.bSeen = true;
        seen.strTitle = pBox->windowTitle();
        seen.strText = pBox->text();
        seen.nIcon = pBox->icon();
        seen.nButtons = static_cast<int>(pBox->buttons().size());
        for (QAbstractButton* pButton : pBox->buttons()) {
            if (nRole == QMessageBox::InvalidRole || pBox->buttonRole(pButton) == nRole) {
                pButton->click();
                return;
            }
        }
        pBox->close();
    });
}

} // namespace dialog_test
