// What a start without a display says, the guard that holds the toolkit's
// messages while the window system starts, and the built program started
// where no display server answers.
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CDisplayGuard.h"
#include "tests/support/CTempTree.h"

namespace {

Q_LOGGING_CATEGORY(lcGuardTest, "vorlund.guardtest")

using CHeld = CDisplayGuard::CHeldMessage;

CHeld Held(QtMsgType nType, const char* pszCategory, const char* pszText)
{
    return {nType, pszCategory, "", "", 0, QString::fromLatin1(pszText)};
}

// What reaches the handler that was there before the guard.
struct CSeen {
    QtMsgType nType;
    std::string strCategory;
    QString strText;
};
std::vector<CSeen> g_seen;

void Record(QtMsgType nType, const QMessageLogContext& context, const QString& strText)
{
    g_seen.push_back({nType, context.category == nullptr ? "" : context.category, strText});
}

// A display number no X server listens on, on a socket file or an abstract
// one.
std::string UnusedDisplay()
{
    std::ifstream unixSockets("/proc/net/unix");
    const std::string strSockets{std::istreambuf_iterator<char>(unixSockets), {}};
    for (int nDisplay = 90;; ++nDisplay) {
        const std::string strSocket = "/tmp/.X11-unix/X" + std::to_string(nDisplay);
        if (!std::filesystem::exists(strSocket) && strSockets.find(strSocket + "\n") == std::string::npos)
            return ":" + std::to_string(nDisplay);
    }
}

} // namespace

TEST(CDisplayGuardTest, DescribeFailureNamesTheDisplayAndKeepsTheCause)
{
    const std::vector<CHeld> warnings = {
        Held(QtDebugMsg, "qt.qpa.xcb", "trying"),
        Held(QtWarningMsg, "qt.qpa.xcb", "could not connect to display :97"),
        Held(QtInfoMsg, "qt.qpa.xcb", "some info"),
        Held(QtWarningMsg, "qt.qpa.plugin", "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."),
        Held(QtCriticalMsg, "default", "plain"),
    };
    const std::string strHint = "vorlund: start it from a desktop session, or set DISPLAY to a running X server\n";
    const std::string strDetail = "  qt.qpa.xcb: could not connect to display :97\n  plain\n";
    const struct {
        const char* pszWhat;
        const char *pszDisplay, *pszWayland, *pszPlatform;
        std::string strExpected;
    } cases[] = {
        {"x display", ":97", nullptr, nullptr,
         "vorlund: cannot connect to the display \":97\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n" + strDetail
             + strHint},
        {"empty wayland display is none", ":97", "", nullptr,
         "vorlund: cannot connect to the display \":97\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n" + strDetail
             + strHint},
        {"wayland display", nullptr, "wayland-1", nullptr,
         "vorlund: cannot connect to the Wayland display \"wayland-1\" named by WAYLAND_DISPLAY (DISPLAY is not set)\n"
             + strDetail + strHint},
        {"both", "host:3.1", "wayland-1", nullptr,
         "vorlund: cannot connect to the display \"host:3.1\" named by DISPLAY, nor to the Wayland display "
         "\"wayland-1\" named by WAYLAND_DISPLAY\n"
             + strDetail + strHint},
        {"none", nullptr, nullptr, nullptr,
         "vorlund: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n" + strDetail
             + strHint},
        {"empty is none", "", "", nullptr,
         "vorlund: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n" + strDetail
             + strHint},
        // A window system the person chose: the loader's words are the cause.
        {"chosen platform", ":97", nullptr, "xcb",
         "vorlund: cannot start the window system \"xcb\" named by QT_QPA_PLATFORM on the display \":97\" named by "
         "DISPLAY (WAYLAND_DISPLAY is not set)\n"
         "  qt.qpa.xcb: could not connect to display :97\n"
         "  qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.\n"
         "  plain\n"},
        {"chosen platform, no display", nullptr, nullptr, "nothing",
         "vorlund: cannot start the window system \"nothing\" named by QT_QPA_PLATFORM\n"
         "  qt.qpa.xcb: could not connect to display :97\n"
         "  qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found.\n"
         "  plain\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        EXPECT_EQ(CDisplayGuard::DescribeFailure("vorlund", c.pszDisplay, c.pszWayland, c.pszPlatform, warnings),
                  c.strExpected);
    }
    EXPECT_EQ(CDisplayGuard::DescribeFailure("vorlund", ":1", nullptr, nullptr, {}),
              "vorlund: cannot connect to the display \":1\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n" + strHint);
}

