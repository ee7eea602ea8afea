#pragma once

#include "BoxAnswerer.h"
#include "Find.h"
#include "Unlock.h"

#include "app/MainWindow.h"
#include "app/StartupError.h"
#include "presentation/StandardMidiFile.h"
#include "settlement/HeadCountFile.h"
#include "store/Dataset.h"
#include "core/InstallFolder.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <memory>

// What a run of quillmere-setup printed and how it ended.
struct SetupRun {
    int exitCode = -1;
    bool crashed = false; // ended by a signal
    QString out;
    QString err;
};

inline SetupRun runSetup(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(QUILLMERE_SETUP_PROGRAM), arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), process.exitStatus() == QProcess::CrashExit,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Whether the install folder of $FERNCASK_HOME is one a person can use:
// the head count and the tune are whole, the window starts, the code opens
// the gate and the member table holds exactly the members. Empty when it
// is; otherwise what is wrong.
inline QString installProblem(const QString& code, int people, const QStringList& members) {
    try {
        const int count = HeadCountFile(InstallFolder::headCountFile()).count();
        if (count != people)
            return QStringLiteral("head count %1").arg(count);
    } catch (const QuillError& error) {
        return error.message();
    }
    QFile tune(InstallFolder::tuneFile());
    if (!tune.open(QIODevice::ReadOnly))
        return QStringLiteral("no tune");
    if (const QString problem = StandardMidiFile::problem(tune.readAll()); !problem.isEmpty())
        return problem;

    std::unique_ptr<MainWindow> form;
    try {
        form = std::make_unique<MainWindow>();
    } catch (const QuillError& error) {
        return QStringLiteral("the window does not start: %1").arg(error.message());
    }
    form->show();
    BoxAnswerer answerer;
    typeCodeAndConfirm(*form, code);
    if (!form->isUnlocked())
        return QStringLiteral("the code does not open the gate: %1")
            .arg(answerer.texts().join(QLatin1Char('|')));
    QStringList names;
    Dataset& table = *child<Dataset>(form.get(), "ADOTable1");
    table.open();
    for (table.first(); !table.eof(); table.next())
        names << table.text(QStringLiteral("xingming"));
    QStringList expected = members;
    names.sort();
    expected.sort();
    if (names != expected)
        return QStringLiteral("members %1").arg(names.join(QLatin1Char(',')));
    if (!answerer.boxes().isEmpty())
        return QStringLiteral("boxes: %1").arg(answerer.texts().join(QLatin1Char('|')));
    return {};
}
