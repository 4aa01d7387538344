// The main dialog: the location list in its frame under a two-column header,
// the Add, Remove and Purge buttons, the results log, the warning band, and
// Close, Help and Donate. It is the program's only working window; the
// program ends when it ends (RunMainLoop).
//
// Contract:
// - The location list control is the one store of the locations while the
//   dialog runs. Every rule about it is CLocationList's; the settings file is
//   read once when the dialog starts and written only by OnCancel.
// - "&Purge" (OnOK, also Enter) runs the purge synchronously: the window keeps
//   painting, so the log is seen to grow, but takes no input until the final
//   message box.
// - Closing: "&Close", Esc, the close box, a stop signal and the release by
//   an automation client are decided by DecideClose (CloseDecision.h); this
//   class carries the decision out. A save that fails, or that leaves rows
//   out the file cannot hold, asks before the window closes or hides (the
//   user may close all the same); after a stop signal it is written to the
//   error stream instead, and the program ends with 128 + the signal number.
// - The dialog knows only whether an automation client holds it
//   (SetHeld); while held, closing only hides the window, and the program
//   runs on until the client lets go (OnClientGone).
// - Stop signals (SetStopSignals): a purge under way stops at its next step,
//   writes "Purge stopped before the end." and its summary, shows no final
//   box; then the list is saved and the dialog ends.
// - Help: the Help button and F1 open the main window's topic (see CDialog);
//   when the dialog ends, in whichever way, the help window closes with it.
// - Donate opens the donation page, and a left-button release on the backup
//   advice line (the blue line of the warning band) the backup-advice page:
//   by default kDonateUrl and kBackupAdviceUrl, the build's settings. A page
//   "#N" is topic N of the help file, shown as help is (a topic that cannot
//   be shown says "Failed to launch help."); any other address goes to the
//   desktop (QDesktopServices::openUrl), and a page that does not open there
//   is not reported. The line is disabled, so a release over it reaches the
//   dialog, which hit-tests it against the line's geometry with all four
//   edges inclusive: the row and column just past the line still count.
#pragma once

#include <QIcon>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextEdit>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "dialogs/CDialog.h"
#include "dialogs/CListFrameEdit.h"
#include "dialogs/CloseDecision.h"
#include "locations/CLocationList.h"
#include "locations/CMyCheckListBox.h"
#include "locations/CMyCheckListBoxView.h"
#include "purge/CPurgeRunView.h"
#include "results/CResultsLog.h"
#include "results/CResultsView.h"

class CFileSystem;
class CStopSignals;
class QHeaderView;
class QSocketNotifier;

class CVorlundDlg final : public CDialog, public CPurgeRunView {
    Q_OBJECT

public:
    static constexpr int IDD = 102;
    static constexpr int IDC_LOCATIONS = 1000;
    static constexpr int IDC_ADD = 1002;
    static constexpr int IDC_REMOVE = 1003;
    static constexpr int IDC_FRAME = 1010;
    static constexpr int IDC_HEADER = 1022;
    static constexpr int IDC_RESULTS = 1027;
    static constexpr int IDC_DONATE = 1028;
    static constexpr int IDC_WARNING = 1032;
    static constexpr UINT IDM_ABOUTBOX = 16;
    static constexpr UINT IDS_ABOUTBOX = 101;
    // The header's height and its first column's width, in pixels.
    static constexpr int kHeaderHeight = 16;
    static constexpr int kCheckColumnWidth = 60;
    static constexpr const char* kWarningText = "** Please ensure that you use adequate backup procedures **";
    // The build's pages (VORLUND_DONATE_URL, VORLUND_BACKUP_URL).
    static const char* const kDonateUrl;
    static const char* const kBackupAdviceUrl;

    // strCommandLine: what is left of the program's command line once the
    // start-up switches are out; a folder it names is added after the saved
    // ones. strSettingsPath: the settings file (empty: none).
    CVorlundDlg(std::string strCommandLine, std::string strSettingsPath, QWidget* pParent = nullptr);
    ~CVorlundDlg() override;

    // --- Commands.
    void OnOK();
    void OnCancel();
    void OnAdd();
    void OnRemove();
    void OnSelchangeLocations();
    // Each dropped item in delivery order: a folder is added, a file adds the
    // folder that holds it. Items are local paths as the file system names them.
    void OnDropFiles(const std::vector<std::string>& names);
    // The context menu's commands: IDM_ABOUTBOX opens the About box.
    void OnSysCommand(UINT nID);
    void OnDonate();
    // The backup advice line was clicked or took the focus.
    void OnBackupAdvice();
    // Other pages for the two (the build's until then).
    void SetPageAddresses(std::string strDonateUrl, std::string strBackupAdviceUrl);

