/*
 * Checks a ledger in two ways. requireWindowParts checks that the embedded file exists and is not
 * empty, that the db and mima tables exist, and that the stored-password query returns a row; it
 * throws QuillError at the first gap. fileDamage runs SQLite's quick_check through a RowReader the
 * caller supplies. When the result is anything but a lone "ok", it maps each page the check names
 * to its table or index, using the catalog and page-owner queries. FileDamage::summary then turns
 * the report and those parts into one line of text.
 */
#include "store/LedgerCheck.h"

#include "store/DataSource.h"
#include "store/Dataset.h"
#include "core/InstallFolder.h"
#include "store/LockWait.h"
#include "core/QuillError.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace LedgerCheck {

void requireWindowParts(const DataSource& source, Dataset& probe) {
    if (source.kind() == DataSource::Kind::Embedded) {
        // SQLite would take a missing or empty file for a new, empty ledger
        // and write into it.
        const QFileInfo file(InstallFolder::ledgerFile());
        if (!file.exists())
            throw QuillError(QCoreApplication::translate(
                                 "LedgerCheck", "%1 does not exist; run quillmere-setup to make it")
                                 .arg(source.describe()));
        // A path that exists but is a directory passes both file checks here and is left to the
        // table probe.
        if (file.isFile() && file.size() == 0)
            throw QuillError(QCoreApplication::translate(
                                 "LedgerCheck",
                                 "%1 is empty (0 bytes) and holds no ledger; run quillmere-setup "
                                 "to make it")
                                 .arg(source.describe()));
    }
    // Both tables are required, and the first one missing stops the check: a ledger that lacks
    // both is reported as missing only db.
    for (const QString& table : {QStringLiteral("db"), QStringLiteral("mima")}) {
        if (!probe.hasTable(table))
            throw QuillError(
                QCoreApplication::translate(
                    "LedgerCheck", "%1: table %2 is missing; run quillmere-setup to add it")
                    .arg(source.describe(), table));
    }
    // The password query is run only to see whether it returns a row: isEmpty right after open
    // means it returned none.
    probe.setSql(Sql::storedPassword());
    probe.open();
    const bool noPassword = probe.isEmpty();
    // Closed before the throw, so the probe is closed whether or not a row was found.
    probe.close();
    if (noPassword)
        throw QuillError(QCoreApplication::translate("LedgerCheck",
                                                     "%1: the password table holds no row; run "
                                                     "quillmere-setup to add one")
                             .arg(source.describe()));
}

QString FileDamage::summary() const {
    QStringList lines = report;
    // SQLite's banner line for the main database is dropped, so it is never quoted as the first
    // line or counted among the rest.
    lines.removeAll(QStringLiteral("*** in database main ***"));
    QString check = lines.value(0);
    // Only the first line is quoted and the rest are counted: with three lines the result is
    // "first, and 2 more lines"; with two it is "first, and 1 more line".
    if (lines.size() > 1)
        check +=
            (lines.size() > 2 ? QCoreApplication::translate("LedgerCheck", ", and %1 more lines")
                              : QCoreApplication::translate("LedgerCheck", ", and %1 more line"))
                .arg(lines.size() - 1);
    // No named page was traced to an owner, because the page map could not be read or no line
    // named a mapped page.
    if (parts.isEmpty())
        return QCoreApplication::translate(
                   "LedgerCheck", "pages outside every table and index (SQLite's quick_check: %1)")
            .arg(check);
    return QCoreApplication::translate("LedgerCheck", "%1 (SQLite's quick_check: %2)")
        .arg(parts.join(QStringLiteral(", ")), check);
}

std::optional<FileDamage> fileDamage(const RowReader& read) {
    FileDamage damage;
    try {
        // A row may hold several of its lines.
        read(Sql::Connection::quickCheck(), [&](const QStringList& row) {
            // Empty pieces are skipped, so a trailing newline adds no line.
            damage.report << row.value(0).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        });
    } catch (const LockWait::Timeout&) {
        throw; // a lock is no damage
    } catch (const QuillError& error) {
        // The check itself stops at damage it cannot read past.
        damage.report << error.message();
    }
    // Only a report of exactly one "ok" line means no damage; an error message, or "ok" with any
    // other line, counts as damage.
    if (damage.report == QStringList{QStringLiteral("ok")})
        return std::nullopt;
    // The check names pages; the page map names their table or index.
    QHash<QString, QString> typeOf;
    // typeOf maps an object's name to its type; ownerOf maps a page number to the name of the
    // object that owns it.
    QHash<qlonglong, QString> ownerOf;
    try {
        read(Sql::Connection::catalogObjects(),
             [&](const QStringList& row) { typeOf.insert(row.value(1), row.value(0)); });
        read(Sql::Connection::pageOwners(), [&](const QStringList& row) {
            ownerOf.insert(row.value(0).toLongLong(), row.value(1));
        });
    } catch (const QuillError&) {
        // Without the map the check's own lines still say what is wrong.
    }
    // Matches "Page 9" or "page 9" anywhere in a line and captures the number; only the first
    // match in a line is used.
    static const QRegularExpression page(QStringLiteral("[Pp]age (\\d+)"));
    for (const QString& line : std::as_const(damage.report)) {
        // Pages cut off from their tree by the damage belong to no tree any more.
        if (line.endsWith(QLatin1String("is never used")))
            continue;
        const QRegularExpressionMatch match = page.match(line);
        // A line that names no page, or a page missing from ownerOf (for example when the map
        // failed to load), yields no owner and adds no part.
        const QString owner = match.hasMatch() ? ownerOf.value(match.captured(1).toLongLong())
                                               : QString();
        if (owner.isEmpty())
            continue;
        // An owner missing from the catalog is taken to be a table, which also clears tablesWhole
        // below.
        const QString type = typeOf.value(owner, QStringLiteral("table"));
        // For example, a line "Page 9: ..." whose page belongs to the index db_by_name becomes
        // "index db_by_name"; sqlite_schema gets its own wording.
        const QString part = owner == QLatin1String("sqlite_schema")
                                 ? QCoreApplication::translate("LedgerCheck", "the file's catalog")
                                 : QStringLiteral("%1 %2").arg(type, owner);
        // Each part is listed once, in the order it is first mentioned.
        if (!damage.parts.contains(part))
            damage.parts << part;
        // Any owner that is not an index, the catalog included, means a table's pages are damaged.
        if (type != QLatin1String("index"))
            damage.tablesWhole = false;
    }
    return damage;
}

} // namespace LedgerCheck
