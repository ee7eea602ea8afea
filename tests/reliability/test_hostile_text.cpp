// Hostile text typed into the record editor and the member panel: quotes,
// backslashes, statement fragments, right-to-left marks, control
// characters, emoji at the 50-character edge. Each is stored and shown
// exactly as typed, and the row can still be changed and deleted.
#include "BoxAnswerer.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "Find.h"
#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "core/TextRules.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Each text goes through the editor's name, item and remark fields and then becomes a member name;
// the last entries are built from repeated characters so that their length sits near the
// 50-character cut used by the changed-remark check below.
QStringList corpus() {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2"
                                             "\x80\x8D\xF0\x9F\x91\xA7");
    return {
        QStringLiteral("O'Neil's"),
        QStringLiteral("''"),
        QStringLiteral("\"双引号\" and \"quotes\""),
        QStringLiteral("back\\slash\\"),
        QStringLiteral("\\'; --"),
        QStringLiteral("'; drop table db; --"),
        QStringLiteral("1) or (1=1"),
        QStringLiteral("x' or '1'='1"),
        QStringLiteral("Robert'); delete from xmb; --"),
        QStringLiteral("%_*?[a]"),
        QStringLiteral("$1 :name ? @p"),
        QStringLiteral("<b>粗体</b> &amp; <script>"),
        QStringLiteral("\u202E右到左\u202C mark\u200F\u200E"),
        QStringLiteral("tab\there"),
        QStringLiteral("ctrl\u0001\u001B\u007F"),
        QStringLiteral("e\u0301 combining"),
        family + QStringLiteral(" family"),
        QString(49, QLatin1Char('a')) + emoji,
        QString(48, QChar(0x5F20)) + emoji + emoji,
        QString(50, QChar(0x4E09)),
        QStringLiteral("  padded  "),
        QStringLiteral("NULL"),
        QStringLiteral("张三（备注）：“引号”、《书名》"),
    };
}

