/*
 * Points the ODBC driver manager at a private folder. It writes empty odbcinst.ini and odbc.ini
 * files, plus a user ini that holds a [dateinfo] section only when pairs are given. ODBCSYSINI and
 * ODBCINI then name the folder and the user file.
 */
#include "PrivateOdbc.h"

#include "core/AtomicFile.h"

#include <QDir>

namespace PrivateOdbc {

void use(const QString& folder, const QList<std::pair<QString, QString>>& dateinfo) {
    QDir().mkpath(folder);
    QByteArray userIni;
    if (!dateinfo.isEmpty()) {
        userIni = "[dateinfo]\n";
        // Each pair becomes one "key = value" line under the section header.
        for (const auto& [key, value] : dateinfo)
            userIni += key.toUtf8() + " = " + value.toUtf8() + '\n';
    }
    // New files, readable by their owner only: the password is in one.
    AtomicFile::write(folder + QStringLiteral("/odbcinst.ini"), {});
    AtomicFile::write(folder + QStringLiteral("/odbc.ini"), {});
    AtomicFile::write(folder + QStringLiteral("/odbc-user.ini"), userIni);
    qputenv("ODBCSYSINI", folder.toUtf8());
    qputenv("ODBCINI", (folder + QStringLiteral("/odbc-user.ini")).toUtf8());
}

} // namespace PrivateOdbc
