#pragma once

#include <QStringList>

// --version and --help for the programs that open windows. They are answered
// before any window system is touched, so both work in a terminal without a
// display.
namespace InfoOptions {

enum class Request { None, Version, Help };

// What the arguments (without the program name) ask for; the first of
// -v/--version and -h/--help wins, and nothing after "--" counts.
Request requested(const QStringList& arguments);

// Prints "<program> <version>" or the help text when asked to and returns
// true; the caller then ends with exit code 0. The help text is marked with
// QT_TRANSLATE_NOOP("InfoOptions", ...) and translated here.
bool answer(int argc, char* argv[], const char* program, const char* help);

} // namespace InfoOptions
