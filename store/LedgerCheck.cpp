#include "store/LedgerCheck.h"

#include "store/DataSource.h"
#include "store/Dataset.h"
#include "store/InstallFolder.h"
#include "store/QuillError.h"
#include "store/Statements.h"

#include <QFileInfo>

namespace LedgerCheck {

void requireWindowParts(const DataSource& source, Dataset& probe) {
    if (source.kind() == DataSource::Kind::Embedded) {
        // SQLite would take a missing or empty file for a new, empty ledger
        // and write into it.
        const QFileInfo file(InstallFolder::ledgerFile());
        if (!file.exists())
            throw QuillError(QStringLiteral("%1 does not exist; run quillmere-setup to make it")
                                 .arg(source.describe()));
        if (file.isFile() && file.size() == 0)
            throw QuillError(
                QStringLiteral("%1 is empty (0 bytes) and holds no ledger; run quillmere-setup "
                               "to make it")
                    .arg(source.describe()));
    }
    for (const QString& table : {QStringLiteral("db"), QStringLiteral("mima")}) {
        if (!probe.hasTable(table))
            throw QuillError(
                QStringLiteral("%1: table %2 is missing; run quillmere-setup to add it")
                    .arg(source.describe(), table));
    }
    probe.setStatement(Statements::storedPassword());
    probe.open();
    const bool noPassword = probe.isEmpty();
    probe.close();
    if (noPassword)
        throw QuillError(QStringLiteral("%1: the password table holds no row; run "
                                        "quillmere-setup to add one")
                             .arg(source.describe()));
}

} // namespace LedgerCheck
