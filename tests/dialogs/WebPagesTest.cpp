// The two pages the main dialog links to: Donate and the blue backup-advice
// line. A page is a topic of the help file ("#N", as the build has them by
// default) or an address the desktop opens.
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/CHelpService.h"
#include "dialogs/CHelpViewer.h"
#include "dialogs/CVorlundDlg.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FileText.h"

namespace {

// Records the pages the program hands to the desktop.
class CPageRecorder final : public QObject {
    Q_OBJECT

public:
    std::vector<QUrl> m_urls;

public slots:
    void Open(const QUrl& url) { m_urls.push_back(url); }
};

// Neither web address starts with '#', so GetTopicOfAddress rejects both and the dialog hands them
// to the desktop, where the recorder catches them.
const char* const kWebDonate = "https://donate.example.org/form?locale=GB&currency=GBP";
const char* const kWebBackup = "http://backup.example.org/advice";

class WebPagesTest : public ::testing::Test {
protected:
    // The help file and its contents file are copied into the temporary tree where m_help looks
    // for them, and the recorder takes http, https and mailto so that no real browser or mail
    // program is started.
    void SetUp() override
    {
        WriteAll(m_tree.Path("help/vorlund.HLP"), ReadAll(VORLUND_RES_DIR "/vorlund.HLP"));
        WriteAll(m_tree.Path("help/vorlund.cnt"), ReadAll(VORLUND_RES_DIR "/vorlund.cnt"));
        for (const char* pszScheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(pszScheme), &m_recorder, "Open");
    }
    // Desktop URL handlers are process-wide, so they are removed here; otherwise they would still
    // point at this fixture's recorder after it is destroyed.
    void TearDown() override
    {
        for (const char* pszScheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(pszScheme));
    }

    // Waiting until the window is exposed lets the mouse events that later tests send through
    // windowHandle() reach the dialog's widgets.
    std::unique_ptr<CVorlundDlg> Open()
    {
        auto pDlg = std::make_unique<CVorlundDlg>("", m_tree.Path("config/vorlund.INI"));
        pDlg->SetHelpService(&m_help);
        pDlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pDlg.get()));
        return pDlg;
    }

    // A left click on the backup-advice line, through the window system, as
    // a person gives it.
    static void ClickBackupLine(CVorlundDlg& dlg)
    {
        // The click goes to the window, not the widget: the line is disabled, as the release test
        // asserts, so the dialog must handle a click at that point itself.
        QTest::mouseClick(dlg.windowHandle(), Qt::LeftButton, {},
                          dlg.GetDlgItem(CVorlundDlg::IDC_WARNING)->geometry().center());
    }

    // The contents entry of the topic the help window shows; empty for none.
    QString ShownEntry() const
    {
        // A missing viewer, a hidden one and one with no current contents entry all read as
        // "nothing shown".
        CHelpViewer* pViewer = m_help.GetViewer();
        if (pViewer == nullptr || !pViewer->isVisible() || pViewer->GetContentsTree()->currentItem() == nullptr)
            return {};
        return pViewer->GetContentsTree()->currentItem()->text(0);
    }

    // Quitting help after each page keeps one page's help window from being taken as the next
    // page's result.
    void CloseHelp() { m_help.WinHelp(m_help.GetHelpFilePath(), CHelpService::HELP_QUIT, 0); }

    // m_tree must stay declared before m_help, whose initializer calls m_tree.Path; members are
    // built in declaration order.
    CTempTree m_tree;
    CHelpService m_help{m_tree.Path("help/vorlund.HLP")};
    CPageRecorder m_recorder;
};

// Only '#' followed by decimal digits that fit a UINT is a topic. 4294967295 is UINT's maximum and
// is accepted; 4294967296 overflows and is rejected. Signs, blanks, letters and any prefix before
// '#' also make the address no topic.
TEST_F(WebPagesTest, AnAddressNamesAHelpTopicOnlyAsHashAndDecimalDigits)
{
    const struct {
        const char* pszAddress;
        bool bTopic;
        UINT nTopic;
    } cases[] = {
        {"#1050", true, 1050},
        {"#0", true, 0},
        {"#4294967295", true, 4294967295u},
        {"#4294967296", false, 0},
        {"#99999999999999999999999", false, 0},
        {"#", false, 0},
        {"", false, 0},
        {"1050", false, 0},
        {"#12a", false, 0},
        {"#+1", false, 0},
        {"#-1", false, 0},
        {"# 1", false, 0},
        {"vorlund.HLP#1040", false, 0},
        {"https://example.org/#1040", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszAddress);
        // The output starts as 7 so each failing case can show that GetTopicOfAddress leaves it
        // untouched.
        UINT nTopic = 7;
        EXPECT_EQ(CHelpService::GetTopicOfAddress(c.pszAddress, nTopic), c.bTopic);
        EXPECT_EQ(nTopic, c.bTopic ? c.nTopic : 7u);
    }
}

