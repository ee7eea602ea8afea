/*
 * Writes and reads back the single labelled line that carries a new ledger's starting code between
 * setup's output and its reader.
 */
#include "setup/StartingCode.h"

#include <QStringList>

namespace StartingCode {

namespace {
const QString prefix = QStringLiteral("Starting code: ");
}

QString reportLine(const QString& code) {
    return prefix + code;
}

QString fromReport(const QString& setupOutput) {
    const QStringList lines = setupOutput.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The first matching line wins, and trimmed drops a trailing "\r" from CRLF output.
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

} // namespace StartingCode
