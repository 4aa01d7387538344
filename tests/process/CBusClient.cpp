/*
 * Gives a test its own client connection to a private D-Bus. The constructor opens the connection
 * under a name of the test's choosing, and the destructor closes it by that same name. Every
 * method call goes through the connection, blocks until a reply or kCallTimeoutMs, and returns the
 * reply message, which may be an error message for the caller to inspect. Name and pid queries go
 * to the bus daemon through the connection's interface; an invalid reply maps to -1 or an empty
 * string.
 */
#include "tests/process/CBusClient.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace {

// Bounded: the bus starts the program within its own activation timeout,
// and the program answers at once.
constexpr int kCallTimeoutMs = 30000;

} // namespace

// The name is Qt's key for a shared named connection, so it is kept for the disconnect in the
// destructor.
CBusClient::CBusClient(const QString& strAddress, const QString& strName)
    : m_strName(strName), m_connection(QDBusConnection::connectToBus(strAddress, strName))
{
}

CBusClient::~CBusClient()
{
    // A named connection stays open in Qt until it is disconnected by name; letting m_connection
    // go out of scope alone would not close it.
    QDBusConnection::disconnectFromBus(m_strName);
}

QDBusMessage CBusClient::CreateInstance()
{
    // The factory is addressed by its well-known name rather than a unique one, so the bus daemon
    // activates the program from its service file when no one owns the name.
    return m_connection.call(QDBusMessage::createMethodCall(QStringLiteral("Vorlund.Application"),
                                                            QStringLiteral("/Vorlund/Application"),
                                                            QStringLiteral("Vorlund.ClassFactory"),
                                                            QStringLiteral("CreateInstance")),
                             QDBus::Block, kCallTimeoutMs);
}

QDBusMessage CBusClient::Release(const QString& strProgram, const QString& strInterface)
{
    // The object path is the proxy's, not the factory's. strProgram may be a unique name, so one
    // specific process can be addressed.
    return m_connection.call(QDBusMessage::createMethodCall(strProgram, QStringLiteral("/Vorlund/Application/Proxy"),
                                                            strInterface, QStringLiteral("Release")),
                             QDBus::Block, kCallTimeoutMs);
}

pid_t CBusClient::GetPidOf(const QString& strUniqueName)
{
    const QDBusReply<uint> reply = m_connection.interface()->servicePid(strUniqueName);
    // An unknown name or a failed query gives an invalid reply, hence -1.
    return reply.isValid() ? static_cast<pid_t>(reply.value()) : -1;
}

bool CBusClient::TakeName(const QString& strName)
{
    return m_connection.registerService(strName);
}

QString CBusClient::GetOwnerOf(const QString& strName)
{
    const QDBusReply<QString> reply = m_connection.interface()->serviceOwner(strName);
    return reply.isValid() ? reply.value() : QString();
}
