#pragma once

#include <QString>
#include <QTemporaryDir>

// A private PostgreSQL server for one bench run, started and stopped with the
// tests' script: its own data folder in a temporary directory, run by an
// unprivileged user when the bench runs as root, listening only on 127.0.0.1
// on a free port.
class PgServer {
public:
    // Where the server listens and how to log in; handed to each size's
    // process through the environment.
    struct Address {
        QString host;
        QString port;
        QString user;
        QString password;
        QString odbcDriver; // the psqlODBC Unicode driver's library

        void exportToEnvironment() const;
        // Empty when no server was exported.
        static Address fromEnvironment();
        bool isValid() const { return !port.isEmpty(); }
    };

    // Starts the server; throws std::runtime_error with the script's output.
    PgServer();
    // Stops the server if it runs and removes its folder.
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    const Address& address() const { return where; }
    // The server's version, as the server reports it.
    QString version() const;

private:
    void stop();

    QTemporaryDir folder;
    QString serverFolder;
    Address where;
};