    // --- The program's life.
    // Shows the dialog, not modal, and runs the program's event loop
    // (QApplication::exec, so not from inside a running loop) until the
    // dialog ends; hiding it ends nothing. The exit status: 0, or 128 + the
    // number of the stop signal that ended it.
    int RunMainLoop();
    int GetExitStatus() const { return m_nExitStatus; }
    // Whether an automation client holds the dialog.
    void SetHeld(BOOL bHeld) { m_bHeld = bHeld; }
    BOOL IsHeld() const { return m_bHeld; }
    // The last client of an automated start let go: ends the dialog without
    // saving, unless a purge runs or a modal window is up over it.
    void OnClientGone();
    // The stop signals to obey while the dialog lives (not owned; nullptr
    // for none): the purge polls their flag, and their wake-up descriptor
    // brings each one to OnStopSignal.
    void SetStopSignals(CStopSignals* pSignals);
    // A stop signal arrived: see the contract above.
    void OnStopSignal(int nSignal);
    // Where failures nobody can be asked about go; standard error by default.
    void SetErrorStream(std::ostream& err) { m_pErr = &err; }
    // The file system the purge works on; the machine's own by default.
    void SetFileSystem(CFileSystem& fs) { m_pFileSystem = &fs; }

    // --- State, for the application and for tests.
    CMyCheckListBox& GetListBox() { return m_listLocations; }
    CLocationList& GetLocations() { return m_locations; }
    CResultsLog& GetResultsLog() { return m_log; }
    CResultsView& GetResultsView() { return m_richResults; }
    CMyCheckListBoxView& GetListView() { return m_viewLocations; }
    QHeaderView* GetHeader() const { return m_pHeader; }
    // Error lines of the current or last purge run.
    std::uint64_t GetErrorCount() const { return m_log.m_nErrors; }
    const std::string& GetSettingsPath() const { return m_strSettingsPath; }
    // The text of the final box of the last purge run.
    const std::string& GetLastMessage() const { return m_strLastMessage; }
    // The menu the dialog's surface opens on a right click.
    QMenu* CreateContextMenu();

    // --- CPurgeRunView.
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void ShowMessage(const std::string& strMessage) override;

    void accept() override;
    void reject() override;
    // Ends the dialog and closes the help window.
    void done(int nResult) override;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;

    void closeEvent(QCloseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    BOOL eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void BuildListFrame();
    void SetUpWarningLine();
    void AddCommandLineFolder();
    void OnSetfocusFrame(Qt::FocusReason nReason);
    void OnBatchWritten();
    void ReportLoadFailure(int nError);
    void QuitHelp();
    // A help topic ("#N") through the help service, anything else through
    // the desktop.
    void OpenPage(const std::string& strAddress);
    // Carries out DecideClose for the trigger; TRUE when the dialog ended.
    BOOL CarryOutClose(ECloseTrigger nTrigger);
    BOOL IsBlocked() const;
    // The stop signal received so far, 0 for none.
    int GetPendingStopSignal() const;
    // Makes sure the purge under way returns: its flag is set already, but
    // its final box may be waiting for an answer.
    void StopRun();

    std::string m_strCommandLine;
    std::string m_strSettingsPath;
    std::string m_strLastMessage;
    std::string m_strDonateUrl = kDonateUrl;
    std::string m_strBackupAdviceUrl = kBackupAdviceUrl;
    int m_nWaitCursor = 0;
    BOOL m_bRunning = false;
    BOOL m_bHeld = false;
    BOOL m_bEnded = false;
    int m_nExitStatus = 0;
    CStopSignals* m_pStopSignals = nullptr;
    QSocketNotifier* m_pStopNotifier = nullptr; // a child of the dialog
    std::ostream* m_pErr;
    CFileSystem* m_pFileSystem;

    // The models, then the widgets that show them: members are destroyed in
    // reverse order, so every view goes before what it shows.
    CResultsLog m_log;
    CMyCheckListBox m_listLocations;
    CLocationList m_locations;
    QStandardItemModel m_headerModel;
    QIcon m_hIcon;

    QTextEdit m_richWarning;
    CResultsView m_richResults;
    CListFrameEdit m_editFrame;
    QPushButton m_btnAdd;
    QPushButton m_btnRemove;
    CMyCheckListBoxView m_viewLocations;
    QPushButton m_btnPurge;
    QHeaderView* m_pHeader = nullptr; // a child of the frame
};