// Armed, the guard keeps every message back; disarmed, the handler from
// before gets them in order, with their categories, and everything after.
TEST(CDisplayGuardTest, AStartThatWorksPrintsWhatItAlwaysPrinted)
{
    g_seen.clear();
    const QtMessageHandler pfnOriginal = qInstallMessageHandler(&Record);
    {
        CDisplayGuard guard("/opt/vorlund/vorlund");
        qWarning("first");
        qCWarning(lcGuardTest, "second");
        qCritical("third");
        EXPECT_TRUE(g_seen.empty());
        guard.Disarm();
        ASSERT_EQ(g_seen.size(), 3u);
        EXPECT_EQ(g_seen[0].nType, QtWarningMsg);
        EXPECT_EQ(g_seen[0].strText, QStringLiteral("first"));
        EXPECT_EQ(g_seen[1].strCategory, "vorlund.guardtest");
        EXPECT_EQ(g_seen[1].strText, QStringLiteral("second"));
        EXPECT_EQ(g_seen[2].nType, QtCriticalMsg);
        qWarning("after");
        ASSERT_EQ(g_seen.size(), 4u);
        EXPECT_EQ(g_seen[3].strText, QStringLiteral("after"));
        // A second disarm hands nothing over again.
        guard.Disarm();
        EXPECT_EQ(g_seen.size(), 4u);
    }
    {
        // Going out of scope armed disarms too.
        CDisplayGuard guard("vorlund");
        qWarning("held");
    }
    ASSERT_EQ(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[4].strText, QStringLiteral("held"));
    EXPECT_EQ(qInstallMessageHandler(pfnOriginal), &Record);
}

// The built program where no display answers: our words on standard error,
// status 1, no abort and none of the toolkit's advice to reinstall; nothing
// of the program ran.
TEST(CDisplayGuardTest, TheProgramWithoutADisplaySaysSoAndEndsWithStatusOne)
{
    const std::string strUnused = UnusedDisplay();
    const struct {
        const char* pszWhat;
        std::string strDisplay;
        bool bSet;
        std::string strSaid;
    } cases[] = {
        {"no server there", strUnused, true,
         "vorlund: cannot connect to the display \"" + strUnused + "\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n"},
        {"not a display", ":nonexistent", true,
         "vorlund: cannot connect to the display \":nonexistent\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n"},
        {"unset", "", false, "vorlund: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        const CTempTree tree;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
        if (c.bSet)
            env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(c.strDisplay));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(tree.Path("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(tree.Path("data")));
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(VORLUND_PROGRAM), {QString::fromStdString(tree.Path(""))});
        ASSERT_TRUE(program.waitForFinished(30000));

        const std::string strError = program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << strError;
        EXPECT_EQ(program.exitCode(), 1) << strError;
        EXPECT_EQ(strError.rfind(c.strSaid, 0), 0u) << strError;
        EXPECT_NE(strError.find("set DISPLAY to a running X server"), std::string::npos) << strError;
        EXPECT_EQ(strError.find("Reinstalling"), std::string::npos) << strError;
        EXPECT_EQ(strError.find("platform plugin"), std::string::npos) << strError;
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        // Ended before the start proper: not even the service file.
        EXPECT_FALSE(tree.Exists("data"));
        EXPECT_FALSE(tree.Exists("config"));
    }
}
