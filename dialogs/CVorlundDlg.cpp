#include "dialogs/CVorlundDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QShowEvent>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>

#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <utility>

#include <sys/stat.h>

#include "dialogs/CAboutDlg.h"
#include "dialogs/CDialogResources.h"
#include "dialogs/CFolderPicker.h"
#include "dialogs/CHelpMessageBox.h"
#include "dialogs/CHelpService.h"
#include "dialogs/CListSaver.h"
#include "dialogs/DroppedPaths.h"
#include "dialogs/FileSystemText.h"
#include "platform/CDriveClassifier.h"
#include "platform/CFileException.h"
#include "platform/CFileSystem.h"
#include "platform/CProfileFile.h"
#include "platform/CStopSignals.h"
#include "purge/CPurgeRun.h"

// The build's pages, generated into the build tree.
#include "WebAddresses.h"

const char* const CVorlundDlg::kDonateUrl = VORLUND_DONATE_URL;
const char* const CVorlundDlg::kBackupAdviceUrl = VORLUND_BACKUP_URL;

namespace {

BOOL IsDirectory(const std::string& strPath)
{
    struct stat st {};
    return ::stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

} // namespace

CVorlundDlg::CVorlundDlg(std::string strCommandLine, std::string strSettingsPath, QWidget* pParent)
    : CDialog(IDD, pParent),
      m_strCommandLine(std::move(strCommandLine)),
      m_strSettingsPath(std::move(strSettingsPath)),
      m_pErr(&std::cerr),
      m_pFileSystem(&CFileSystem::Default()),
      m_listLocations(CLocationList::kListStyle),
      m_locations(m_listLocations),
      m_hIcon(CDialogResources::LoadProgramIcon()),
      m_viewLocations(m_listLocations)
{
    m_locations.SetButtonListener([this](BOOL bPurgeEnabled, BOOL bRemoveEnabled) {
        m_btnPurge.setEnabled(bPurgeEnabled);
        m_btnRemove.setEnabled(bRemoveEnabled);
    });
    m_listLocations.SetNotifyHandler([this](UINT nCode) {
        if (nCode == LBN_SELCHANGE)
            OnSelchangeLocations();
    });
    m_richResults.SetLog(&m_log);
    m_richResults.SetBatchHandler([this] { OnBatchWritten(); });

    connect(&m_btnAdd, &QPushButton::clicked, this, &CVorlundDlg::OnAdd);
    connect(&m_btnRemove, &QPushButton::clicked, this, &CVorlundDlg::OnRemove);
    connect(&m_btnPurge, &QPushButton::clicked, this, &CVorlundDlg::OnOK);
    connect(&m_editFrame, &CListFrameEdit::FocusGained, this, &CVorlundDlg::OnSetfocusFrame);
}

CVorlundDlg::~CVorlundDlg()
{
    QuitHelp();
    m_richResults.SetLog(nullptr);
    m_listLocations.SetNotifyHandler(nullptr);
    m_locations.SetButtonListener(nullptr);
}

void CVorlundDlg::DoDataExchange()
{
    DDX_Control(IDC_WARNING, &m_richWarning);
    DDX_Control(IDC_RESULTS, &m_richResults);
    DDX_Control(IDC_FRAME, &m_editFrame);
    DDX_Control(IDC_ADD, &m_btnAdd);
    DDX_Control(IDC_REMOVE, &m_btnRemove);
    DDX_Control(IDC_LOCATIONS, &m_viewLocations);
    DDX_Control(1, &m_btnPurge);
}

BOOL CVorlundDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    setWindowIcon(m_hIcon);
    m_btnAdd.setFocus();
    BuildListFrame();

    if (const int nError = m_locations.LoadLocations(CProfileFile(m_strSettingsPath)); nError != 0) {
        // Told once the window is up, so the user sees what the message is about.
        QTimer::singleShot(0, this, [this, nError] { ReportLoadFailure(nError); });
    }

    AddCommandLineFolder();
    SetUpWarningLine();

