/*
 * Checks the language setting end to end. Language reads and writes ui/language in its settings
 * file and apply switches the translations; then the main window, Qt's own dialogs, the message
 * boxes and the quillmere-ledger terminal program are checked in each language. Tests that touch
 * the settings file make a TestInstall first, and cleanup applies Chinese again after each test.
 * The English-window test joins two checks: chineseTextsShown walks every visible window for text
 * with a Chinese character, and MissingTexts, installed last so Qt asks it first, notes each
 * lookup the English catalogue cannot answer.
 */
#include "BoxAnswerer.h"
#include "Find.h"
#include "TestInstall.h"
#include "Unlock.h"
#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "core/Language.h"
#include "core/QuillError.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPieSeries>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <QTranslator>
#include <QValueAxis>

namespace {

// One character from the CJK punctuation block, the common CJK ideographs or the full-width forms,
// so full-width punctuation alone also counts as Chinese.
const QRegularExpression
    chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

// Replaces the whole file. QVERIFY returns only from this helper, so a failed open fails the test
// while the caller goes on.
void writeSettings(const QByteArray& text) {
    QFile file(Language::settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Asked before the English catalogue for every text the program translates;
// notes each Chinese text the catalogue has no English for (a text it
// cannot find under the context the code asks with counts too).
class MissingTexts : public QTranslator {
public:
    // Without the catalogue every Chinese source would count as missing, so the whole run stops.
    MissingTexts() {
        if (!catalogue.load(QStringLiteral("quillmere_en"), QStringLiteral(":/translations")))
            qFatal("the English catalogue is not built in");
    }
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        const QString text = QString::fromUtf8(source);
        // Only sources holding Chinese are checked. The catalogue is asked with the same context,
        // disambiguation and n, so a text translated only under another context is still reported.
        if (text.contains(chinese) &&
            catalogue.translate(context, source, disambiguation, n).isEmpty())
            missing.insert(QString::fromLatin1(context) + QStringLiteral(": ") + text);
        // Always empty, so Qt goes on to the next translator and this one only observes.
        return QString();
    }
    // Mutable because translate is const.
    mutable QSet<QString> missing;

private:
    QTranslator catalogue;
};

// Records "Class objectName: text", so a failure names the object that showed the text.
void addIfChinese(QStringList& found, const QObject* where, const QString& text) {
    if (text.contains(chinese))
        found << QStringLiteral("%1 %2: %3")
                     .arg(QLatin1String(where->metaObject()->className()), where->objectName(),
                          text);
}

void chartTexts(QStringList& found, const QChartView* view) {
    QChart* chart = view->chart();
    addIfChinese(found, view, chart->title());
    for (QAbstractAxis* axis : chart->axes()) {
        addIfChinese(found, view, axis->titleText());
        // All categories are joined into one string, giving at most one report per axis.
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            addIfChinese(found, view, categories->categories().join(QLatin1Char(' ')));
    }
    for (QAbstractSeries* series : chart->series()) {
        addIfChinese(found, view, series->name());
        if (auto* pie = qobject_cast<QPieSeries*>(series))
            for (const QPieSlice* slice : pie->slices())
                addIfChinese(found, view, slice->label());
        if (auto* bars = qobject_cast<QBarSeries*>(series))
            for (const QBarSet* set : bars->barSets())
                addIfChinese(found, view, set->label());
    }
}

void itemViewTexts(QStringList& found, const QAbstractItemView* view) {
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        addIfChinese(found, view, model->headerData(column, Qt::Horizontal).toString());
    // Only the first 200 rows are read. Header, display and tooltip texts are checked for both
    // orientations.
    for (int row = 0; row < std::min(model->rowCount(), 200); ++row) {
        addIfChinese(found, view, model->headerData(row, Qt::Vertical).toString());
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            addIfChinese(found, view, index.data(Qt::DisplayRole).toString());
            addIfChinese(found, view, index.data(Qt::ToolTipRole).toString());
        }
    }
}

// Every text a person sees or hears (through a screen reader) in the
// visible windows, their menus included, that holds a Chinese character.
QStringList chineseTextsShown() {
    QStringList found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        addIfChinese(found, window, window->windowTitle());
        // Actions are checked whether or not their menus are open; widgets, below, only when
        // visible.
        for (const QAction* action : window->findChildren<QAction*>()) {
            addIfChinese(found, action, action->text());
            addIfChinese(found, action, action->toolTip());
        }
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // The window itself is checked along with its children.
        widgets.prepend(window);
        for (const QWidget* widget : widgets) {
            if (!widget->isVisible())
                continue;
            addIfChinese(found, widget, widget->toolTip());
            addIfChinese(found, widget, widget->accessibleName());
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                addIfChinese(found, widget, label->text());
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                addIfChinese(found, widget, button->text());
            if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
                addIfChinese(found, widget, edit->placeholderText());
            if (const auto* group = qobject_cast<const QGroupBox*>(widget))
                addIfChinese(found, widget, group->title());
            if (const auto* combo = qobject_cast<const QComboBox*>(widget))
                for (int i = 0; i < combo->count(); ++i)
                    addIfChinese(found, widget, combo->itemText(i));
            if (const auto* tabs = qobject_cast<const QTabBar*>(widget))
                for (int i = 0; i < tabs->count(); ++i)
                    addIfChinese(found, widget, tabs->tabText(i));
            if (const auto* view = qobject_cast<const QAbstractItemView*>(widget))
                itemViewTexts(found, view);
            if (const auto* chart = qobject_cast<const QChartView*>(widget))
                chartTexts(found, chart);
        }
    }
    return found;
}

