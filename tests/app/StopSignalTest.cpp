// SIGINT, SIGTERM and SIGHUP sent to the window's own process, through the
// run the program itself makes (RunMainDialog): a purge under way stops at
// its next step and keeps its record, the list is saved, and the run ends
// with 128 + the signal number, whatever box is up and whoever holds the
// window. A save that fails then is written to the error stream.
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/CVorlundApp.h"
#include "app/CVorlundDlgAutoProxy.h"
#include "app/RunMainDialog.h"
#include "platform/CStopSignals.h"
#include "dialogs/CVorlundDlg.h"
#include "platform/CFileSystemWrapper.h"
#include "tests/app/CNoBusApp.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

namespace {

// Sends the signal to this process when the purge asks for its first
// removal, which then goes ahead: the signal arrives in the middle of a run.
class CSignallingFileSystem final : public CFileSystemWrapper {
public:
    explicit CSignallingFileSystem(int nSignal) : CFileSystemWrapper(CFileSystem::Default()), m_nSignal(nSignal) {}

    int RemoveEntry(int nDirFd, const char* pszName) override
    {
        if (!m_bSent) {
            m_bSent = true;
            ::kill(::getpid(), m_nSignal);
        }
        return m_target.RemoveEntry(nDirFd, pszName);
    }

private:
    int m_nSignal;
    BOOL m_bSent = false;
};

// Every modal window that comes up while it lives, by its text. fnOnBox
// (when set) is called for it instead of closing it; a box that is still up
// once the events fnOnBox caused are handled is counted as outliving it and
// closed, so that no box can hang a test.
class CBoxWatcher final : public QObject {
public:
    CBoxWatcher()
    {
        // Also a box that goes again before the timer could see it.
        qApp->installEventFilter(this);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (pModal == nullptr || !pModal->isVisible() || pModal == m_pLast)
                return;
            m_pLast = pModal;
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            m_seen.push_back(pBox != nullptr ? pBox->text().toStdString() : pModal->windowTitle().toStdString());
            if (!m_fnOnBox) {
                pModal->close();
                return;
            }
            m_fnOnBox(pModal);
            QCoreApplication::processEvents();
            if (pModal->isVisible() && !m_bEnded) {
                ++m_nOutlived;
                pModal->close();
            }
        });
        m_timer.start();
    }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Show && qobject_cast<QMessageBox*>(pWatched) != nullptr)
            ++m_nShown;
        return false;
    }

    std::vector<std::string> m_seen;
    int m_nShown = 0;
    std::function<void(QWidget*)> m_fnOnBox;
    int m_nOutlived = 0;
    // Set once the main dialog has ended: a box whose loop is left then
    // goes with its caller.
    BOOL m_bEnded = false;

private:
    QTimer m_timer;
    QWidget* m_pLast = nullptr;
};

class StopSignalTest : public ::testing::Test {
public:
    StopSignalTest()
    {
        m_tree.File("vorlund.HLP");
        m_tree.File("vorlund.cnt");
    }

    std::string Ini() const { return m_tree.Path("config/vorlund.INI"); }
    std::string Saved(const std::vector<std::string>& folders) const
    {
        std::string strText = "[Locations]\n";
        for (std::size_t i = 0; i < folders.size(); ++i)
            strText += "Path" + std::to_string(i) + "=" + m_tree.Path(folders[i]) + "\nSubFolders" +
                       std::to_string(i) + "=0\n";
        return strText + "Count=" + std::to_string(folders.size()) + "\n";
    }

    // Runs the program's main dialog as main() does; fnInLoop is called
    // once the program's loop runs, with the dialog and the application.
    int Run(const std::function<void(CVorlundDlg&, CVorlundApp&)>& fnInLoop)
    {
        int nExit = -1;
        CNoBusApp app(m_tree.Path("vorlund"), {"-Embedding"}, [&](CVorlundApp& running) {
            QTimer::singleShot(0, [&] {
                CVorlundDlg& dlg = *running.GetMainWnd();
                dlg.SetErrorStream(m_err);
                fnInLoop(dlg, running);
            });
            CStopSignals stopSignals(true);
            nExit = RunMainDialog(running, Ini(), stopSignals);
        });
        app.InitInstance();
        m_pProxy.reset();
        EXPECT_EQ(app.GetLockCount(), 0);
        return nExit;
    }

    CTempTree m_tree;
    std::ostringstream m_err;
    std::unique_ptr<CVorlundDlgAutoProxy> m_pProxy;
};