    if (auto* pClose = qobject_cast<QAbstractButton*>(GetDlgItem(2)))
        connect(pClose, &QAbstractButton::clicked, this, &CVorlundDlg::reject);
    if (auto* pDonate = qobject_cast<QAbstractButton*>(GetDlgItem(IDC_DONATE)))
        connect(pDonate, &QAbstractButton::clicked, this, &CVorlundDlg::OnDonate);
    return false;
}

void CVorlundDlg::BuildListFrame()
{
    // The frame's client area: inside its border.
    QStyleOptionFrame option;
    option.initFrom(&m_editFrame);
    const int nBorder = m_editFrame.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &m_editFrame);
    const QRect rcClient = m_editFrame.rect().adjusted(nBorder, nBorder, -nBorder, -nBorder);
    const int W = rcClient.width();
    const int H = rcClient.height();

    m_headerModel.setColumnCount(2);
    m_headerModel.setHeaderData(0, Qt::Horizontal, QStringLiteral("subfolders"));
    m_headerModel.setHeaderData(1, Qt::Horizontal, QStringLiteral("folder"));
    m_pHeader = new QHeaderView(Qt::Horizontal, &m_editFrame);
    m_pHeader->hide();
    m_pHeader->setObjectName(QStringLiteral("header%1").arg(IDC_HEADER));
    m_pHeader->setModel(&m_headerModel);
    m_pHeader->setFont(font());
    m_pHeader->setDefaultAlignment(Qt::AlignCenter);
    m_pHeader->setSectionsClickable(false);
    m_pHeader->setStretchLastSection(false);
    m_pHeader->setMinimumSectionSize(0);
    m_pHeader->resizeSection(0, kCheckColumnWidth);
    m_pHeader->resizeSection(1, W - kCheckColumnWidth);

    m_editFrame.m_pList = &m_viewLocations;
    m_editFrame.m_pHeader = m_pHeader;
    m_viewLocations.setParent(&m_editFrame);
    m_viewLocations.setGeometry(rcClient.left(), rcClient.top() + kHeaderHeight, W, H - kHeaderHeight);
    m_viewLocations.raise();
    m_viewLocations.show();
    m_viewLocations.SetHeader(m_pHeader);
    m_pHeader->setGeometry(rcClient.left(), rcClient.top(), W, kHeaderHeight);
    m_pHeader->raise();
    m_pHeader->show();
    m_editFrame.AttachHeader(m_pHeader);
}

void CVorlundDlg::AddCommandLineFolder()
{
    // The whole text, untrimmed and unquoted: a quoted path names no folder.
    if (!m_strCommandLine.empty() && IsDirectory(m_strCommandLine))
        m_locations.AddLocation(m_strCommandLine, 0);
}

void CVorlundDlg::SetUpWarningLine()
{
    m_richWarning.setFrameStyle(QFrame::NoFrame);
    m_richWarning.setReadOnly(true);
    m_richWarning.setUndoRedoEnabled(false);
    m_richWarning.setLineWrapMode(QTextEdit::NoWrap);
    m_richWarning.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_richWarning.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_richWarning.document()->setDocumentMargin(0);
    m_richWarning.setContextMenuPolicy(Qt::NoContextMenu);
    QPalette palette = m_richWarning.palette();
    for (const QPalette::ColorGroup nGroup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(nGroup, QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
    m_richWarning.setPalette(palette);
    m_richWarning.viewport()->setAutoFillBackground(true);

    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontUnderline(true);
    format.setForeground(QColor(0, 0, 255));
    // The text is set again so that all of it takes the format.
    m_richWarning.clear();
    m_richWarning.setCurrentCharFormat(format);
    QTextCursor cursor(m_richWarning.document());
    cursor.insertText(QString::fromLatin1(kWarningText), format);

    // Disabled, the line takes neither clicks nor the focus, and its mouse
    // events go on to the dialog (see mouseReleaseEvent). Should it ever be
    // enabled, its own click and focus open the page.
    m_richWarning.installEventFilter(this);
    m_richWarning.viewport()->installEventFilter(this);
}

BOOL CVorlundDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (m_richWarning.isEnabled()) {
        if (pWatched == &m_richWarning && pEvent->type() == QEvent::FocusIn)
            OnBackupAdvice();
        else if (pWatched == m_richWarning.viewport() && pEvent->type() == QEvent::MouseButtonRelease
                 && static_cast<QMouseEvent*>(pEvent)->button() == Qt::LeftButton)
            OnBackupAdvice();
    }
    return CDialog::eventFilter(pWatched, pEvent);
}

void CVorlundDlg::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton) {
        const QPoint pt = pEvent->position().toPoint();
        const QRect rc = m_richWarning.geometry();
        // Inclusive of left + width and top + height: one pixel past the
        // line's last column and row.
        if (pt.x() >= rc.left() && pt.x() <= rc.left() + rc.width() && pt.y() >= rc.top()
            && pt.y() <= rc.top() + rc.height())
            OnBackupAdvice();
    }
    CDialog::mouseReleaseEvent(pEvent);
}

