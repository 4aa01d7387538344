#include "dialogs/CDialog.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

#include "dialogs/CDialogResources.h"
#include "dialogs/CGroupBox.h"
#include "dialogs/CHelpService.h"

namespace {

// The CDialog the widget is part of, itself included; nullptr for none.
CDialog* EnclosingDialog(QWidget* pWidget)
{
    for (; pWidget != nullptr; pWidget = pWidget->parentWidget()) {
        if (auto* pDialog = qobject_cast<CDialog*>(pWidget))
            return pDialog;
    }
    return nullptr;
}

} // namespace

CDialog::CDialog(int nIDTemplate, QWidget* pParent)
    : QDialog(pParent), m_nIDTemplate(nIDTemplate), m_pTemplate(&CDialogResources::GetTemplate(nIDTemplate))
{
    setFont(CDialogResources::GetDialogFont(*m_pTemplate));
    m_base = CDialogResources::MeasureBaseUnits(font());
    setWindowTitle(QString::fromStdString(m_pTemplate->m_strCaption));
    // A fixed frame with the buttons the template asks for, and no others.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_pTemplate->HasStyle("WS_SYSMENU"))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_pTemplate->HasStyle("WS_MINIMIZEBOX"))
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    const QRect rcClient = CDialogResources::ToPixels(m_pTemplate->m_rcUnits, m_base);
    setFixedSize(rcClient.size());
    setAcceptDrops(m_pTemplate->HasExStyle("WS_EX_ACCEPTFILES"));
}

CDialog::~CDialog() = default;

BOOL CDialog::Create()
{
    if (m_bCreated)
        return true;
    m_bCreated = true;
    DoDataExchange();
    QWidget* pPrevTab = nullptr;
    for (const DialogItemTemplate& item : m_pTemplate->m_items) {
        const auto it = m_bound.find(item.nId);
        const BOOL bBound = it != m_bound.end();
        QWidget* pWidget = bBound ? it->second : CreateControl(item);
        ApplyItem(pWidget, item, bBound);
        // Later controls lie above earlier ones, as the template stacks them.
        pWidget->raise();
        if (item.HasStyle("WS_TABSTOP")) {
            if (pPrevTab != nullptr)
                QWidget::setTabOrder(pPrevTab, pWidget);
            pPrevTab = pWidget;
        }
        m_controls.push_back(pWidget);
        if (item.nId == ID_HELP) {
            if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
                connect(pButton, &QAbstractButton::clicked, this, &CDialog::OnHelp);
        }
    }
    OnInitDialog();
    return true;
}

int CDialog::DoModal()
{
    Create();
    // exec() alone would make the dialog application-modal, and that blocks
    // every other window, the help window included: help asked from the
    // dialog could then be seen but not scrolled or searched.
    setWindowModality(Qt::WindowModal);
    return exec();
}

CHelpService* CDialog::GetHelpService() const
{
    for (const QWidget* pWidget = this; pWidget != nullptr; pWidget = pWidget->parentWidget()) {
        if (const auto* pDialog = qobject_cast<const CDialog*>(pWidget); pDialog != nullptr && pDialog->m_pHelpService)
            return pDialog->m_pHelpService;
    }
    return nullptr;
}

UINT CDialog::GetHelpContext() const
{
    return CHelpService::kDialogContextBase + static_cast<UINT>(m_nIDTemplate);
}

void CDialog::OnHelp()
{
    CDialog* pAsking = qobject_cast<CDialog*>(QApplication::activeModalWidget());
    if (pAsking == nullptr)
        pAsking = EnclosingDialog(QApplication::focusWidget());
    if (pAsking == nullptr)
        pAsking = this;
    if (CHelpService* pService = pAsking->GetHelpService())
        pService->ShowHelp(pAsking->GetHelpContext(), pAsking);
}

QWidget* CDialog::GetDlgItem(int nId) const
{
    if (nId == -1)
        return nullptr;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_pTemplate->m_items[i].nId == nId)
            return m_controls[i];
    }
    return nullptr;
}

void CDialog::DDX_Control(int nId, QWidget* pWidget)
{
    m_bound[nId] = pWidget;
}

void CDialog::showEvent(QShowEvent* pEvent)
{
    Create();
    QDialog::showEvent(pEvent);
}

QWidget* CDialog::CreateGroupBox(const QString& strCaption)
{
    auto* pGroup = new CGroupBox(strCaption, this);
    // The frame's top line runs through the middle of the caption, as the
    // template's layout assumes; most styles put the caption above the frame
    // instead, which would push the frame onto the controls inside it.
    const int nHalfLine = QFontMetrics(font()).height() / 2;
    pGroup->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                                         " margin-top: %1px; }"
                                         "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                         " left: 6px; padding: 0 2px; background-color: palette(window); }")
                              .arg(nHalfLine));
    return pGroup;
}

QWidget* CDialog::CreateControl(const DialogItemTemplate& item)
{
    const QString strCaption = QString::fromStdString(item.strCaption);
    if (item.strKind == "groupbox")
        return CreateGroupBox(strCaption);
    if (item.strKind == "button" || item.strKind == "defbutton")
        return new QPushButton(strCaption, this);
    if (item.strKind == "edit")
        return new QLineEdit(strCaption, this);
    if (item.strKind == "richedit")
        return new QTextEdit(strCaption, this);
    auto* pLabel = new QLabel(this);
    // A static's "&" marks a mnemonic unless the template says otherwise.
    pLabel->setTextFormat(Qt::PlainText);
    pLabel->setText(item.HasStyle("SS_NOPREFIX") ? strCaption : QString(strCaption).remove(QLatin1Char('&')));
    return pLabel;
}

void CDialog::ApplyItem(QWidget* pWidget, const DialogItemTemplate& item, BOOL bBound)
{
    pWidget->setParent(this);
    pWidget->setFont(font());
    pWidget->setGeometry(CDialogResources::ToPixels(item.rcUnits, m_base));
    if (bBound) {
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            pButton->setText(QString::fromStdString(item.strCaption));
    }
    if (auto* pButton = qobject_cast<QPushButton*>(pWidget)) {
        pButton->setDefault(item.strKind == "defbutton");
        // Enter presses the focused button, else the default one.
        pButton->setAutoDefault(true);
    }
    if (!item.HasStyle("WS_TABSTOP"))
        pWidget->setFocusPolicy(pWidget->focusPolicy() == Qt::NoFocus ? Qt::NoFocus : Qt::ClickFocus);
    pWidget->setEnabled(!item.HasStyle("WS_DISABLED"));
    pWidget->setVisible(item.HasStyle("WS_VISIBLE"));
}
