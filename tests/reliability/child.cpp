// quillmere-reliability-child: one Quillmere window, offscreen, doing one
// kind of action over and over through its own buttons, for the kill tests
// to end at a random moment. It reports on standard output, one line each:
// "ready" once the window is unlocked, then what it completed ("added 7",
// "changed 12", "deleted 31", "audited"; "audits <n>" at the end of the
// repeated audits), and "error: <text>" for every error box. The install folder and data source
// come from the environment.
//
//   audit               one audit, then exit
//   audits              audits until standard input closes
//   add <tag> <count>   adds "<tag>#0" .. "<tag>#<count-1>" (amount i)
//   change <count>      changes rows in turn: item and remark both "v<n>"
//   delete <count>      deletes the first row of the ledger in turn
//   history <kind> <tag> <rows> <count>
//                       no window: <count> writes of one kind through
//                       LedgerService (add, change, delete or restore), after
//                       making sure the ledger holds <rows> rows. Each write
//                       is announced before it starts ("add", "change 12",
//                       "delete 12", "restore 57") and reported once done
//                       ("added 12", "changed 12", "deleted 12", "restored 57
//                       as 80", "refused 57"), so that the kill tests know
//                       which write a kill cut short.
//   recurring <until>   no window: one LedgerService::addDueOccurrences()
//                       through the day `until` (yyyy-MM-dd), announced
//                       before it starts ("add") and reported once done
//                       ("added <n>", the occurrences it added).
#include "BoxAnswerer.h"
#include "Unlock.h"

#include "Find.h"
#include "app/MainWindow.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "settlement/SettlementCentre.h"
#include "app/DBGrid.h"
#include "core/QuillError.h"
#include "service/LedgerService.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Reports the error boxes seen since the last call; true when there were none.
bool noErrors(BoxAnswerer& boxes) {
    bool none = true;
    for (const BoxAnswerer::Box& box : boxes.boxes()) {
        if (box.icon == QMessageBox::Critical) {
            say(QStringLiteral("error: ") + box.text);
            none = false;
        }
    }
    boxes.clear();
    return none;
}

int audit(MainWindow& form, BoxAnswerer& boxes, bool untilStdinCloses) {
    child<QPushButton>(&form, "Button6")->click();
    child<QPushButton>(&form, "Button12")->click();
    QPushButton* auditButton = child<QPushButton>(&form, "Button14");
    say(QStringLiteral("ready"));
    bool stdinOpen = true;
    QSocketNotifier stdinWatch(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&stdinWatch, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            stdinOpen = false;
    });
    int audits = 0;
    do {
        auditButton->setEnabled(true); // as a new run of the program would
        auditButton->click();
        // Only the first run reports each audit: the repeating one would fill
        // its output while the test waits for the other window.
        if (noErrors(boxes) && !untilStdinCloses)
            say(QStringLiteral("audited"));
        ++audits;
        QCoreApplication::processEvents();
    } while (untilStdinCloses && stdinOpen);
    say(QStringLiteral("audits %1").arg(audits));
    return 0;
}

int add(MainWindow& form, BoxAnswerer& boxes, const QString& tag, int count) {
    RecordEditor& editor = *child<RecordEditor>(&form, "Panel2");
    say(QStringLiteral("ready"));
    for (int i = 0; i < count; ++i) {
        child<QPushButton>(&form, "BitBtn7")->click();
        child<QComboBox>(&editor, "ComboBox1")->setCurrentText(QStringLiteral("张三"));
        child<QLineEdit>(&editor, "Edit3")->setText(QString::number(i));
        child<QComboBox>(&editor, "ComboBox3")->setCurrentText(QStringLiteral("买菜"));
        child<QLineEdit>(&editor, "Edit5")->setText(QStringLiteral("%1#%2").arg(tag).arg(i));
        child<QPushButton>(&editor, "Button1")->click();
        if (noErrors(boxes) && editor.isHidden())
            say(QStringLiteral("added %1").arg(i));
    }
    return 0;
}