// Whatever the build names, each page leads somewhere: a topic the shipped
// help has, or a real address for the desktop, never a placeholder.
TEST_F(WebPagesTest, DonateAndTheBackupLineAsBuiltLeadToPagesThatExist)
{
    // Each built-in address is paired with the way a person reaches it: Donate is a button click,
    // the backup line is a click through the window.
    const struct {
        const char* pszName;
        const char* pszAddress;
        void (*fnOpen)(CVorlundDlg&);
    } pages[] = {
        {"Donate", CVorlundDlg::kDonateUrl,
         [](CVorlundDlg& dlg) { QTest::mouseClick(dlg.GetDlgItem(CVorlundDlg::IDC_DONATE), Qt::LeftButton); }},
        {"backup line", CVorlundDlg::kBackupAdviceUrl, &WebPagesTest::ClickBackupLine},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.pszName);
        auto pDlg = Open();
        // The recorder is cleared per page, so a size of 1 means this one click opened exactly one
        // address.
        m_recorder.m_urls.clear();
        page.fnOpen(*pDlg);
        UINT nTopic = 0;
        // The test parses the built-in address itself to choose its expectation, so it holds for
        // whichever form the build configures.
        if (CHelpService::GetTopicOfAddress(page.pszAddress, nTopic)) {
            EXPECT_EQ(m_help.GetCurrentTopic(), nTopic);
            EXPECT_FALSE(ShownEntry().isEmpty());
            EXPECT_TRUE(m_recorder.m_urls.empty());
        } else {
            ASSERT_EQ(m_recorder.m_urls.size(), 1u);
            const QUrl url = m_recorder.m_urls[0];
            EXPECT_EQ(url, QUrl(QString::fromUtf8(page.pszAddress)));
            // ".invalid" is the reserved top-level domain that never resolves, so an address
            // ending in it would lead nowhere.
            EXPECT_FALSE(url.host().endsWith(QStringLiteral(".invalid"))) << url.toString().toStdString();
            EXPECT_EQ(m_help.GetViewer(), nullptr);
        }
        CloseHelp();
    }
}

