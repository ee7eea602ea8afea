#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file in one step: the content goes to a new file beside it, and
// every write, the flush to disk and the rename are checked. On any failure
// the old file stays exactly as it was, no temporary file is left behind,
// and FileWriteError says why ("Cannot write <path>: <reason>").
//
// A new file is readable by its owner only; a file that already exists keeps
// its permissions, and a link to a file stays a link to the new file.
//
// A target that exists and is not a regular file (a named pipe, a device)
// is never replaced: the content is written into it, every write checked, so
// a full device or a pipe that nobody reads is an error with its reason.
namespace AtomicFile {

void write(const QString& path, const QByteArray& content);

} // namespace AtomicFile