// Outside a run, each signal saves the list and ends: with the window
// shown, hidden by a client's hold, or under a box that waits for an answer.
TEST_F(StopSignalTest, OutsideARunEachSignalSavesAndEndsWith128PlusItsNumber)
{
    m_tree.Dir("a");
    m_tree.Dir("b");
    const struct {
        const char* pszWhat;
        int nSignal;
        std::function<void(CVorlundDlg&, CVorlundApp&, StopSignalTest&)> fnBefore;
    } cases[] = {
        {"shown", SIGTERM, nullptr},
        {"shown, SIGINT", SIGINT, nullptr},
        {"shown, SIGHUP", SIGHUP, nullptr},
        {"held and hidden", SIGTERM,
         [](CVorlundDlg& dlg, CVorlundApp& app, StopSignalTest& test) {
             test.m_pProxy = std::make_unique<CVorlundDlgAutoProxy>(app);
             dlg.close();
         }},
        {"under the About box", SIGHUP,
         [](CVorlundDlg& dlg, CVorlundApp&, StopSignalTest&) { dlg.OnSysCommand(CVorlundDlg::IDM_ABOUTBOX); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::filesystem::remove_all(m_tree.Path("config"));
        m_err.str("");
        CBoxWatcher watcher;
        // The About box is answered with the signal.
        watcher.m_fnOnBox = [&c](QWidget*) { ::raise(c.nSignal); };
        const int nExit = Run([&](CVorlundDlg& dlg, CVorlundApp& app) {
            QObject::connect(&dlg, &QDialog::finished, [&watcher] { watcher.m_bEnded = true; });
            dlg.OnDropFiles({m_tree.Path("b"), m_tree.Path("a")});
            if (c.fnBefore)
                c.fnBefore(dlg, app, *this);
            // Sent once only: under the box, the box has sent it.
            if (watcher.m_seen.empty())
                ::raise(c.nSignal);
        });
        EXPECT_EQ(nExit, 128 + c.nSignal);
        EXPECT_EQ(ReadAll(Ini()), Saved({"a", "b"}));
        EXPECT_EQ(m_err.str(), "");
        EXPECT_EQ(watcher.m_nOutlived, 0);
    }
}

// A save that fails when a signal ends the program cannot ask anyone: it is
// written to the error stream, the program still ends, and a settings file
// that is a link is left as it is, with its target.
TEST_F(StopSignalTest, ASaveThatFailsThenIsWrittenToTheErrorStream)
{
    m_tree.Dir("a");
    m_tree.Dir("line\nbreak");
    m_tree.File("target.txt");
    m_tree.Symlink("../target.txt", "config/vorlund.INI");

    CBoxWatcher watcher;
    int nExit = Run([&](CVorlundDlg& dlg, CVorlundApp&) {
        dlg.OnDropFiles({m_tree.Path("a")});
        ::raise(SIGTERM);
    });
    EXPECT_EQ(nExit, 128 + SIGTERM);
    EXPECT_EQ(m_err.str(), "vorlund: the list of folders could not be saved in " + Ini() +
                               "; the file was left as it was.\n");
    EXPECT_EQ(ReadAll(m_tree.Path("target.txt")), "");
    struct stat st {};
    ASSERT_EQ(::lstat(Ini().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Rows the file cannot hold are named; the others are saved.
    ::unlink(Ini().c_str());
    m_err.str("");
    nExit = Run([&](CVorlundDlg& dlg, CVorlundApp&) {
        dlg.OnDropFiles({m_tree.Path("line\nbreak"), m_tree.Path("a")});
        ::raise(SIGINT);
    });
    EXPECT_EQ(nExit, 128 + SIGINT);
    EXPECT_EQ(m_err.str(), "vorlund: these folders could not be saved in " + Ini() + ":\n" + m_tree.Path("line\\nbreak") +
                               "\n");
    EXPECT_EQ(ReadAll(Ini()), Saved({"a"}));
    EXPECT_TRUE(watcher.m_seen.empty());
}

// Mid-purge: the run stops at its next step, its record says so and ends
// with the summary, no final box waits, the list is saved.
TEST_F(StopSignalTest, MidPurgeTheRunStopsAtItsNextStepAndTheListIsSaved)
{
    for (const char* pszFile : {"one/a.1", "one/a.2", "one/b.1", "one/b.2", "two/c.1", "two/c.2"})
        m_tree.File(pszFile, std::string(pszFile).back() == '2' ? 1'600'000'100 : 1'600'000'000);
    CSignallingFileSystem fs(SIGTERM);
    CBoxWatcher watcher;
    std::string strLog;
    const int nExit = Run([&](CVorlundDlg& dlg, CVorlundApp&) {
        dlg.SetFileSystem(fs);
        dlg.OnDropFiles({m_tree.Path("one"), m_tree.Path("two")});
        dlg.OnOK();
        strLog = dlg.GetResultsLog().GetText();
    });
    EXPECT_EQ(nExit, 128 + SIGTERM);
    EXPECT_EQ(strLog, "Purging " + m_tree.Path("one") + "\r\n" + "Purged 1 files for " + m_tree.Path("one/a") +
                          " .\r\nPurge stopped before the end.\r\n\r\nDeleted 1 files from 1 folders.\r\n");
    EXPECT_EQ(m_tree.List(), (std::set<std::string>{"config/", "config/vorlund.INI", "one/", "one/a.2", "one/b.1",
                                                    "one/b.2", "two/", "two/c.1", "two/c.2", "vorlund.HLP",
                                                    "vorlund.cnt"}));
    EXPECT_EQ(ReadAll(Ini()), Saved({"one", "two"}));
    EXPECT_EQ(watcher.m_nShown, 0);
}

// A signal while the finished run's box waits for its answer: the box goes,
// and the program saves and ends.
TEST_F(StopSignalTest, ASignalWhileTheFinalBoxWaitsEndsTheProgram)
{
    m_tree.File("one/a.1", 1'600'000'000);
    m_tree.File("one/a.2", 1'600'000'100);
    CBoxWatcher watcher;
    watcher.m_fnOnBox = [](QWidget*) { ::raise(SIGTERM); };
    const int nExit = Run([&](CVorlundDlg& dlg, CVorlundApp&) {
        dlg.OnDropFiles({m_tree.Path("one")});
        dlg.OnOK();
    });
    EXPECT_EQ(nExit, 128 + SIGTERM);
    EXPECT_EQ(watcher.m_seen, std::vector<std::string>{"Deleted 1 files from 1 folders."});
    EXPECT_EQ(watcher.m_nOutlived, 0);
    EXPECT_FALSE(m_tree.Exists("one/a.1"));
    EXPECT_EQ(ReadAll(Ini()), Saved({"one"}));
}

} // namespace
