/*
 * Runs the command-line setup. It parses and checks the options, hands them to Installer::run, and
 * prints the report as labelled lines. Bad arguments exit with 2 before anything is written. A
 * missing required ODBC source or a QuillError exits with 1, and success exits with 0. Report
 * lines are printed only after run returns, so a failed run prints only its error.
 */
#include "app/Version.h"
#include "store/Installer.h"
#include "setup/StartingCode.h"
#include "store/DataSource.h"
#include "core/InstallFolder.h"
#include "core/Language.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmere-setup"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(Version::text));
    // The language is applied before the parser is built, so the help and option texts come out
    // translated.
    Language::apply(Language::configured(), Language::Scope::Terminal);

    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "Setup",
        "Creates the Quillmere install folder ($FERNCASK_HOME, else ~/.local/share/ferncask) "
        "and its ledger. Run it again at any time: it only adds what is missing."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption code(
        {QStringLiteral("c"), QStringLiteral("code")},
        QCoreApplication::translate("Setup", "Starting authorisation code (digits) for a new "
                                             "ledger; an existing ledger keeps its own. "
                                             "Default: 1234."),
        QCoreApplication::translate("Setup", "digits"), QStringLiteral("1234"));
    const QCommandLineOption resetCode(
        QStringLiteral("reset-code"),
        QCoreApplication::translate(
            "Setup", "Replace the ledger's authorisation code with these digits, for a "
                     "forgotten code."),
        QCoreApplication::translate("Setup", "digits"));
    const QCommandLineOption people(
        {QStringLiteral("p"), QStringLiteral("people")},
        QCoreApplication::translate("Setup", "Head count for a new number.ini (1 to 99); "
                                             "an existing one keeps its own. Default: 3."),
        QCoreApplication::translate("Setup", "count"), QStringLiteral("3"));
    const QCommandLineOption member(
        {QStringLiteral("m"), QStringLiteral("member")},
        QCoreApplication::translate("Setup", "A member to add unless the member table "
                                             "has the name; repeat for several."),
        QCoreApplication::translate("Setup", "name"));
    const QCommandLineOption dsn(
        QStringLiteral("dsn"),
        QCoreApplication::translate(
            "Setup", "Set up the shared ledger on the registered ODBC data source \"dateinfo\", "
                     "and stop with an error when it is not registered, instead of making "
                     "the embedded ledger file. Without it the data source is still used when "
                     "it is registered."));
    const QCommandLineOption repair(
        QStringLiteral("repair"),
        QCoreApplication::translate(
            "Setup", "Repair an embedded ledger file that SQLite's check finds damaged, when "
                     "its tables still read whole: keep a copy of the file as it is "
                     "(dateinfo.db.before-repair-<date>-<time>), then rebuild the file from "
                     "its tables' rows with its indexes made anew, and check it again. "
                     "Without it setup reports a damaged ledger and leaves it as it is."));
    parser.addOptions({code, resetCode, people, member, dsn, repair});
    // process handles --help and --version itself and ends the program, as it does on an unknown
    // option.
    parser.process(application);

    // Both options have or may have values, but isSet is true only for options typed on the
    // command line. Giving both is refused.
    if (parser.isSet(code) && parser.isSet(resetCode)) {
        std::fprintf(stderr, "quillmere-setup: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "Setup", "give --code or --reset-code, not both")));
        return 2;
    }
    Installer::Options options;
    options.resetCode = parser.isSet(resetCode);
    // --reset-code takes the place of --code. Otherwise the code is the typed value or the default
    // "1234".
    options.code = options.resetCode ? parser.value(resetCode) : parser.value(code);
    // This separates a typed code from the default, which parser.value cannot show.
    options.codeGiven = parser.isSet(code);
    options.headCount = parser.value(people);
    options.headCountGiven = parser.isSet(people);
    options.members = parser.values(member);
    options.repair = parser.isSet(repair);
    // As the window does: say so once the wait is long enough to be noticed.
    bool waitShown = false;
    // The callback receives the time waited so far and prints at most once. For example, calls at
    // 200 ms print nothing, a call at 600 ms prints, and later calls are silent. waitShown is
    // captured by reference and lives in main for the whole run.
    options.lockWait = [&waitShown](std::chrono::milliseconds waited) {
        if (waitShown || waited < std::chrono::milliseconds(500))
            return;
        waitShown = true;
        std::fprintf(
            stderr, "quillmere-setup: %s\n",
            qPrintable(QCoreApplication::translate(
                           "Setup", "another program holds the ledger locked; waiting up to "
                                    "%1 s for it to release it...")
                           .arg(std::chrono::duration_cast<std::chrono::seconds>(LockWait::limit)
                                    .count())));
    };

    // This checks whichever code was chosen: "12a4" and an empty value are both refused.
    if (!QRegularExpression(QStringLiteral("^[0-9]+$")).match(options.code).hasMatch()) {
        std::fprintf(stderr, "quillmere-setup: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "Setup", "the code must be a non-empty string of digits")));
        return 2;
    }
    bool countOk = false;
    // toInt accepts only a whole number, so "3.0" fails. Of the numbers, only 1 to 99 pass, so "0"
    // and "100" are refused.
    const int count = options.headCount.toInt(&countOk);
    if (!countOk || count < 1 || count > 99) {
        std::fprintf(stderr, "quillmere-setup: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "Setup", "the head count must be a whole number from 1 to 99")));
        return 2;
    }
    for (const QString& name : options.members) {
        // A name of only blanks counts as empty. Length is counted with TextRules::characterCount
        // and compared with columnCharacters.
        if (name.trimmed().isEmpty() ||
            TextRules::characterCount(name) > TextRules::columnCharacters) {
            std::fprintf(stderr, "quillmere-setup: %s\n",
                         qPrintable(QCoreApplication::translate(
                             "Setup", "a member name takes 1 to 50 characters")));
            return 2;
        }
    }

    // --dsn only makes a registered source required; without it, the source is chosen inside the
    // installer.
    if (parser.isSet(dsn) &&
        !DataSource::odbcSourceRegistered(QString::fromLatin1(DataSource::odbcName))) {
        std::fprintf(stderr, "quillmere-setup: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "Setup", "no ODBC data source \"dateinfo\" is registered; add it to "
                                  "odbc.ini (odbcinst -q -s lists the registered ones) and run "
                                  "again")));
        return 1;
    }

    // Every argument has been checked by this point, so a refused command changes nothing on disk.
    try {
        const Installer::Report report = Installer::run(options);
        // The labels stay as they are in every language: run.sh picks out the
        // "found" lines and quillmere-start the starting code's line.
        std::printf("Install folder: %s\n", qPrintable(InstallFolder::path()));
        // The label words and their spacing stay fixed, since other programs match them.
        for (const QString& item : report.found)
            std::printf("  found:   %s\n", qPrintable(item));
        for (const QString& item : report.created)
            std::printf("  created: %s\n", qPrintable(item));
        for (const QString& item : report.changed)
            std::printf("  changed: %s\n", qPrintable(item));
        // Shown by run.sh, which hides the "found" lines.
        for (const QString& item : report.notApplied)
            std::printf("  not applied: %s\n", qPrintable(item));
        // The starting-code line is printed last, and only when a new password row was made.
        if (!report.startingCode.isEmpty())
            std::printf("%s\n", qPrintable(StartingCode::reportLine(report.startingCode)));
    } catch (const QuillError& error) {
        // The installer's message goes to stderr, and the program exits with 1.
        std::fprintf(stderr, "quillmere-setup: %s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
