// The program's presence on the session bus while it is started for
// automation: the bus name, the class factory and the one instance it hands
// out. QtCore and QtDBus only; what the instance is and does is the caller's.
//
// Contract:
// - RegisterRunning() serves the factory at kFactoryPath and then takes the
//   name kAutomationServiceName (never queueing for it, never taking it
//   over). FALSE, with nothing left registered, when there is no bus or the
//   name is taken.
// - kFactoryInterface.CreateInstance() -> o creates the instance through the
//   function given at construction and answers kProxyPath. The first client
//   to ask is the only one served: the name is given up at once, so the next
//   client that asks for it by name starts a new process, and anyone else who
//   still reaches this one is answered kBusyError. The first client asking
//   again while its instance lives gets the same path, and no second instance.
// - While the function gives no instance (the program has no main window yet,
//   e.g. a start-up message box is up) CreateInstance is answered
//   kNotReadyError and the client is not taken as the first one.
// - At kProxyPath, kObjectInterface.Release() from the client served destroys
//   the instance; so does that client leaving the bus. A Release() from any
//   other connection, with or without the interface named, is answered
//   kBusyError and changes nothing. kApplicationInterface has no members: every
//   call on it, as on any interface but introspection, is answered
//   org.freedesktop.DBus.Error.UnknownMethod. Without an instance the path
//   does not exist (org.freedesktop.DBus.Error.UnknownObject).
// - Destroying the server destroys the instance and leaves the bus.
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "platform/Types.h"

class QDBusMessage;

class CAutomationServer final : public QDBusVirtualObject {
    Q_OBJECT

public:
    static constexpr const char* kFactoryPath = "/Vorlund/Application";
    static constexpr const char* kProxyPath = "/Vorlund/Application/Proxy";
    static constexpr const char* kFactoryInterface = "Vorlund.ClassFactory";
    static constexpr const char* kApplicationInterface = "Vorlund.Application";
    static constexpr const char* kObjectInterface = "Vorlund.Object";
    static constexpr const char* kBusyError = "Vorlund.Error.Busy";
    static constexpr const char* kNotReadyError = "Vorlund.Error.NotReady";

    // fnCreateInstance: makes the instance, or gives nullptr when it cannot
    // be made yet. The server owns what it returns.
    CAutomationServer(QDBusConnection connection, std::function<std::unique_ptr<QObject>()> fnCreateInstance);
    ~CAutomationServer() override;
    CAutomationServer(const CAutomationServer&) = delete;
    CAutomationServer& operator=(const CAutomationServer&) = delete;

    BOOL RegisterRunning();
    BOOL HasInstance() const { return m_pInstance != nullptr; }
    // Destroys the instance, if any.
    void ReleaseInstance();

    // --- QDBusVirtualObject: every path from kFactoryPath down.
    QString introspect(const QString& strPath) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void CreateInstance(const QDBusMessage& message);
    void Unregister();

    QDBusConnection m_connection;
    std::function<std::unique_ptr<QObject>()> m_fnCreateInstance;
    BOOL m_bObjectRegistered = false;
    BOOL m_bOwnsName = false;
    // The unique name of the one client served; empty until it asks.
    QString m_strClient;
    // Watches the client while it holds the instance.
    QDBusServiceWatcher m_clientWatcher;
    std::unique_ptr<QObject> m_pInstance;
};
