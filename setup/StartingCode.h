#pragma once

#include <QString>

// The line quillmere-setup prints when it has just stored the starting code
// of a new ledger. quillmere-start reads it back to tell the person the code.
namespace StartingCode {

// "Starting code: 1234"
QString reportLine(const QString& code);
// The code from setup's output, or an empty text when setup stored none.
QString fromReport(const QString& setupOutput);

} // namespace StartingCode
