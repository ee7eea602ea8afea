/*
 * Runs a PostgreSQL server private to one test, so the test can stop it without affecting other
 * suites. The server lives in a temporary folder under QUILLMERE_TEST_PGSERVERS, and the
 * qm_pg_server function from the script named by QUILLMERE_TEST_PGSCRIPT starts and stops it.
 * After a successful start the script's port and pwfile files supply the connection details.
 * ServerEnvironment swaps the QUILLMERE_TEST_PGPORT and QUILLMERE_TEST_PGPASSWORD variables for
 * its lifetime, and TestInstall reads them again whenever it connects to the server, so an install
 * made under it should be destroyed before it is.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own, from the test server's script, so
// that it can be stopped under a window without disturbing other suites.
class OwnServer {
public:
    OwnServer()
        : dir(qEnvironmentVariable("QUILLMERE_TEST_PGSERVERS") + QStringLiteral("/qm-XXXXXX")) {
        // If the folder cannot be made or the start fails, started stays false and port and
        // password stay empty.
        started = dir.isValid() && control(QStringLiteral("start"));
        if (!started)
            return;
        port = readFile(QStringLiteral("port"));
        password = readFile(QStringLiteral("pwfile"));
    }
    ~OwnServer() {
        if (started)
            control(QStringLiteral("stop"));
    }

    bool control(const QString& action) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        // After the -c command string, bash assigns the next arguments to $0, $1 and $2, so the
        // script path is sourced and the action and folder become the function's arguments.
        process.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"),
                       QStringLiteral("source \"$0\" && qm_pg_server \"$1\" \"$2\""),
                       qEnvironmentVariable("QUILLMERE_TEST_PGSCRIPT"), action, dir.path()});
        // A timeout after 120 s, a crash, or a nonzero exit code all count as failure.
        return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    bool started = false;
    QString port;
    QString password;

private:
    QString readFile(const QString& name) const {
        QFile file(dir.path() + QLatin1Char('/') + name);
        // Trimming drops the trailing newline; a missing file gives an empty string.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }

    QTemporaryDir dir;
};

// Points the test installs at another server for as long as it lives.
class ServerEnvironment {
public:
    ServerEnvironment(const QString& port, const QString& password)
        : oldPort(qgetenv("QUILLMERE_TEST_PGPORT")),
          oldPassword(qgetenv("QUILLMERE_TEST_PGPASSWORD")) {
        qputenv("QUILLMERE_TEST_PGPORT", port.toUtf8());
        qputenv("QUILLMERE_TEST_PGPASSWORD", password.toUtf8());
    }
    ~ServerEnvironment() {
        qputenv("QUILLMERE_TEST_PGPORT", oldPort);
        qputenv("QUILLMERE_TEST_PGPASSWORD", oldPassword);
    }

private:
    QByteArray oldPort;
    QByteArray oldPassword;
};

