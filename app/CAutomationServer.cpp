#include "app/CAutomationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <utility>

#include "app/ServiceFile.h"

namespace {

const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

CAutomationServer::CAutomationServer(QDBusConnection connection,
                                     std::function<std::unique_ptr<QObject>()> fnCreateInstance)
    : m_connection(std::move(connection)), m_fnCreateInstance(std::move(fnCreateInstance))
{
    m_clientWatcher.setConnection(m_connection);
    m_clientWatcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_clientWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { ReleaseInstance(); });
}

CAutomationServer::~CAutomationServer()
{
    // The instance goes first: its end may still want the application, and
    // no call must reach a server half gone.
    ReleaseInstance();
    Unregister();
}

BOOL CAutomationServer::RegisterRunning()
{
    if (!m_connection.isConnected())
        return false;
    // The objects before the name: a call queued for the name by activation
    // is delivered the moment the name is taken, and must find them.
    m_bObjectRegistered = m_connection.registerVirtualObject(QString::fromLatin1(kFactoryPath), this,
                                                             QDBusConnection::SubPath);
    if (m_bObjectRegistered) {
        QDBusConnectionInterface* pBus = m_connection.interface();
        const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            pBus == nullptr ? QDBusReply<QDBusConnectionInterface::RegisterServiceReply>()
                            : pBus->registerService(QString::fromLatin1(kAutomationServiceName),
                                                    QDBusConnectionInterface::DontQueueService,
                                                    QDBusConnectionInterface::DontAllowReplacement);
        m_bOwnsName = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    }
    if (!m_bOwnsName)
        Unregister();
    return m_bOwnsName;
}

void CAutomationServer::Unregister()
{
    if (m_bOwnsName) {
        m_connection.unregisterService(QString::fromLatin1(kAutomationServiceName));
        m_bOwnsName = false;
    }
    if (m_bObjectRegistered) {
        m_connection.unregisterObject(QString::fromLatin1(kFactoryPath), QDBusConnection::UnregisterTree);
        m_bObjectRegistered = false;
    }
}

void CAutomationServer::ReleaseInstance()
{
    // Moved out first: whatever the instance's end sets off may ask
    // HasInstance() and must hear no.
    std::unique_ptr<QObject> pInstance = std::move(m_pInstance);
    m_clientWatcher.setWatchedServices({});
    pInstance.reset();
}

QString CAutomationServer::introspect(const QString& strPath) const
{
    if (strPath == QLatin1String(kFactoryPath)) {
        QString strXml = QStringLiteral("<interface name=\"%1\">"
                                        "<method name=\"CreateInstance\"><arg name=\"path\" direction=\"out\" type=\"o\"/></method>"
                                        "</interface>")
                             .arg(QLatin1String(kFactoryInterface));
        if (m_pInstance != nullptr)
            strXml += QStringLiteral("<node name=\"Proxy\"/>");
        return strXml;
    }
    if (strPath == QLatin1String(kProxyPath) && m_pInstance != nullptr)
        return QStringLiteral("<interface name=\"%1\"/>"
                              "<interface name=\"%2\"><method name=\"Release\"/></interface>")
            .arg(QLatin1String(kApplicationInterface), QLatin1String(kObjectInterface));
    return {};
}

bool CAutomationServer::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString strPath = message.path();
    const QString strInterface = message.interface();
    const QString strMember = message.member();
    const BOOL bFactory = strPath == QLatin1String(kFactoryPath);
    const BOOL bProxy = strPath == QLatin1String(kProxyPath) && m_pInstance != nullptr;
    if (!bFactory && !bProxy) {
        connection.send(message.createErrorReply(QDBusError::UnknownObject,
                                                 QStringLiteral("No object at %1").arg(strPath)));
        return true;
    }
    // Introspection (built from introspect()) and properties (there are
    // none) are the bus library's own.
    if (strInterface == kIntrospectable || strInterface == kProperties)
        return false;

    // A call without an interface is matched by its name alone.
    const auto isCall = [&](const char* pszInterface, const char* pszMember) {
        return (strInterface.isEmpty() || strInterface == QLatin1String(pszInterface))
            && strMember == QLatin1String(pszMember) && message.signature().isEmpty();
    };
    if (bFactory && isCall(kFactoryInterface, "CreateInstance")) {
        CreateInstance(message);
        return true;
    }
    if (bProxy && isCall(kObjectInterface, "Release")) {
        // Only the client that holds the object lets it go: anyone else on
        // the bus could otherwise end the program under that client.
        if (message.service() != m_strClient) {
            connection.send(message.createErrorReply(QString::fromLatin1(kBusyError),
                                                     QStringLiteral("The object belongs to another client")));
            return true;
        }
        // The answer goes out before the instance's end, which may end the program.
        connection.send(message.createReply());
        ReleaseInstance();
        return true;
    }
    connection.send(message.createErrorReply(
        QDBusError::UnknownMethod,
        QStringLiteral("No method %1 in interface %2 at %3").arg(strMember, strInterface, strPath)));
    return true;
}

void CAutomationServer::CreateInstance(const QDBusMessage& message)
{
    const QString strCaller = message.service();
    if (!m_strClient.isEmpty() && strCaller != m_strClient) {
        m_connection.send(message.createErrorReply(QString::fromLatin1(kBusyError),
                                                   QStringLiteral("This instance serves another client")));
        return;
    }
    if (m_pInstance == nullptr) {
        m_pInstance = m_fnCreateInstance();
        if (m_pInstance == nullptr) {
            m_connection.send(message.createErrorReply(QString::fromLatin1(kNotReadyError),
                                                       QStringLiteral("The program has no main window yet")));
            return;
        }
        if (m_strClient.isEmpty()) {
            m_strClient = strCaller;
            // Single use: the next client asking by name gets a process of its own.
            if (m_bOwnsName) {
                m_connection.unregisterService(QString::fromLatin1(kAutomationServiceName));
                m_bOwnsName = false;
            }
        }
        m_clientWatcher.setWatchedServices({m_strClient});
    }
    m_connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kProxyPath)))));

    // A client that left before the watcher was set up would never be
    // seen leaving: ask the bus, after the watcher's own request.
    if (QDBusConnectionInterface* pBus = m_connection.interface()) {
        const QDBusReply<bool> present = pBus->isServiceRegistered(m_strClient);
        if (present.isValid() && !present.value())
            ReleaseInstance();
    }
}
