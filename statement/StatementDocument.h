#pragma once

#include "statement/PrintedStatement.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QPagedPaintDevice;

// The statement on paper: heading, range, head count, total, the members'
// table, the reimbursements (when there are any), the transfers and the
// table of rows (an expense's participants under its remark), laid out in the Simplified
// Chinese font. The same layout goes to a PDF file and to a printer, and it
// needs Qt GUI only (a QGuiApplication, with the "offscreen" platform where
// there is no display), no widgets.
namespace StatementDocument {

// Told how far the painting has got (done of total steps); false stops it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Every text the statement draws but the page numbers, in reading order,
// one paragraph or table cell a line: for a text check.
QString text(const PrintedStatement& statement);

// Paints the statement on the device's pages, inside its margins, in its
// paper size: the tables run on to the following pages with their header
// rows repeated, and each page is numbered at its foot. A QPrinter from the
// print dialog or a QPdfWriter. Throws QuillError when the device cannot be
// painted on (a printer that is not ready). False when progress stopped it
// part-way; a printer should then be aborted by whoever stopped it.
bool print(const PrintedStatement& statement, QPagedPaintDevice& device,
           const Progress& progress = {});

// The statement as a PDF document on A4 paper, text and fonts embedded;
// nothing when progress stopped it.
std::optional<QByteArray> pdf(const PrintedStatement& statement, const Progress& progress = {});

// Writes pdf() to the file at path in one step (a file beside it, then a
// rename), replacing a file that is there. On failure nothing is left at
// path or beside it, and a QuillError says why: a FileWriteError ("Cannot
// write <path>: <reason>", reasonInChinese() for the window) when the file
// cannot be written. False, with nothing written, when progress stopped it.
bool writePdf(const PrintedStatement& statement, const QString& path,
              const Progress& progress = {});

} // namespace StatementDocument
