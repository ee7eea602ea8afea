/*
 * Decides from the command line whether only a version or help text is wanted, and prints it to
 * standard output. No application or window is needed.
 */
#include "app/InfoOptions.h"

#include "app/Version.h"

#include <QCoreApplication>
#include <cstdio>

namespace InfoOptions {

Request requested(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        // "--" ends the options. Given "--", "-v", nothing is requested.
        if (argument == QLatin1String("--"))
            break;
        // The first match returns. Given "-h", "--version", the result is Help.
        if (argument == QLatin1String("--version") || argument == QLatin1String("-v"))
            return Request::Version;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return Request::Help;
    }
    return Request::None;
}

bool answer(int argc, char* argv[], const char* program, const char* help) {
    QStringList arguments;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (requested(arguments)) {
    case Request::Version:
        std::printf("%s %s\n", program, Version::text);
        return true;
    case Request::Help:
        // The help is a translation source text. It is printed through "%s", so a "%" inside it is
        // never read as a format.
        std::printf("%s", qPrintable(QCoreApplication::translate("InfoOptions", help)));
        return true;
    case Request::None:
        break;
    }
    return false;
}

} // namespace InfoOptions