// Marks a line of the ledger grid, as a click would, and gives its record id.
qlonglong markLine(MainWindow& form, int line) {
    DBGrid& grid = *child<DBGrid>(&form, "DBGrid2");
    grid.setCurrentIndex(grid.model()->index(line, 0));
    return grid.model()->index(line, 0).data().toLongLong();
}

int change(MainWindow& form, BoxAnswerer& boxes, int count) {
    RecordEditor& editor = *child<RecordEditor>(&form, "Panel2");
    DBGrid& grid = *child<DBGrid>(&form, "DBGrid2");
    say(QStringLiteral("ready"));
    for (int n = 1; n <= count; ++n) {
        const qlonglong id = markLine(form, n % std::max(1, grid.model()->rowCount()));
        child<QPushButton>(&form, "BitBtn8")->click();
        const QString value = QStringLiteral("v%1").arg(n);
        child<QComboBox>(&editor, "ComboBox3")->setCurrentText(value);
        child<QLineEdit>(&editor, "Edit5")->setText(value);
        child<QPushButton>(&editor, "Button1")->click();
        if (noErrors(boxes) && editor.isHidden())
            say(QStringLiteral("changed %1 %2").arg(id).arg(value));
    }
    return 0;
}

int remove(MainWindow& form, BoxAnswerer& boxes, int count) {
    DBGrid& grid = *child<DBGrid>(&form, "DBGrid2");
    say(QStringLiteral("ready"));
    for (int n = 0; n < count && grid.model()->rowCount() > 0; ++n) {
        const qlonglong id = markLine(form, 0);
        boxes.answerNext(QStringLiteral("&Yes"));
        child<QPushButton>(&form, "BitBtn9")->click();
        if (noErrors(boxes))
            say(QStringLiteral("deleted %1").arg(id));
    }
    return 0;
}

// Writes through LedgerService, for the history's kill tests.
class HistoryWriter {
public:
    explicit HistoryWriter(const QString& tag) : tag(tag), random(quint32(qHash(tag))) {}

    // The record ids of the ledger's rows.
    QList<qlonglong> rows() {
        QList<qlonglong> ids;
        service.forEachExpense({}, [&](const RecordedExpense& row) {
            ids << row.id;
            return true;
        });
        return ids;
    }

    // Adds rows, every other one with participants of its own, until there are `count`.
    void fill(int count) {
        for (qsizetype have = rows().size(); have < count; ++have)
            add();
    }

    void add() {
        ++n;
        Expense expense{QStringLiteral("张三"), QStringLiteral("2026-04-01 12:00:00"),
                        QString::number(n % 90 + 1), QStringLiteral("买菜"),
                        QStringLiteral("%1#%2").arg(tag).arg(n)};
        shareOut(expense);
        say(QStringLiteral("add"));
        say(QStringLiteral("added %1").arg(service.addExpense(expense)));
    }

    // A new item and remark; every other change also new participants.
    void change(qlonglong id) {
        ++n;
        say(QStringLiteral("change %1").arg(id));
        const LoadedExpense loaded = service.expense(id);
        Expense now = loaded.expense();
        now.item = now.remark = QStringLiteral("%1v%2").arg(tag).arg(n);
        if (n % 2 == 0)
            shareOut(now);
        const bool made = service.changeExpense(loaded, now) == LedgerService::Change::Made;
        say((made ? QStringLiteral("changed %1") : QStringLiteral("unchanged %1")).arg(id));
    }

    void remove(qlonglong id) {
        say(QStringLiteral("delete %1").arg(id));
        service.deleteExpense(id);
        say(QStringLiteral("deleted %1").arg(id));
    }

    // Takes back one of the recent writes of expenses, which may well be
    // refused: the row has changed since, or is back already. The recent
    // entries are read once; after that this is the only writer, so its own
    // restores are the new ones (reading the history each time would spend
    // most of the time between the restores).
    void restore() {
        if (recent.isEmpty()) {
            for (const HistoryEntry& entry : service.history({}, 40)) {
                if (HistoryValues::subjectOf(entry) == HistorySubject::Expense)
                    recent.prepend(entry.id);
            }
            if (recent.isEmpty())
                return;
        }
        const qlonglong entry = recent[random.bounded(int(recent.size()))];
        say(QStringLiteral("restore %1").arg(entry));
        try {
            const qlonglong done = service.restore(entry).id;
            say(QStringLiteral("restored %1 as %2").arg(entry).arg(done));
            recent.append(done);
            if (recent.size() > 40)
                recent.removeFirst();
        } catch (const QuillError&) {
            say(QStringLiteral("refused %1").arg(entry));
        }
    }