void CVorlundDlg::OnBackupAdvice()
{
    OpenPage(m_strBackupAdviceUrl);
}

void CVorlundDlg::OnDonate()
{
    OpenPage(m_strDonateUrl);
}

void CVorlundDlg::SetPageAddresses(std::string strDonateUrl, std::string strBackupAdviceUrl)
{
    m_strDonateUrl = std::move(strDonateUrl);
    m_strBackupAdviceUrl = std::move(strBackupAdviceUrl);
}

void CVorlundDlg::OpenPage(const std::string& strAddress)
{
    UINT nTopic = 0;
    if (!CHelpService::GetTopicOfAddress(strAddress, nTopic)) {
        QDesktopServices::openUrl(QUrl(QString::fromStdString(strAddress)));
        return;
    }
    if (CHelpService* pService = GetHelpService())
        pService->ShowHelp(nTopic, this);
}

void CVorlundDlg::OnSetfocusFrame(Qt::FocusReason nReason)
{
    if (m_pHeader != nullptr)
        m_pHeader->viewport()->update();
    // The list comes right after the frame in the tab order, so Shift+Tab
    // from the list lands here: handing it back to the list would trap the
    // focus in a loop. Going backwards, the frame is passed over instead.
    if (nReason == Qt::BacktabFocusReason) {
        focusNextPrevChild(false);
        return;
    }
    m_viewLocations.setFocus(Qt::OtherFocusReason);
}

// --- Purge.

