// The program started by the bus for a client that holds its object, as the
// client meets it: a person closing the window only hides it, the list is
// saved, and the program goes on until the client lets go. Another client
// cannot let go in its place.
#include <QDBusMessage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/process/CProgramTestBed.h"

namespace {

const QString kObjectInterface = QStringLiteral("Vorlund.Object");

std::string DescribeReply(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return "a reply";
    return "the error " + reply.errorName().toStdString() + " (" + reply.errorMessage().toStdString() + ")";
}

} // namespace

class HeldWindowTest : public CProgramTestBed {
protected:
    void SetUp() override
    {
        StartDisplay();
        StartBus();
        m_pClient = std::make_unique<CBusClient>(QString::fromStdString(m_pBus->GetAddress()), QStringLiteral("client"));
        ASSERT_TRUE(m_pClient->IsConnected());
    }
    void TearDown() override { m_pClient.reset(); }

    // The client has the bus start the program and holds its object; the
    // program shows its window.
    void Hold()
    {
        const QDBusMessage reply = m_pClient->CreateInstance();
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << "CreateInstance got " << DescribeReply(reply) << "; the program wrote: " << ProgramOutput();
        m_strProgram = reply.service();
        m_nPid = m_pClient->GetPidOf(m_strProgram);
        ASSERT_GT(m_nPid, 0);
        Adopt(m_nPid);
        std::string strWhy;
        m_nWindow = WaitForMainWindow(m_nPid, nullptr, &strWhy);
        ASSERT_NE(m_nWindow, 0u) << strWhy;
    }

    void ExpectStillServing(const std::string& strAfter)
    {
        EXPECT_TRUE(IsAlive(m_nPid)) << "the program ended after " << strAfter << " while a client held it ("
                                     << DescribeRecordedEnd() << ")";
    }

    // The owner's release ends the program, with status 0.
    void ExpectReleaseEndsIt()
    {
        const QDBusMessage reply = m_pClient->Release(m_strProgram, kObjectInterface);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << "the holder's Release got " << DescribeReply(reply) << " (program: " << DescribeRecordedEnd() << ")";
        ASSERT_TRUE(WaitUntil([this] { return GetRecordedStatus().has_value(); }))
            << "the program still runs " << kDeadline.count() << " s after the holder's Release";
        EXPECT_EQ(GetRecordedStatus(), 0) << DescribeRecordedEnd();
    }

    std::string DescribeRecordedEnd() const
    {
        const std::optional<int> status = GetRecordedStatus();
        return status ? "exit status " + std::to_string(*status) : std::string("no exit status yet");
    }

    std::unique_ptr<CBusClient> m_pClient;
    QString m_strProgram;
    pid_t m_nPid = -1;
    unsigned long m_nWindow = 0;
};

class HeldWindowCloseTest : public HeldWindowTest, public ::testing::WithParamInterface<ECloseBy> {};

TEST_P(HeldWindowCloseTest, HidesSavesAndRunsUntilTheRelease)
{
    ASSERT_NO_FATAL_FAILURE(Hold());
    const std::string strHow = NameOf(GetParam());

    ASSERT_EQ(Close(m_nWindow, GetParam()), "");
    EXPECT_TRUE(WaitUntil([this] { return !m_pDisplay->IsShown(m_nWindow); }))
        << "the window is still shown " << kDeadline.count() << " s after " << strHow;
    EXPECT_TRUE(WaitUntil([this] { return !ReadIni().empty() || !IsAlive(m_nPid); }) && !ReadIni().empty())
        << "nothing was saved to " << GetIniPath() << " after " << strHow;
    ExpectStillServing(strHow);
    // Hidden, not gone: the window may come back for the user.
    EXPECT_FALSE(m_pDisplay->FindWindows(m_nPid, kMainWindow).empty()) << "the window was destroyed by " << strHow;

    ExpectReleaseEndsIt();
}

INSTANTIATE_TEST_SUITE_P(Closing, HeldWindowCloseTest,
                         ::testing::Values(ECloseBy::Esc, ECloseBy::CloseButton, ECloseBy::CloseBox),
                         [](const ::testing::TestParamInfo<ECloseBy>& info) { return NameOf(info.param); });

// Only the connection that created the object may release it: any other
// caller is told Busy, with or without naming the interface, and nothing
// changes.
TEST_F(HeldWindowTest, AForeignReleaseIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(Hold());
    CBusClient foreign(QString::fromStdString(m_pBus->GetAddress()), QStringLiteral("foreign"));
    ASSERT_TRUE(foreign.IsConnected());

    for (const QString& strInterface : {kObjectInterface, QString()}) {
        SCOPED_TRACE("interface \"" + strInterface.toStdString() + "\"");
        const QDBusMessage reply = foreign.Release(m_strProgram, strInterface);
        EXPECT_EQ(reply.errorName().toStdString(), "Vorlund.Error.Busy") << "got " << DescribeReply(reply);
        EXPECT_EQ(m_pClient->GetPidOf(m_strProgram), m_nPid) << "the program left the bus";
        ExpectStillServing("another client's Release");
        EXPECT_TRUE(m_pDisplay->IsShown(m_nWindow)) << "the window went after another client's Release";
    }
    ExpectReleaseEndsIt();
    EXPECT_EQ(ReadIni(), "") << "the release saved the list";
}
