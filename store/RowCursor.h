#pragma once

#include <QStringList>
#include <vector>

class RowStore;

// What a read is for, so that a server can plan it: a grid shows its first
// rows before the rest are read, a sum or a scan needs every row.
enum class RowsWanted { FirstSoon, All };

// Reads a select's rows straight from a database library into the row
// store, bypassing Qt SQL's per-cell QVariants.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    const QStringList& columns() const { return names; }
    const std::vector<bool>& integerColumns() const { return integers; }
    // Appends the next row to `rows`; false at the end. Throws QuillError.
    virtual bool fetch(RowStore& rows) = 0;

protected:
    QStringList names;
    std::vector<bool> integers;
};