// Names with no Chinese, so the grid's member column cannot be what shows Chinese.
const QStringList englishMembers{QStringLiteral("Alice"), QStringLiteral("Bob"),
                                 QStringLiteral("Carol")};

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function, so every test begins in Chinese.
    void cleanup() { Language::apply(Language::Choice::Chinese); }

    void choiceComesFromTheSettingsFile_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("english");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("English") << QByteArray("[ui]\nlanguage=en\n") << true;
        QTest::newRow("Chinese") << QByteArray("[ui]\nlanguage=zh_CN\n") << false;
        QTest::newRow("unknown language") << QByteArray("[ui]\nlanguage=fr\n") << false;
        QTest::newRow("other section") << QByteArray("[sound]\nlanguage=en\n") << false;
        QTest::newRow("not an ini file") << QByteArray("\xff\xfe\x00garbage[[[") << false;
    }
    void choiceComesFromTheSettingsFile() {
        QFETCH(QByteArray, file);
        QFETCH(bool, english);
        TestInstall install;
        // The null QByteArray of the "no file" row writes nothing, unlike an empty file.
        if (!file.isNull())
            writeSettings(file);
        QCOMPARE(Language::configured() == Language::Choice::English, english);
    }

    void savingKeepsTheFilesOtherSettings() {
        TestInstall install;
        writeSettings("[ui]\nfont=large\n\n[print]\nmargins=10\n");
        // save rewrites ui/language and keeps the file's other keys in ui and in print.
        Language::save(Language::Choice::English);
        QCOMPARE(Language::configured(), Language::Choice::English);
        Language::save(Language::Choice::Chinese);
        const QSettings settings(Language::settingsFile(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("ui/language")).toString(), QStringLiteral("zh_CN"));
        QCOMPARE(settings.value(QStringLiteral("ui/font")).toString(), QStringLiteral("large"));
        QCOMPARE(settings.value(QStringLiteral("print/margins")).toInt(), 10);
    }

    void aSettingThatCannotBeWrittenIsReported() {
        TestInstall install;
        // A folder where the file should be: nothing can write it, not even root.
        QVERIFY(QDir().mkpath(Language::settingsFile()));
        try {
            Language::save(Language::Choice::English);
            QFAIL("saved into a folder");
        } catch (const QuillError& error) {
            // The error names the path that could not be written, and the choice read back stays
            // Chinese.
            QVERIFY2(error.message().contains(Language::settingsFile()),
                     qPrintable(error.message()));
        }
        QCOMPARE(Language::configured(), Language::Choice::Chinese);
    }

    // Qt's file, print and page dialogs speak the program's language, while
    // the boxes keep their own words.
    void qtDialogsFollowTheLanguage_data() {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("File &name:");
        QTest::newRow("file dialog folder") << QByteArray("QFileDialog") << QByteArray("Look in:");
        QTest::newRow("print dialog") << QByteArray("QPrintDialog") << QByteArray("&Print");
        QTest::newRow("page setup")
            << QByteArray("QPrintPreviewDialog") << QByteArray("Page Setup");
    }
    void qtDialogsFollowTheLanguage() {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QVERIFY(Language::apply(Language::Choice::Chinese));
        QVERIFY(QCoreApplication::translate(context, source).contains(chinese));
        QVERIFY(Language::apply(Language::Choice::English));
        // In English, Qt's own texts come back as their source text unchanged.
        QCOMPARE(QCoreApplication::translate(context, source), QString::fromLatin1(source));
    }

    void aRealFileDialogSpeaksChinese() {
        QVERIFY(Language::apply(Language::Choice::Chinese));
        QFileDialog dialog(nullptr, QString(), QDir::tempPath());
        // Forces Qt's widget-based dialog, whose fileNameLabel child can be found by name.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QVERIFY(child<QLabel>(&dialog, "fileNameLabel")->text().contains(chinese));
    }

    void boxesKeepTheirButtonsInEitherLanguage_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    void boxesKeepTheirButtonsInEitherLanguage() {
        QFETCH(bool, english);
        QVERIFY(Language::apply(english ? Language::Choice::English : Language::Choice::Chinese));
        BoxAnswerer answerer;
        Dialogs::info(QStringLiteral("x"));
        Dialogs::titled(nullptr, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Warning);
        Dialogs::errorReport(QStringLiteral("x"));
        // Only ask is given an answer; the other three boxes each show a single OK.
        answerer.answerNext(QStringLiteral("Cancel"));
        Dialogs::ask(QStringLiteral("x"));
        QCOMPARE(answerer.boxes().size(), 4);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(answerer.boxes()[i].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(answerer.boxes()[3].title, QStringLiteral("Confirm"));
        QStringList asked = answerer.boxes()[3].buttons;
        // Sorted so the buttons' order does not matter; '&' sorts before letters, and uppercase
        // before lowercase.
        asked.sort();
        QCOMPARE(asked, (QStringList{QStringLiteral("&No"), QStringLiteral("&Yes"),
                                     QStringLiteral("Cancel")}));
    }

    // A flatmate who reads no Chinese: the unlocked window, every panel and
    // every window of the menu, with what they show after a sum, say nothing
    // in Chinese, and every text the program looked up has its English.
    void englishWindowShowsNoChinese() {
        TestInstall install(QStringLiteral("sqlite"), englishMembers);
        install.addExpense(QStringLiteral("Alice"), QStringLiteral("2026-11-02"),
                           QStringLiteral("30.50"), QStringLiteral("groceries"),
                           QStringLiteral("weekly shop"));
        install.addExpense(QStringLiteral("Bob"), QStringLiteral("2026-12-01"),
                           QStringLiteral("900"), QStringLiteral("rent"));
        writeSettings("[ui]\nlanguage=en\n");
        // Read back from the file just written, so this also checks that configured sees English.
        QVERIFY(Language::apply(Language::configured()));
        MissingTexts missing;
        // Installed after apply, so it is asked before the English catalogue on every lookup.
        QCoreApplication::installTranslator(&missing);
        BoxAnswerer answerer;
        {
            MainWindow form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            unlock(form);
            for (const char* button : {"Button6", "Button7", "BitBtn7"})
                QTest::mouseClick(child<QPushButton>(&form, button), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(&form, "Button16"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(&form, "Button12"), Qt::LeftButton);
            for (const char* entry :
                 {"PlanEntry", "PeriodsEntry", "ChartsEntry", "HistoryEntry", "RecurringEntry"})
                child<QAction>(&form, entry)->trigger();
            // Gives the windows that the menu entries opened time to show before they are read.
            QTest::qWait(50);
            QCOMPARE(child<QAction>(&form, "LanguageEntry")->text(), QString::fromUtf8("中文"));
            QStringList shown = chineseTextsShown();
            // The way back to Chinese is named in Chinese, for whoever reads it.
            shown.removeAll(QString::fromUtf8("QAction LanguageEntry: 中文"));
            QCOMPARE(shown, QStringList());
            // Label9 must have text, so the windows were checked with content in them.
            QCOMPARE(child<QLabel>(&form, "Label9")->text().isEmpty(), false);
        }
        QCoreApplication::removeTranslator(&missing);
        for (const BoxAnswerer::Box& box : answerer.boxes())
            QVERIFY2(!box.text.contains(chinese), qPrintable(box.text));
        // The set has no order, so it is sorted for a stable comparison.
        QStringList notTranslated = missing.missing.values();
        notTranslated.sort();
        QCOMPARE(notTranslated, QStringList());
    }

    // The entry writes the choice and asks to start again in the language
    // chosen; declined, this window stays as it is.
    void languageEntrySavesTheChoice_data() {
        QTest::addColumn<bool>("fromEnglish");
        QTest::newRow("to English") << false;
        QTest::newRow("to Chinese") << true;
    }
    void languageEntrySavesTheChoice() {
        QFETCH(bool, fromEnglish);
        TestInstall install;
        const Language::Choice before =
            fromEnglish ? Language::Choice::English : Language::Choice::Chinese;
        // Starting from English needs the choice saved first; otherwise the file is left as the
        // install made it.
        if (fromEnglish)
            Language::save(before);
        QVERIFY(Language::apply(Language::configured()));
        MainWindow form;
        form.show();
        unlock(form);
        QAction* entry = child<QAction>(&form, "LanguageEntry");
        // The entry names the other language, each in its own words.
        QCOMPARE(entry->text(),
                 fromEnglish ? QString::fromUtf8("中文") : QStringLiteral("English"));
        BoxAnswerer answerer;
        answerer.answerNext(QStringLiteral("&No"));
        entry->trigger();
        const QString question = answerer.only().text;
        // The question is in Chinese only when switching to Chinese.
        QCOMPARE(question.contains(chinese), fromEnglish);
        QCOMPARE(Language::configured(),
                 fromEnglish ? Language::Choice::Chinese : Language::Choice::English);
        // Declining the restart saves the new choice but leaves the running language as it was.
        QCOMPARE(Language::current(), before);
        QVERIFY(form.isVisible());
    }

    void languageThatCannotBeSavedIsReported() {
        TestInstall install;
        // A folder stands where the file should be, so the save from the entry fails.
        QVERIFY(QDir().mkpath(Language::settingsFile()));
        MainWindow form;
        form.show();
        unlock(form);
        BoxAnswerer answerer;
        child<QAction>(&form, "LanguageEntry")->trigger();
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.contains(Language::settingsFile()), qPrintable(box.text));
        // The failure shows a critical box naming the path and leaves the language unchanged.
        QCOMPARE(Language::current(), Language::Choice::Chinese);
    }

    // quillmere-ledger's text follows the setting; its JSON never changes.
    void terminalFollowsTheSetting() {
        TestInstall install(QStringLiteral("sqlite"), englishMembers);
        install.addExpense(QStringLiteral("Alice"), QStringLiteral("2026-12-01"),
                           QStringLiteral("30"), QStringLiteral("groceries"));
        // Runs the terminal program and joins stdout and stderr, so the error for the bad amount
        // "abc" is checked as well. A run that takes longer than 60 seconds stops every test.
        const auto run = [](const QStringList& arguments) {
            QProcess process;
            process.start(QStringLiteral(QUILLMERE_LEDGER_PROGRAM), arguments);
            if (!process.waitForFinished(60000))
                qFatal("quillmere-ledger did not finish");
            return process.readAllStandardOutput() + process.readAllStandardError();
        };
        const QList<QStringList> texts{{QStringLiteral("plan")},
                                       {QStringLiteral("history")},
                                       {QStringLiteral("periods")},
                                       {QStringLiteral("add"), QStringLiteral("--name"),
                                        QStringLiteral("Alice"), QStringLiteral("--item"),
                                        QStringLiteral("x"), QStringLiteral("--amount"),
                                        QStringLiteral("abc")}};
        const QList<QStringList> json{{QStringLiteral("plan"), QStringLiteral("--json")},
                                      {QStringLiteral("list"), QStringLiteral("--json")}};
        // JSON output is captured while the setting is still Chinese, then compared byte for byte
        // once English is set.
        QList<QByteArray> chineseJson;
        for (const QStringList& arguments : json)
            chineseJson << run(arguments);
        for (const QStringList& arguments : texts)
            QVERIFY2(QString::fromUtf8(run(arguments)).contains(chinese),
                     qPrintable(arguments.join(QLatin1Char(' '))));
        writeSettings("[ui]\nlanguage=en\n");
        for (const QStringList& arguments : texts) {
            const QString said = QString::fromUtf8(run(arguments));
            QVERIFY2(!said.contains(chinese) && !said.isEmpty(), qPrintable(said));
        }
        for (int i = 0; i < json.size(); ++i)
            QCOMPARE(run(json[i]), chineseJson[i]);
    }
};

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
