// quillmere-ledger: the ledger's plans, periods and audits from a terminal
// or a script, on the same ledger as the window and without a display.
#include "cli/LedgerCommands.h"
#include "core/Language.h"

#include <QGuiApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <variant>

namespace {

// The system's error number when the bytes did not all reach the stream
// (a full disk, a closed pipe), 0 when they did.
int write(std::FILE* stream, const QByteArray& bytes) {
    errno = 0;
    if (!bytes.isEmpty() &&
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) != size_t(bytes.size()))
        return errno != 0 ? errno : EIO;
    if (std::fflush(stream) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // What the program says is in its own lines; Qt's notes about the
    // environment (no runtime folder, no display) would only get in their way.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A statement is laid out with Qt's fonts, which need a GUI application,
    // but never a display; the other commands need neither.
    std::unique_ptr<QCoreApplication> application;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("statement")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("quillmere-ledger"));
    // The text output speaks the window's language; JSON never changes.
    Language::apply(Language::configured(), Language::Scope::Terminal);

    const auto parsed = LedgerCommands::parse(arguments);
    const LedgerCommands::Result result =
        std::holds_alternative<LedgerCommands::Refusal>(parsed)
            ? LedgerCommands::refused(std::get<LedgerCommands::Refusal>(parsed))
            : LedgerCommands::run(std::get<LedgerCommands::Invocation>(parsed));
    // A script must not take output that was cut short for a success.
    const int outError = write(stdout, result.out);
    write(stderr, result.err);
    if (outError != 0) {
        write(stderr, QCoreApplication::translate("LedgerCommands",
                                                  "quillmere-ledger: 无法写入标准输出：%1\n")
                          .arg(QString::fromLocal8Bit(std::strerror(outError)))
                          .toUtf8());
        return LedgerCommands::dataError;
    }
    return result.status;
}
