/*
 * Starts and stops a private PostgreSQL server through shell functions in the tests' script, and
 * passes its address to other processes through environment variables. The constructor makes a
 * temporary folder, runs the script's start, then reads the port and password from files the
 * script leaves in the server folder, and asks the script for the ODBC driver. Any failure there
 * stops the server before the exception goes on. stop acts only while a postmaster.pid exists; the
 * destructor calls it before QTemporaryDir removes the folder.
 */
#include "PgServer.h"

#include "PgConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr auto scriptPath = QUILLMERE_SCRIPTS_DIR "/test-postgres.sh";

// Runs one of the script's functions with the given arguments; returns its
// standard output, throws with its error output when it fails.
QString runScript(const QString& function, const QStringList& arguments) {
    QProcess bash;
    // A group of its own: a Ctrl-C at the terminal must not kill a start
    // half-way, leaving a server that nobody stops. The bench stops it.
    bash.setChildProcessModifier([] { ::setpgid(0, 0); });
    // bash -c with the script as $0: the command sources it, then calls the named function with
    // the remaining arguments as "$@", as in "qm_pg_server start" plus the server folder.
    bash.start(QStringLiteral("bash"),
               QStringList{QStringLiteral("-c"),
                           QStringLiteral("source \"$0\" && %1 \"$@\"").arg(function),
                           QString::fromUtf8(scriptPath)} +
                   arguments);
    // A run over two minutes, a crash or a nonzero exit all fail; kill and wait leave no script
    // running before its error output is read.
    if (!bash.waitForFinished(120000) || bash.exitStatus() != QProcess::NormalExit ||
        bash.exitCode() != 0) {
        bash.kill();
        bash.waitForFinished();
        throw std::runtime_error(QStringLiteral("%1 %2 failed: %3")
                                     .arg(function, arguments.join(QLatin1Char(' ')),
                                          QString::fromLocal8Bit(bash.readAllStandardError()))
                                     .toStdString());
    }
    // Trimmed, so the script's closing newline does not end up in the driver path.
    return QString::fromLocal8Bit(bash.readAllStandardOutput()).trimmed();
}

QString readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    // Trimmed, so a closing newline in the port or password file does not end up in the value.
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

// The same five variables fromEnvironment reads back in each size's process.
void PgServer::Address::exportToEnvironment() const {
    qputenv("QUILLMERE_BENCH_PGHOST", host.toUtf8());
    qputenv("QUILLMERE_BENCH_PGPORT", port.toUtf8());
    qputenv("QUILLMERE_BENCH_PGUSER", user.toUtf8());
    qputenv("QUILLMERE_BENCH_PGPASSWORD", password.toUtf8());
    qputenv("QUILLMERE_BENCH_PGDRIVER", odbcDriver.toUtf8());
}

// Unset variables read as empty strings, so isValid() is false when no server was exported.
PgServer::Address PgServer::Address::fromEnvironment() {
    return {qEnvironmentVariable("QUILLMERE_BENCH_PGHOST"),
            qEnvironmentVariable("QUILLMERE_BENCH_PGPORT"),
            qEnvironmentVariable("QUILLMERE_BENCH_PGUSER"),
            qEnvironmentVariable("QUILLMERE_BENCH_PGPASSWORD"),
            qEnvironmentVariable("QUILLMERE_BENCH_PGDRIVER")};
}

// QTemporaryDir replaces XXXXXX with a unique suffix; isValid() is false when the folder could not
// be made.
PgServer::PgServer() : folder(QDir::tempPath() + QStringLiteral("/quillmere-bench-pg-XXXXXX")) {
    if (!folder.isValid())
        throw std::runtime_error("cannot make a folder for the PostgreSQL server");
    // The server's user only passes through to its own folder.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                             QFileDevice::ExeOther);
    serverFolder = folder.path() + QStringLiteral("/main");
    QDir().mkpath(serverFolder);
    // A constructor that throws gets no destructor call, so a half-started server is stopped here
    // before rethrowing.
    try {
        runScript(QStringLiteral("qm_pg_server"), {QStringLiteral("start"), serverFolder});
        where.host = QStringLiteral("127.0.0.1");
        where.port = readFile(serverFolder + QStringLiteral("/port"));
        where.user = QStringLiteral("quillmere");
        where.password = readFile(serverFolder + QStringLiteral("/pwfile"));
        where.odbcDriver = runScript(QStringLiteral("qm_pg_driver"), {});
    } catch (...) {
        stop();
        throw;
    }
}

PgServer::~PgServer() {
    stop();
}

void PgServer::stop() {
    // The pid file is there only while a server runs, or after one crashed, so a server that never
    // started is not stopped.
    if (QFileInfo::exists(serverFolder + QStringLiteral("/data/postmaster.pid"))) {
        // Reported, not thrown, since stop also runs from the destructor.
        try {
            runScript(QStringLiteral("qm_pg_server"), {QStringLiteral("stop"), serverFolder});
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quillmere-bench: %s\n", error.what());
        }
    }
}

QString PgServer::version() const {
    // Opens a fresh connection to the postgres database on each call.
    PgConnection admin(where, QStringLiteral("postgres"));
    return admin.scalar("show server_version");
}
