#pragma once

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class DataSource;
class Dataset;
struct SqlStatement;

// What the window needs of a ledger before it shows the gate: the ledger
// file (when embedded), the ledger table, and the password table with its
// row. No row of the ledger is read.
namespace LedgerCheck {

// Throws QuillError. What is missing is named together with its remedy,
// quillmere-setup; any other failure (a lock, a server that cannot be
// reached) carries the data source's own text. `probe` is left closed.
void requireWindowParts(const DataSource& source, Dataset& probe);

// What SQLite's quick_check finds damaged in the embedded ledger file.
struct FileDamage {
    QStringList report; // the check's own lines
    // The tables and indexes whose pages it names: "index db_by_name", "table db".
    QStringList parts;
    // No table's page is named: what is damaged can be rebuilt from their rows.
    bool tablesWhole = true;

    // "index db_by_name (SQLite's quick_check: Page 9: ..., and 8 more lines)"
    QString summary() const;
};

// Runs a statement on the ledger and hands each of its rows, as texts, to
// `row`; throws QuillError.
using RowReader = std::function<void(const SqlStatement& statement,
                                     const std::function<void(const QStringList& cells)>& row)>;

// Nothing when the file passes the check. It reads every page of the file:
// for a million rows (125 MiB) about 0.13 s when the file is in the page
// cache, 1.2 s when it is read from disk.
std::optional<FileDamage> fileDamage(const RowReader& read);

} // namespace LedgerCheck
