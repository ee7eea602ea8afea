#pragma once

#include "store/LockWait.h"

#include <QStringList>

// Creates an install folder and its ledger, or completes one that is partly
// there. Nothing that exists is dropped, and nothing is changed but what
// the options ask for by name (--reset-code) and what cannot work as it is
// (an empty head-count file or tune, a password column too narrow for a
// hash).
namespace Installer {

struct Options {
    QString code = QStringLiteral("1234"); // the starting authorisation code
    bool codeGiven = false; // asked for by name: say so when the ledger keeps its own
    bool resetCode = false; // replace the stored code with `code`
    QString headCount = QStringLiteral("3");
    bool headCountGiven = false;
    QStringList members; // each added unless the member table holds it
    // A damaged embedded ledger whose tables read whole is copied aside and
    // rebuilt from them, instead of being reported and left as it is.
    bool repair = false;
    // Hears how long a wait for another program's lock on the embedded
    // ledger has lasted, before each pause of it; may be null.
    LockWait::Listener lockWait;
};

struct Report {
    QStringList found;
    QStringList created;
    QString startingCode; // the code of a password row made now, else empty
    QStringList changed;
    // Options that an existing install did not take, and why.
    QStringList notApplied;
};

// Throws QuillError with a clear message when something cannot be made.
Report run(const Options& options);

} // namespace Installer
