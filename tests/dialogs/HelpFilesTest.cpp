// What the help window reads: the help file, its contents file and what the
// help file refers to, each only a regular file within a size limit, and the
// references only from the help folder.
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/CHelpViewer.h"
#include "tests/support/CTempTree.h"
#include "tests/support/FifoRescue.h"
#include "tests/support/FileText.h"

namespace {

// Sizes no placeholder has: an image shown at one of them was loaded.
const QSize kOutsideSize(7, 5);
const QSize kInsideSize(3, 2);

// Eight GiB that take no room; read, they would take all memory.
void MakeSparse(const std::string& strPath)
{
    WriteAll(strPath, "");
    ASSERT_EQ(::truncate(strPath.c_str(), off_t{8} << 30), 0);
}

class HelpFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tree.Dir("help");
        ASSERT_TRUE(QImage(kOutsideSize, QImage::Format_ARGB32).save(QString::fromStdString(Outside()), "PNG"));
        ASSERT_TRUE(QImage(kInsideSize, QImage::Format_ARGB32).save(QString::fromStdString(m_tree.Path("help/in.png")),
                                                                   "PNG"));
        WriteAll(Contents(), ":Title Small Help\n1 One=1\n1 Two=2\n");
    }

    std::string Hlp() const { return m_tree.Path("help/h.HLP"); }
    std::string Contents() const { return m_tree.Path("help/h.cnt"); }
    std::string Outside() const { return m_tree.Path("outside.png"); }

    // A help file with the markup in its head and its first topic, and a
    // second topic far below it.
    void WriteHelp(const std::string& strHead, const std::string& strBody) const
    {
        std::string strFiller;
        for (int i = 0; i < 80; ++i)
            strFiller += "<p>Line " + std::to_string(i) + ".</p>";
        WriteAll(Hlp(), "<html><head>" + strHead + "</head><body><h1><a name=\"1\">One</a></h1>" + strBody + strFiller
                            + "<h2><a name=\"2\">Two</a></h2>" + strFiller + "</body></html>");
    }

    // Shows topic 2, laid out and painted, so that every reference of the
    // file has been asked for; FALSE when the viewer would not show it.
    static bool ShowAndPaint(CHelpViewer& viewer, const std::string& strHlp)
    {
        if (!viewer.ShowTopic(strHlp, 2))
            return false;
        if (!QTest::qWaitForWindowExposed(&viewer))
            return false;
        viewer.GetBrowser()->viewport()->grab();
        viewer.GetBrowser()->verticalScrollBar()->setValue(0);
        viewer.GetBrowser()->viewport()->grab();
        return true;
    }

    // The size of what the document holds for an image reference.
    static QSize ImageSize(const CHelpViewer& viewer, const QString& strName)
    {
        return qvariant_cast<QPixmap>(viewer.GetBrowser()->document()->resource(QTextDocument::ImageResource,
                                                                                 QUrl(strName)))
            .size();
    }

    CTempTree m_tree;
};

TEST_F(HelpFilesTest, ReferencesLoadOnlyRegularFilesOfTheHelpFolderWithinTheLimit)
{
    ASSERT_EQ(::mkfifo(m_tree.Path("help/fifo.png").c_str(), 0644), 0);
    MakeSparse(m_tree.Path("help/sparse.png"));
    m_tree.Symlink("../outside.png", "help/link.png");
    m_tree.Symlink("in.png", "help/inner-link.png");
    const std::string strFileUrl = QUrl::fromLocalFile(QString::fromStdString(Outside())).toString().toStdString();
    const struct {
        const char* pszName;
        std::string strHead;
        std::string strBody;
        std::string strImage; // an image reference that must not load
    } cases[] = {
        {"a device", "", "<p><img src=\"/dev/zero\"></p>", "/dev/zero"},
        {"a FIFO", "", "<p><img src=\"fifo.png\"></p>", "fifo.png"},
        {"a huge sparse file", "", "<p><img src=\"sparse.png\"></p>", "sparse.png"},
        {"up and out", "", "<p><img src=\"../outside.png\"></p>", "../outside.png"},
        {"an absolute path", "", "<p><img src=\"" + Outside() + "\"></p>", Outside()},
        {"a file URL", "", "<p><img src=\"" + strFileUrl + "\"></p>", strFileUrl},
        {"a link leading out", "", "<p><img src=\"link.png\"></p>", "link.png"},
        {"a link staying inside", "", "<p><img src=\"inner-link.png\"></p>", "inner-link.png"},
        {"a style sheet that is a device", "<link rel=\"stylesheet\" href=\"/dev/zero\">", "", ""},
        {"a style sheet that is a FIFO", "<link rel=\"stylesheet\" href=\"fifo.png\">", "", ""},
        {"a background that is a device", "", "<p style=\"background-image: url(/dev/zero)\">x</p>", "/dev/zero"},
        {"a table background outside", "", "<table background=\"../outside.png\"><tr><td>x</td></tr></table>",
         "../outside.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteHelp(c.strHead, c.strBody);
        CHelpViewer viewer;
        bool bShown = false;
        EXPECT_TRUE(ReturnsWithoutAWriter(m_tree.Path("help/fifo.png"), [&] { bShown = ShowAndPaint(viewer, Hlp()); }));
        ASSERT_TRUE(bShown);
        EXPECT_EQ(viewer.GetCurrentTopic(), 2u);
        if (!c.strImage.empty()) {
            const QSize size = ImageSize(viewer, QString::fromStdString(c.strImage));
            EXPECT_NE(size, kOutsideSize);
            EXPECT_NE(size, kInsideSize);
        }
    }

    // An image of the help folder itself still shows.
    WriteHelp("", "<p><img src=\"in.png\"></p>");
    CHelpViewer viewer;
    ASSERT_TRUE(ShowAndPaint(viewer, Hlp()));
    EXPECT_EQ(ImageSize(viewer, QStringLiteral("in.png")), kInsideSize);
}

TEST_F(HelpFilesTest, AHelpOrContentsFileThatIsNoRegularFileOrTooLargeIsNotShown)
{
    WriteHelp("", "");
    const std::string strHelp = ReadAll(Hlp());
    const std::string strContents = ReadAll(Contents());
    const struct {
        const char* pszName;
        std::string strSpoilt;
        bool bFifo;
    } cases[] = {
        {"help file a FIFO", Hlp(), true},
        {"help file huge", Hlp(), false},
        {"contents file a FIFO", Contents(), true},
        {"contents file huge", Contents(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        WriteAll(Hlp(), strHelp);
        WriteAll(Contents(), strContents);
        ::unlink(c.strSpoilt.c_str());
        if (c.bFifo)
            ASSERT_EQ(::mkfifo(c.strSpoilt.c_str(), 0644), 0);
        else
            MakeSparse(c.strSpoilt);
        CHelpViewer viewer;
        bool bShown = true;
        EXPECT_TRUE(ReturnsWithoutAWriter(c.strSpoilt, [&] { bShown = viewer.ShowTopic(Hlp(), 1); }));
        EXPECT_FALSE(bShown);
        EXPECT_FALSE(viewer.isVisible());
        ::unlink(c.strSpoilt.c_str());
    }
    // The same files, sound, are shown.
    WriteAll(Hlp(), strHelp);
    WriteAll(Contents(), strContents);
    CHelpViewer viewer;
    EXPECT_TRUE(viewer.ShowTopic(Hlp(), 1));
}

} // namespace
