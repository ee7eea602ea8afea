// quillmere-ledger: the ledger's plans, periods and audits from a terminal
// or a script, on the same ledger as the window and without a display.
#include "cli/LedgerCommands.h"

#include <QCoreApplication>
#include <cstdio>
#include <variant>

namespace {

void write(std::FILE* stream, const QByteArray& bytes) {
    if (!bytes.isEmpty())
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmere-ledger"));

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const auto parsed = LedgerCommands::parse(arguments);
    const LedgerCommands::Result result =
        std::holds_alternative<LedgerCommands::Refusal>(parsed)
            ? LedgerCommands::refused(std::get<LedgerCommands::Refusal>(parsed))
            : LedgerCommands::run(std::get<LedgerCommands::Invocation>(parsed));
    write(stdout, result.out);
    write(stderr, result.err);
    return result.status;
}