void CVorlundDlg::OnOK()
{
    // The run is modal: a second request that slips in while it paints is dropped.
    if (m_bRunning)
        return;
    m_bRunning = true;
    struct CRunning {
        BOOL& bRunning;
        ~CRunning() { bRunning = false; }
    } running{m_bRunning};

    try {
        CDriveClassifier classifier;
        CPurgeRun run(m_log, classifier, *m_pFileSystem);
        if (m_pStopSignals != nullptr)
            run.SetStopFlag(m_pStopSignals->GetFlag());
        m_strLastMessage = run.Run(m_locations.GetRows(), this);
    } catch (const std::bad_alloc&) {
        m_richResults.Flush();
        QMessageBox::critical(this, ApplicationTitle(), QStringLiteral("Out of memory: the purge stopped before the end."));
    } catch (const std::exception& e) {
        m_richResults.Flush();
        QMessageBox::critical(this, ApplicationTitle(),
                              QStringLiteral("The purge stopped before the end: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    m_bRunning = false;
    // A signal that came during the run stopped it; the rest of its work,
    // saving and ending, waited until now.
    if (const int nSignal = GetPendingStopSignal(); nSignal != 0)
        OnStopSignal(nSignal);
}

void CVorlundDlg::accept()
{
    // Enter and the default button both mean "&Purge": the dialog never ends by accepting.
    OnOK();
}

void CVorlundDlg::BeginWaitCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++m_nWaitCursor;
    // Show the cleared log and the cursor before the first folder is read.
    OnBatchWritten();
}

void CVorlundDlg::EndWaitCursor()
{
    if (m_nWaitCursor > 0) {
        --m_nWaitCursor;
        QApplication::restoreOverrideCursor();
    }
}

void CVorlundDlg::ShowMessage(const std::string& strMessage)
{
    m_richResults.Flush();
    // The program is about to end: a box would wait for no one.
    if (GetPendingStopSignal() != 0)
        return;
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), QString::fromStdString(strMessage), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    // Blocks this window only: help opened from the box stays usable.
    box.setWindowModality(Qt::WindowModal);
    // The box wants the pointer, not the hourglass the run still holds.
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    box.exec();
    QApplication::restoreOverrideCursor();
}

void CVorlundDlg::OnBatchWritten()
{
    // Paint and timers only: no click or key reaches the dialog mid-run.
    if (m_bRunning)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Locations.

void CVorlundDlg::OnAdd()
{
    CFolderPicker picker(this);
    // Blocks this window only: help opened from the picker stays usable.
    picker.setWindowModality(Qt::WindowModal);
    if (picker.exec() == QDialog::Accepted && !picker.GetPath().empty())
        m_locations.AddLocation(picker.GetPath(), 0);
}

void CVorlundDlg::OnRemove()
{
    m_locations.OnRemove();
}

void CVorlundDlg::OnSelchangeLocations()
{
    m_locations.OnSelchangeLocations();
}

void CVorlundDlg::OnDropFiles(const std::vector<std::string>& names)
{
    for (const std::string& strName : names) {
        if (strName.empty())
            continue;
        if (IsDirectory(strName)) {
            m_locations.AddLocation(strName, 0);
            continue;
        }
        // A file adds the folder that holds it. Names without a slash are
        // not paths a drop delivers, and are passed over.
        const std::string strFolder = FolderOfFile(strName);
        if (!strFolder.empty())
            m_locations.AddLocation(strFolder, 0);
    }
}

void CVorlundDlg::dragEnterEvent(QDragEnterEvent* pEvent)
{
    if (!m_bRunning && pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CVorlundDlg::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (!m_bRunning && pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CVorlundDlg::dropEvent(QDropEvent* pEvent)
{
    if (m_bRunning)
        return;
    OnDropFiles(LocalPathsOf(*pEvent->mimeData()));
    pEvent->acceptProposedAction();
}

void CVorlundDlg::ReportLoadFailure(int nError)
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
                    QStringLiteral("The settings file %1 cannot be read: %2.")
                        .arg(FromFileSystem(m_strSettingsPath), QString::fromLocal8Bit(std::strerror(nError))),
                    QMessageBox::Ok, this);
    box.setInformativeText(QStringLiteral("The saved folders are not shown, and the file is left as it is."));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

// --- Closing.

int CVorlundDlg::RunMainLoop()
{
    // Only the dialog's end ends the loop: a hidden window, or the last
    // visible one closing, must not.
    QApplication::setQuitOnLastWindowClosed(false);
    const QMetaObject::Connection ending =
        connect(this, &QDialog::finished, qApp, [this] { QCoreApplication::exit(m_nExitStatus); });
    show();
    // Its own loop, not the dialog's exec(): hiding a dialog ends the loop
    // that its exec() runs, and a held window must hide and live on.
    QApplication::exec();
    disconnect(ending);
    return m_nExitStatus;
}

void CVorlundDlg::OnClientGone()
{
    CarryOutClose(ECloseTrigger::clientGone);
}

void CVorlundDlg::SetStopSignals(CStopSignals* pSignals)
{
    delete m_pStopNotifier;
    m_pStopNotifier = nullptr;
    m_pStopSignals = pSignals;
    if (pSignals == nullptr || pSignals->GetWakeFd() < 0)
        return;
    m_pStopNotifier = new QSocketNotifier(pSignals->GetWakeFd(), QSocketNotifier::Read, this);
    connect(m_pStopNotifier, &QSocketNotifier::activated, this, [this] {
        m_pStopSignals->DrainWakeFd();
        if (const int nSignal = GetPendingStopSignal(); nSignal != 0)
            OnStopSignal(nSignal);
    });
}

void CVorlundDlg::OnStopSignal(int nSignal)
{
    if (m_nExitStatus == 0)
        m_nExitStatus = 128 + nSignal;
    CarryOutClose(ECloseTrigger::stopSignal);
}

int CVorlundDlg::GetPendingStopSignal() const
{
    return m_pStopSignals != nullptr ? m_pStopSignals->GetFlag()->load() : 0;
}

BOOL CVorlundDlg::IsBlocked() const
{
    const QWidget* pModal = QApplication::activeModalWidget();
    return !isEnabled() || (pModal != nullptr && pModal != this);
}

BOOL CVorlundDlg::CarryOutClose(ECloseTrigger nTrigger)
{
    // Once ended, a late signal or release has nothing left to do.
    if (m_bEnded)
        return true;
    const CCloseDecision decision = DecideClose(nTrigger, {m_bRunning, m_bHeld, IsBlocked()});
    if (decision.bStopRun)
        StopRun();
    if (decision.bSave) {
        const CListSaver saver(m_locations, m_strSettingsPath);
        if (!decision.bAskOnFailure)
            saver.SaveOrReport(*m_pErr);
        else if (!saver.SaveOrAsk(this, GetHelpService()))
            return false;
    }
    if (decision.bHide)
        hide();
    if (decision.bEnd)
        done(QDialog::Rejected);
    return decision.bEnd;
}

void CVorlundDlg::StopRun()
{
    // The run takes no input, so a modal window up now is one of its own
    // boxes (the final one, or a failure's).
    if (QWidget* pModal = QApplication::activeModalWidget(); pModal != nullptr && pModal != this)
        pModal->close();
}

void CVorlundDlg::OnCancel()
{
    CarryOutClose(ECloseTrigger::cancel);
}

void CVorlundDlg::reject()
{
    OnCancel();
}

void CVorlundDlg::done(int nResult)
{
    m_bEnded = true;
    CDialog::done(nResult);
    QuitHelp();
}

void CVorlundDlg::showEvent(QShowEvent* pEvent)
{
    m_bEnded = false;
    CDialog::showEvent(pEvent);
}

void CVorlundDlg::QuitHelp()
{
    if (CHelpService* pService = GetHelpService())
        pService->WinHelp(pService->GetHelpFilePath(), CHelpService::HELP_QUIT, 0);
}

void CVorlundDlg::closeEvent(QCloseEvent* pEvent)
{
    // The close box of the window frame. Not QDialog's own handling, which
    // would take it for the Cancel command.
    pEvent->setAccepted(CarryOutClose(ECloseTrigger::closeBox));
}

// --- Painting and the context menu.

void CVorlundDlg::paintEvent(QPaintEvent* pEvent)
{
    if (isMinimized()) {
        // Where a window system still draws a minimised window's client
        // area, the icon sits in its middle.
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const int cx = style()->pixelMetric(QStyle::PM_LargeIconSize);
        const int cy = cx;
        const int x = (width() - cx + 1) / 2;
        const int y = (height() - cy + 1) / 2;
        m_hIcon.paint(&painter, QRect(x, y, cx, cy));
        return;
    }
    CDialog::paintEvent(pEvent);
    // The header is drawn again after the dialog, unless this paint is only
    // the ground beneath the frame, which then repaints its own children.
    if (m_pHeader != nullptr && !pEvent->region().subtracted(QRegion(m_editFrame.geometry())).isEmpty()) {
        QPointer<QWidget> pViewport = m_pHeader->viewport();
        QTimer::singleShot(0, this, [pViewport] {
            if (pViewport)
                pViewport->update();
        });
    }
}

QMenu* CVorlundDlg::CreateContextMenu()
{
    auto* pMenu = new QMenu(this);
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    const std::string strAbout = GetTemplate().HasStyle("WS_SYSMENU") ? CDialogResources::LoadString(IDS_ABOUTBOX)
                                                                       : std::string();
    if (!strAbout.empty()) {
        pMenu->addSeparator();
        QAction* pAbout = pMenu->addAction(QString::fromStdString(strAbout));
        connect(pAbout, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    }
    return pMenu;
}

void CVorlundDlg::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (m_bRunning)
        return;
    QMenu* pMenu = CreateContextMenu();
    if (pMenu->actions().isEmpty()) {
        pMenu->deleteLater();
        return;
    }
    pMenu->popup(pEvent->globalPos());
}

void CVorlundDlg::OnSysCommand(UINT nID)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(this);
        dlgAbout.DoModal();
    }
}
