// What a start without a display says, and the guard that holds the
// toolkit's messages while the window system starts.
#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CDisplayGuard.h"

namespace {

// A category of the test's own, so the check on g_seen[1] can show that a held message keeps its
// category name when it is handed over.
Q_LOGGING_CATEGORY(lcGuardTest, "vorlund.guardtest")

using CHeld = CDisplayGuard::CHeldMessage;

// Builds a held message from type, category and text only, with the other fields empty or zero;
// the failure text in the cases below is built from these three alone.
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
// Global because a QtMessageHandler is a plain function pointer and cannot capture state; the
// second test clears it before use.
std::vector<CSeen> g_seen;

void Record(QtMsgType nType, const QMessageLogContext& context, const QString& strText)
{
    // A null category is stored as "", so the record never builds a string from a null pointer.
    g_seen.push_back({nType, context.category == nullptr ? "" : context.category, strText});
}

} // namespace

TEST(CDisplayGuardTest, DescribeFailureNamesTheDisplayAndKeepsTheCause)
{
    // Worked example: without a chosen platform, strDetail keeps only the xcb warning and the
    // critical "plain" line (its "default" category is not printed). The debug, info and
    // qt.qpa.plugin lines are dropped; the plugin line comes back only when QT_QPA_PLATFORM is
    // set.
    const std::vector<CHeld> warnings = {
        Held(QtDebugMsg, "qt.qpa.xcb", "trying"),
        Held(QtWarningMsg, "qt.qpa.xcb", "could not connect to display :97"),
        Held(QtInfoMsg, "qt.qpa.xcb", "some info"),
        Held(QtWarningMsg, "qt.qpa.plugin", "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."),
        Held(QtCriticalMsg, "default", "plain"),
    };
    // The hint ends every case without a chosen platform; with one, the loader's words are the
    // last lines and no hint follows.
    const std::string strHint = "vorlund: start it from a desktop session, or set DISPLAY to a running X server\n";
    const std::string strDetail = "  qt.qpa.xcb: could not connect to display :97\n  plain\n";
    // Null means the variable is unset; the cases show that an empty value reads the same as
    // unset.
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
    // With no held messages there are no detail lines, so the first line is followed directly by
    // the hint.
    EXPECT_EQ(CDisplayGuard::DescribeFailure("vorlund", ":1", nullptr, nullptr, {}),
              "vorlund: cannot connect to the display \":1\" named by DISPLAY (WAYLAND_DISPLAY is not set)\n" + strHint);
}

// Armed, the guard keeps every message back; disarmed, the handler from
// before gets them in order, with their categories, and everything after.
TEST(CDisplayGuardTest, AStartThatWorksPrintsWhatItAlwaysPrinted)
{
    g_seen.clear();
    // Record is installed first so the guard takes it as the handler it replaces and later hands
    // messages back to it.
    const QtMessageHandler pfnOriginal = qInstallMessageHandler(&Record);
    {
        CDisplayGuard guard("/opt/vorlund/vorlund");
        qWarning("first");
        qCWarning(lcGuardTest, "second");
        qCritical("third");
        // While armed, nothing reaches Record, whatever the type or category.
        EXPECT_TRUE(g_seen.empty());
        guard.Disarm();
        ASSERT_EQ(g_seen.size(), 3u);
        EXPECT_EQ(g_seen[0].nType, QtWarningMsg);
        EXPECT_EQ(g_seen[0].strText, QStringLiteral("first"));
        EXPECT_EQ(g_seen[1].strCategory, "vorlund.guardtest");
        EXPECT_EQ(g_seen[1].strText, QStringLiteral("second"));
        EXPECT_EQ(g_seen[2].nType, QtCriticalMsg);
        // Once disarmed, messages pass straight through, so the count goes from 3 to 4.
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
    // The second guard's destructor handed over the one held message, taking the count from 4 to
    // 5.
    ASSERT_EQ(g_seen.size(), 5u);
    EXPECT_EQ(g_seen[4].strText, QStringLiteral("held"));
    // qInstallMessageHandler returns the handler it replaces, so getting &Record back shows that
    // both guards put Record back; the same call restores the handler from before the test.
    EXPECT_EQ(qInstallMessageHandler(pfnOriginal), &Record);
}
