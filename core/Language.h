#pragma once

#include <QString>

// The language the program speaks: Chinese unless the install folder's
// quillmere.ini says otherwise under [ui] (language=en or language=zh_CN).
// The window, quillmere-ledger's text output and Qt's own dialogs follow it.
namespace Language {

enum class Choice { Chinese, English };

// quillmere.ini in the install folder.
QString settingsFile();

// What quillmere.ini chooses; Chinese when the file, the key or a known
// value is missing, so a folder without the file behaves as it always did.
Choice configured();

// Writes the choice under [ui], keeping every other key of the file. Throws
// QuillError naming the file when it cannot be written; the file is then as
// it was.
void save(Choice choice);

// Which translations apply() loads: the window's include Qt's own, for its
// dialogs; the terminal programs keep Qt's English help words, as their help
// texts are English.
enum class Scope { Window, Terminal };

// Loads the program's own translation (English only: its texts are written
// in Chinese) and, for a window, Qt's, replacing what was loaded before.
// Returns false when a translation could not be loaded; the texts it would
// have changed then show as written.
bool apply(Choice choice, Scope scope = Scope::Window);

// The language apply() last set (Chinese before the first call).
Choice current();

// The value written under [ui]: "en" or "zh_CN".
QString code(Choice choice);

} // namespace Language