    qlonglong anyRow() {
        QList<qlonglong> ids = rows();
        while (ids.isEmpty()) {
            fill(20);
            ids = rows();
        }
        return ids[random.bounded(int(ids.size()))];
    }

private:
    // Everyone, two evenly, shares, or exact amounts (of an amount of 12), in turn.
    void shareOut(Expense& expense) {
        switch (n % 8 / 2) {
        case 0:
            expense.participants = {};
            break;
        case 1:
            expense.participants = {Participants::Mode::Evenly,
                                    {{QStringLiteral("张三"), {}}, {QStringLiteral("李四"), {}}}};
            break;
        case 2:
            expense.participants = {Participants::Mode::Shares,
                                    {{QStringLiteral("张三"), QStringLiteral("2")},
                                     {QStringLiteral("王五"), QStringLiteral("1")}}};
            break;
        default:
            expense.amount = QStringLiteral("12.00");
            expense.participants = {Participants::Mode::Amounts,
                                    {{QStringLiteral("李四"), QStringLiteral("7.50")},
                                     {QStringLiteral("王五"), QStringLiteral("4.50")}}};
        }
    }

    LedgerService service;
    QString tag;
    QRandomGenerator random;
    int n = 0;
    QList<qlonglong> recent; // entry ids, oldest first
};

int history(const QStringList& args) {
    const QString kind = args[1];
    const int count = args[4].toInt();
    try {
        HistoryWriter writer(args[2]);
        writer.fill(args[3].toInt());
        if (kind == QLatin1String("restore")) {
            // Changes and deletes to take back, besides the adds.
            for (int i = 0; i < 5; ++i) {
                writer.change(writer.anyRow());
                writer.remove(writer.anyRow());
            }
        }
        say(QStringLiteral("ready"));
        for (int i = 0; i < count; ++i) {
            if (kind == QLatin1String("add"))
                writer.add();
            else if (kind == QLatin1String("change"))
                writer.change(writer.anyRow());
            else if (kind == QLatin1String("delete"))
                writer.remove(writer.anyRow());
            else
                writer.restore();
        }
    } catch (const QuillError& error) {
        say(QStringLiteral("error: ") + error.message());
        return 1;
    }
    return 0;
}

int recurring(const QString& until) {
    try {
        LedgerService service;
        service.recordsRecurring(); // connected before the test starts its clock
        say(QStringLiteral("ready"));
        say(QStringLiteral("add"));
        const QList<AddedOccurrence> added =
            service.addDueOccurrences(QDate::fromString(until, Qt::ISODate));
        say(QStringLiteral("added %1").arg(added.size()));
    } catch (const QuillError& error) {
        say(QStringLiteral("error: ") + error.message());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return 2;
    if (args[0] == QLatin1String("history") && args.size() == 5)
        return history(args);
    if (args[0] == QLatin1String("recurring") && args.size() == 2)
        return recurring(args[1]);
    MainWindow form;
    form.show();
    BoxAnswerer boxes;
    typeCodeAndConfirm(form, QStringLiteral("1234"));
    if (!form.isUnlocked()) {
        say(QStringLiteral("error: the gate stayed shut"));
        return 1;
    }
    const QString mode = args[0];
    if (mode == QLatin1String("audit") || mode == QLatin1String("audits"))
        return audit(form, boxes, mode == QLatin1String("audits"));
    if (mode == QLatin1String("add") && args.size() == 3)
        return add(form, boxes, args[1], args[2].toInt());
    if (mode == QLatin1String("change") && args.size() == 2)
        return change(form, boxes, args[1].toInt());
    if (mode == QLatin1String("delete") && args.size() == 2)
        return remove(form, boxes, args[1].toInt());
    return 2;
}
