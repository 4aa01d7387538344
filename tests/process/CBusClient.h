// An automation client of the program under test: a connection of the
// test's own to the private bus, kept open for as long as the object lives
// (a client that leaves the bus releases what it created, which is not
// what the tests want to see).
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include <sys/types.h>

class CBusClient final {
public:
    // strName tells this test's connections apart.
    CBusClient(const QString& strAddress, const QString& strName);
    ~CBusClient();
    CBusClient(const CBusClient&) = delete;
    CBusClient& operator=(const CBusClient&) = delete;

    bool IsConnected() const { return m_connection.isConnected(); }
    // The program's factory, asked by its well-known name: the bus starts
    // the program for it.
    QDBusMessage CreateInstance();
    // strInterface may be empty: a call that names no interface.
    QDBusMessage Release(const QString& strProgram, const QString& strInterface);
    // The process behind a unique name, or -1.
    pid_t GetPidOf(const QString& strUniqueName);
    // This connection's own unique name (":1.5").
    QString GetUniqueName() const { return m_connection.baseService(); }
    // Takes a well-known name, as another program on the bus would; FALSE
    // when someone has it already.
    bool TakeName(const QString& strName);
    // The unique name holding strName, or "" when no one does.
    QString GetOwnerOf(const QString& strName);

private:
    QString m_strName;
    QDBusConnection m_connection;
};
