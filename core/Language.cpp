#include "core/Language.h"

#include "core/InstallFolder.h"
#include "core/QuillError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>
#include <memory>

namespace Language {

namespace {

const QString languageKey = QStringLiteral("ui/language");

struct Loaded {
    Choice choice = Choice::Chinese;
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Loaded& loaded() {
    static Loaded state;
    return state;
}

std::unique_ptr<QTranslator> load(const QString& name, const QString& folder, bool& ok) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) {
        ok = false;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

QString settingsFile() {
    return InstallFolder::path() + QStringLiteral("/quillmere.ini");
}

QString code(Choice choice) {
    return choice == Choice::English ? QStringLiteral("en") : QStringLiteral("zh_CN");
}

Choice configured() {
    if (!QFileInfo(settingsFile()).isFile())
        return Choice::Chinese;
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    return settings.value(languageKey).toString() == code(Choice::English) ? Choice::English
                                                                           : Choice::Chinese;
}

void save(Choice choice) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.setValue(languageKey, code(choice));
    // QSettings writes through a temporary file and a rename, so a failure
    // leaves the old file.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw QuillError(
            QCoreApplication::translate("Language", "无法保存语言设置：无法写入 %1。设置没有改变。")
                .arg(settingsFile()));
}

bool apply(Choice choice, Scope scope) {
    Loaded& state = loaded();
    // Removed before the new ones load, so nothing of the old language is left.
    if (state.own)
        QCoreApplication::removeTranslator(state.own.get());
    if (state.qt)
        QCoreApplication::removeTranslator(state.qt.get());
    state.own.reset();
    state.qt.reset();
    state.choice = choice;
    // Calendars name their months and days in the language chosen; dates and
    // amounts keep their fixed formats whatever the locale.
    QLocale::setDefault(choice == Choice::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                  : QLocale(QLocale::Chinese, QLocale::China));
    bool ok = true;
    if (choice == Choice::English) {
        // Qt speaks English on its own; only our texts need a translation.
        state.own = load(QStringLiteral("quillmere_en"), QStringLiteral(":/translations"), ok);
    } else if (scope == Scope::Window) {
        state.qt = load(QStringLiteral("qtbase_zh_CN"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath), ok);
    }
    return ok;
}

Choice current() {
    return loaded().choice;
}

} // namespace Language