TEST_F(WebPagesTest, AHelpTopicOpensInTheHelpWindowAndAWebAddressOnTheDesktop)
{
    // The defaults take the "#N" form from the build's topic numbers, the same form
    // GetTopicOfAddress accepts.
    const std::string strDefaultDonate = "#" + std::to_string(VORLUND_DEFAULT_DONATE_TOPIC);
    const std::string strDefaultBackup = "#" + std::to_string(VORLUND_DEFAULT_BACKUP_TOPIC);
    const struct {
        const char* pszName;
        std::string strDonate;
        std::string strBackup;
        // The contents entries shown, or else the pages the desktop gets.
        const char* pszDonateEntry;
        const char* pszBackupEntry;
    } cases[] = {
        {"the defaults: topics of the shipped help", strDefaultDonate, strDefaultBackup, "Supporting Vorlund",
         "Keeping backups"},
        {"web addresses", kWebDonate, kWebBackup, nullptr, nullptr},
        {"a mail address", "mailto:donate@example.org", strDefaultBackup, nullptr, "Keeping backups"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto pDlg = Open();
        // In the mail case Donate goes to the desktop while the backup line stays a help topic, so
        // each address is routed on its own.
        pDlg->SetPageAddresses(c.strDonate, c.strBackup);
        const struct {
            const char* pszEntry;
            // A reference is enough here because c outlives the inner loop over pages.
            const std::string& strAddress;
            void (*fnOpen)(CVorlundDlg&);
        } pages[] = {
            {c.pszDonateEntry, c.strDonate, [](CVorlundDlg& dlg) { dlg.OnDonate(); }},
            {c.pszBackupEntry, c.strBackup, &WebPagesTest::ClickBackupLine},
        };
        for (const auto& page : pages) {
            m_recorder.m_urls.clear();
            page.fnOpen(*pDlg);
            if (page.pszEntry != nullptr) {
                EXPECT_EQ(ShownEntry(), QString::fromLatin1(page.pszEntry));
                EXPECT_TRUE(m_recorder.m_urls.empty());
            } else {
                ASSERT_EQ(m_recorder.m_urls.size(), 1u);
                EXPECT_EQ(m_recorder.m_urls[0], QUrl(QString::fromStdString(page.strAddress)));
                EXPECT_EQ(m_help.GetViewer(), nullptr);
            }
            CloseHelp();
        }
    }
}

TEST_F(WebPagesTest, AReleaseOnTheBackupLineOrOnePixelPastItOpensTheAdvice)
{
    auto pDlg = Open();
    pDlg->SetPageAddresses(kWebDonate, kWebBackup);
    QWidget* pLine = pDlg->GetDlgItem(CVorlundDlg::IDC_WARNING);
    // The line is disabled, so its clicks are handled by the dialog from the point, which is why a
    // release just outside it can still count.
    ASSERT_FALSE(pLine->isEnabled());
    // QRect::right() is left+width-1. For left 10 and width 100, bottomRight() lies on column 109,
    // 110 is one pixel past and still opens, and 111 does not.
    const QRect rc = pLine->geometry();
    const int xMid = rc.left() + rc.width() / 2;
    const int yMid = rc.top() + rc.height() / 2;
    QWidget* pStatic = nullptr;
    for (QWidget* pControl : pDlg->GetControls()) {
        // The warning label is found by its text exactly as shown, so that a click on it can be
        // checked not to open the advice.
        if (auto* pLabel = qobject_cast<QLabel*>(pControl); pLabel && pLabel->text() == "This utilty deletes files !")
            pStatic = pLabel;
    }
    ASSERT_NE(pStatic, nullptr);
    const struct {
        const char* pszWhere;
        QPoint pt;
        bool bOpens;
    } cases[] = {
        {"middle", {xMid, yMid}, true},
        {"top left corner", rc.topLeft(), true},
        {"last column and row", rc.bottomRight(), true},
        {"one pixel right of the line", {rc.left() + rc.width(), yMid}, true},
        {"one pixel below the line", {xMid, rc.top() + rc.height()}, true},
        {"one pixel past both", {rc.left() + rc.width(), rc.top() + rc.height()}, true},
        {"two pixels right of the line", {rc.left() + rc.width() + 1, yMid}, false},
        {"two pixels below the line", {xMid, rc.top() + rc.height() + 1}, false},
        {"one pixel left of the line", {rc.left() - 1, yMid}, false},
        {"one pixel above the line", {xMid, rc.top() - 1}, false},
        {"the warning text beside it", pStatic->geometry().center(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhere);
        m_recorder.m_urls.clear();
        // Through the window system: the widget under the point gets the
        // events first, as a real click gives them.
        QTest::mousePress(pDlg->windowHandle(), Qt::LeftButton, {}, c.pt);
        // Nothing may open on the press alone; the address is handed over only when the button is
        // released.
        EXPECT_TRUE(m_recorder.m_urls.empty()) << "opened on the press";
        QTest::mouseRelease(pDlg->windowHandle(), Qt::LeftButton, {}, c.pt);
        if (c.bOpens) {
            ASSERT_EQ(m_recorder.m_urls.size(), 1u);
            EXPECT_EQ(m_recorder.m_urls[0], QUrl(QString::fromLatin1(kWebBackup)));
        } else {
            EXPECT_TRUE(m_recorder.m_urls.empty());
        }
    }
    // Another button's release is no click on the line.
    m_recorder.m_urls.clear();
    // A right-button click in the middle of the line must open nothing, since only the left button
    // counts.
    QTest::mouseClick(pDlg->windowHandle(), Qt::RightButton, {}, QPoint(xMid, yMid));
    EXPECT_TRUE(m_recorder.m_urls.empty());
}

} // namespace

#include "WebPagesTest.moc"