// Puts text into an entry as an input method or a paste does.
void commitText(QLineEdit* edit, const QString& text) {
    // Clearing first keeps the committed string from being appended to whatever the entry held
    // from the previous text.
    edit->clear();
    // A commit event inserts the whole string in one step, unlike keyClicks, so control
    // characters, marks and combining sequences arrive as text rather than as separate key events.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// Runs the query on the install's own connection and collects the first column of each row as
// text; a failed query gives an empty list, and the callers' value(0) then yields an empty string,
// so a failure shows up as an altered value rather than a crash.
QStringList column(TestInstall& install, const QString& sql) {
    QStringList values;
    QSqlQuery q(install.db());
    q.exec(sql);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

class TestHostileText : public QObject {
    Q_OBJECT

private slots:
    void storedAsTyped_data() { TestInstall::addBackendRows(); }
    // Each pass adds, finds, changes and deletes one record, then adds a member, so every text is
    // checked on each path the window stores it through.
    void storedAsTyped() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        MainWindow form;
        form.show();
        unlock(form);
        RecordEditor& editor = *child<RecordEditor>(&form, "Panel2");
        QFrame& members = *child<QFrame>(&form, "Panel4");
        BoxAnswerer answerer;
        int stored = 0;
        QStringList altered;
        // Matches are counted and mismatches are collected instead of failing at once, so one run
        // reports every field that changed a text.
        auto expect = [&](const QString& what, const QString& got, const QString& typed) {
            if (got == typed)
                ++stored;
            else
                altered << QStringLiteral("%1: %2 became %3").arg(what, typed, got);
        };

        for (const QString& text : corpus()) {
            // Added through the editor: name, item and remark.
            QTest::mouseClick(child<QPushButton>(&form, "BitBtn7"), Qt::LeftButton);
            commitText(child<QComboBox>(&editor, "ComboBox1")->lineEdit(), text);
            QTest::keyClicks(child<QLineEdit>(&editor, "Edit3"), QStringLiteral("1.5"));
            commitText(child<QComboBox>(&editor, "ComboBox3")->lineEdit(), text);
            commitText(child<QLineEdit>(&editor, "Edit5"), text);
            answerer.clear();
            QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("新增成功！")});
            // The new record is taken to be the one with the highest idon, and only that numeric
            // id is spliced into the SQL, never the hostile text.
            const QString id =
                install.scalar(QStringLiteral("select max(idon) from db")).toString();
            const QString where = QStringLiteral(" from db where idon = %1").arg(id);
            expect(QStringLiteral("name"),
                   column(install, QStringLiteral("select name") + where).value(0), text);
            expect(QStringLiteral("item"),
                   column(install, QStringLiteral("select something") + where).value(0), text);
            expect(QStringLiteral("remark"),
                   column(install, QStringLiteral("select info") + where).value(0), text);

            // The name filter finds it, and the grid shows it as typed.
            child<QComboBox>(&form, "ComboBox2")->setCurrentText(text);
            // The filter holds the same text, so it must match literally: wildcards such as % and
            // _ in the corpus must not widen the match.
            child<QPushButton>(&form, "BitBtn6")->click();
            QAbstractItemModel* grid = child<DBGrid>(&form, "DBGrid2")->model();
            // Exactly one row is expected because the previous pass deleted its record and checked
            // that the ledger was empty.
            QCOMPARE(grid->rowCount(), 1);
            expect(QStringLiteral("grid"), grid->index(0, 5).data().toString(), text);

            // Changed through the editor, then deleted after confirming.
            QTest::mouseClick(child<QPushButton>(&form, "BitBtn8"), Qt::LeftButton);
            commitText(child<QLineEdit>(&editor, "Edit5"), text + QStringLiteral("!"));
            answerer.clear();
            QTest::mouseClick(child<QPushButton>(&editor, "Button1"), Qt::LeftButton);
            QCOMPARE(answerer.texts(), QStringList{QStringLiteral("修改成功！")});
            // The changed remark is expected to be cut to its first 50 characters, so texts
            // already at that length lose the added "!" while shorter ones keep it.
            expect(QStringLiteral("changed remark"),
                   column(install, QStringLiteral("select info") + where).value(0),
                   TextRules::leftCharacters(text + QLatin1Char('!'), 50));
            child<QComboBox>(&form, "ComboBox2")->setCurrentText(text);
            child<QPushButton>(&form, "BitBtn6")->click();
            answerer.clear();
            // The confirmation box is answered with Yes so that the delete goes ahead, and its
            // text must quote the name exactly as typed.
            answerer.answerNext(QStringLiteral("&Yes"));
            QTest::mouseClick(child<QPushButton>(&form, "BitBtn9"), Qt::LeftButton);
            QCOMPARE(answerer.texts(),
                     (QStringList{QStringLiteral("你确定要删除%1的记录吗？").arg(text),
                                  QStringLiteral("删除记录成功!")}));
            // The ledger has to be empty again before the next text, which keeps the single-row
            // grid check above valid.
            QCOMPARE(install.ledgerCount(), 0);

            // A member of that name.
            commitText(child<QLineEdit>(&members, "Edit1"), text);
            answerer.clear();
            QTest::mouseClick(child<QPushButton>(&members, "Button8"), Qt::LeftButton);
            // Adding a member with any of these names must raise no message box at all.
            QVERIFY(answerer.boxes().isEmpty());
            const QStringList names = column(install, QStringLiteral("select xingming from xmb"));
            // When the name is missing, the whole name list is passed as the value that was found,
            // so the failure message shows what the member table held.
            expect(QStringLiteral("member"), names.contains(text) ? text : names.join('|'), text);
        }
        qInfo("%s: %d texts, %d values stored and shown as typed, %d altered", qPrintable(backend),
              int(corpus().size()), stored, int(altered.size()));
        QVERIFY2(altered.isEmpty(), qPrintable(altered.join(QLatin1Char('\n'))));
        // Each distinct text adds one member, so the table must hold the corpus size plus three; a
        // rejected or merged name leaves it short.
        QCOMPARE(column(install, QStringLiteral("select xingming from xmb")).size(),
                 3 + corpus().size());
    }
};

QTEST_MAIN(TestHostileText)
#include "test_hostile_text.moc"
