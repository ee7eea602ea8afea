/*
 * Checks the translation catalogue as stored and again after lupdate has rescanned the sources
 * into a temporary copy. Both tests use read(). It walks the catalogue's XML once and counts
 * messages. It also collects entries that are still unfinished and translations that contain
 * characters from the listed ranges.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Matches one character from any of the three listed ranges; a finished translation must contain
// none.
const QRegularExpression
    chinese(QStringLiteral("[\\x{3000}-\\x{303f}\\x{4e00}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

struct Catalogue {
    int messages = 0;
    QStringList unfinished; // "context: source"
    QStringList chineseTranslations;
};

Catalogue read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    Catalogue catalogue;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The last name text seen becomes the context for every entry after it, until the next
        // name.
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            ++catalogue.messages;
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Any type attribute marks the entry as not finished. The attribute and the context
            // are taken before readElementText, which moves the reader past this element.
            const QStringView type = xml.attributes().value(QLatin1String("type"));
            const QString where = context + QStringLiteral(": ") + source;
            // A plural message keeps its forms in numerusform children.
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            // Blank text also counts as unfinished, so each entry lands in at most one list, and
            // unfinished is checked first.
            if (!type.isEmpty() || text.trimmed().isEmpty())
                catalogue.unfinished << where;
            else if (text.contains(chinese))
                catalogue.chineseTranslations << where + QStringLiteral(" -> ") + text;
        }
    }
    // A broken catalogue aborts the run rather than giving a partial count.
    if (xml.hasError())
        qFatal("%s: %s", qPrintable(path), qPrintable(xml.errorString()));
    return catalogue;
}

} // namespace

class TestTranslationComplete : public QObject {
    Q_OBJECT

private slots:
    void catalogueIsFinished() {
        const Catalogue stored = read(QStringLiteral(QUILLMERE_TS_FILE));
        // The lower bound catches an empty or wrong file, which would have no entries and so no
        // failures.
        QVERIFY(stored.messages > 600);
        QCOMPARE(stored.unfinished, QStringList());
        QCOMPARE(stored.chineseTranslations, QStringList());
    }

    // A text added or changed in the code without its English shows up here
    // as unfinished: lupdate runs over the sources into a copy.
    void everyTextInTheCodeIsTranslated() {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("quillmere_en.ts"));
        // lupdate writes into the copy, so the stored catalogue is left as it is.
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_TS_FILE), copy));
        QStringList arguments{QStringLiteral("-locations"),
                              QStringLiteral("none"),
                              QStringLiteral("-no-obsolete"),
                              QStringLiteral("-source-language"),
                              QStringLiteral("zh_CN"),
                              QStringLiteral("-target-language"),
                              QStringLiteral("en")};
        // The include folders come as one '|'-separated list, and each folder is passed with its
        // own -I.
        for (const QString& folder : QStringLiteral(QUILLMERE_INCLUDES).split(QLatin1Char('|')))
            arguments << QStringLiteral("-I") << folder;
        arguments << QLatin1Char('@') + QStringLiteral(QUILLMERE_SOURCE_LIST)
                  << QStringLiteral("-ts") << copy;
        QProcess lupdate;
        lupdate.start(QStringLiteral(QUILLMERE_LUPDATE), arguments);
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);
        const Catalogue updated = read(copy);
        QCOMPARE(updated.unfinished, QStringList());
        // Because -no-obsolete drops entries no longer in the code, equal counts mean lupdate
        // added and removed nothing.
        QCOMPARE(updated.messages, read(QStringLiteral(QUILLMERE_TS_FILE)).messages);
    }
};

QTEST_GUILESS_MAIN(TestTranslationComplete)
#include "test_translation_complete.moc"
