#pragma once

class DataSource;
class Dataset;

// What the window needs of a ledger before it shows the gate: the ledger
// file (when embedded), the ledger table, and the password table with its
// row. No row of the ledger is read.
namespace LedgerCheck {

// Throws QuillError. What is missing is named together with its remedy,
// quillmere-setup; any other failure (a lock, a server that cannot be
// reached) carries the data source's own text. `probe` is left closed.
void requireWindowParts(const DataSource& source, Dataset& probe);

} // namespace LedgerCheck
