/*
 * Tests the window's looks, its pop-up menu entries, its legibility, its about box, its background
 * tune and the installer's tune file, each slot starting from a fresh TestInstall and usually a
 * shown MainWindow. The helpers in the anonymous namespace turn grabbed pixels into numbers. ink
 * picks a picture's dominant opaque colour, drawn finds a widget's background and its strongest
 * contrast against it, and pictureContrast checks a button's icon against what lies beside it.
 * Every legibility check compares a WCAG ratio from contrast against 4.5, both for palette colours
 * on paper and for pixels the window actually paints.
 */
#include "BoxAnswerer.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "Find.h"
#include "app/Branding.h"
#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "app/StartupError.h"
#include "ledger/LedgerView.h"
#include "ledger/RecordEditor.h"
#include "presentation/BackgroundTune.h"
#include "presentation/PresentationExtras.h"
#include "presentation/SkinData.h"
#include "presentation/SkinPalette.h"
#include "presentation/SkinStore.h"
#include "presentation/TunePlayer.h"
#include "settlement/SettlementCentre.h"
#include "store/Installer.h"
#include "core/InstallFolder.h"
#include "core/QuillError.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <cmath>

namespace {

// Returns the window already shown, so grabs and visibility checks see it laid out; the caller
// owns it and it closes when the pointer goes out of scope.
std::unique_ptr<MainWindow> shownForm() {
    auto form = std::make_unique<MainWindow>();
    form->show();
    return form;
}

// Truncate makes the file hold exactly content even when a longer file was there; QVERIFY returns
// from this helper only, so the calling test goes on after a failed open.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The WCAG contrast ratio of two colours, from 1 to 21.
double contrast(const QColor& a, const QColor& b) {
    // Relative luminance: each channel is linearised, then weighted so green counts most and blue
    // least.
    auto luminance = [](const QColor& c) {
        auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double x = luminance(a), y = luminance(b);
    // The 0.05 flare term keeps black from dividing by zero: white on black gives (1 + 0.05) / (0
    // + 0.05) = 21, and any colour on itself gives 1.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The colour most opaque pixels of a picture have.
QColor ink(const QImage& picture) {
    // Converting first means pixel() yields ARGB whatever format the picture was stored in, so the
    // alpha test below reads real alpha.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                ++counts[image.pixel(x, y) | 0xFF000000u];
        }
    }
    // Every counted key carries alpha 0xFF, so 0 is never a key and the first entry always
    // replaces it. If no pixel is fully opaque, counts stays empty and fromRgb, which ignores
    // alpha, gives black.
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (!counts.contains(most) || it.value() > counts[most])
            most = it.key();
    }
    return QColor::fromRgb(most);
}

// A widget as drawn, inside its frame: the colour most of it is drawn in (its
// background), and the strongest contrast any pixel reaches against it (its
// text).
struct Drawn {
    // The colour with the highest pixel count inside the frame; on a tie, whichever the hash
    // visits first wins.
    QColor background;
    // Starts at 1, the ratio of the background against itself, so a widget painted in one colour
    // reports 1.
    double textContrast = 1;
};
// A widget as the window shows it, whatever lies beneath it.
QImage onScreen(QWidget* widget) {
    // Grabbing the top-level window at the widget's rectangle, rather than the widget alone,
    // includes whatever the parent paints behind a transparent widget.
    QWidget* window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
}

Drawn drawn(QWidget* widget) {
    const QImage image = onScreen(widget).convertToFormat(QImage::Format_RGB32);
    // Three pixels are trimmed from every side of anything but a label, so borders and focus
    // frames do not count as background or text.
    const int frame = qobject_cast<QLabel*>(widget) ? 0 : 3;
    const QRect inside = image.rect().adjusted(frame, frame, -frame, -frame);
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    Drawn result;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            result.background = QColor::fromRgb(it.key());
        }
    }
    // Every distinct colour is tried, so text anti-aliasing cannot lower the result; only the
    // darkest or lightest pixel matters.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        result.textContrast =
            std::max(result.textContrast, contrast(QColor::fromRgb(it.key()), result.background));
    return result;
}

// The lowest contrast a button's picture reaches against the button's
// background, taken down the column left of the picture and text.
double pictureContrast(QPushButton* button) {
    // The icon is rendered at 16×16 and reduced to its dominant opaque colour, so anti-aliased
    // edges do not set the ink.
    const QColor pictureInk = ink(button->icon().pixmap(QSize(16, 16)).toImage());
    const QImage image = onScreen(button);
    double lowest = 21;
    // Samples column x = 4 from y = 3 to height − 4, inside the same three-pixel frame that drawn
    // trims, and keeps the worst ratio, starting from the maximum of 21.
    for (int y = 3; y < image.height() - 3; ++y)
        lowest = std::min(lowest, contrast(pictureInk, image.pixelColor(4, y)));
    return lowest;
}

} // namespace

class TestPresentation : public QObject {
    Q_OBJECT

private slots:
    // SkinStore is checked on its own: five distinct looks named SkinItem0 to SkinItem4, each
    // styling buttons and tables, and empty results for indexes 5 and −1.
    void skinStore() {
        SkinStore store;
        QCOMPARE(store.count(), 5);
        QSet<QString> sheets;
        for (int i = 0; i < store.count(); ++i) {
            QCOMPARE(store.name(i), QStringLiteral("SkinItem%1").arg(i));
            const QString sheet = store.styleSheet(i);
            QVERIFY(sheet.contains(QStringLiteral("QPushButton")));
            QVERIFY(sheet.contains(QStringLiteral("QTableView")));
            // The gate keeps its teal in every look.
            QVERIFY(
                sheet.contains(QStringLiteral("QFrame#Panel6 {\n    background-color: #008080;")));
            // Every picture a sheet names is compiled in.
            static const QRegularExpression url(QStringLiteral("url\\((:[^)]+)\\)"));
            // Each url(:...) capture is a resource path, so QFile::exists fails for a picture the
            // sheet names but the resources lack.
            for (const QRegularExpressionMatch& m : url.globalMatch(sheet))
                QVERIFY2(QFile::exists(m.captured(1)), qPrintable(m.captured(1)));
            sheets << sheet;
        }
        // A set of five proves no two looks share a sheet.
        QCOMPARE(sheets.size(), 5);
        QCOMPARE(store.name(5), QString());
        QCOMPARE(store.styleSheet(5), QString());
        QCOMPARE(store.styleSheet(-1), QString());
    }

    // One row per backend and per menu entry; the skin column is the index the entry is expected
    // to load, 0 to 3.
    void styleEntries_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("skin");
        for (const QString& backend : TestInstall::backends()) {
            const QString prefix = backend + QStringLiteral(": ");
            QTest::newRow(qPrintable(prefix + QStringLiteral("风格1"))) << backend << "N11" << 0;
            QTest::newRow(qPrintable(prefix + QStringLiteral("风格2"))) << backend << "N21" << 1;
            QTest::newRow(qPrintable(prefix + QStringLiteral("风格3"))) << backend << "N31" << 2;
            QTest::newRow(qPrintable(prefix + QStringLiteral("风格4"))) << backend << "N41" << 3;
        }
    }
    void styleEntries() {
        QFETCH(QString, backend);
        QFETCH(QString, entry);
        QFETCH(int, skin);
        TestInstall install(backend);
        auto form = shownForm();
        SkinStore store;
        // The window starts with the fourth look.
        QCOMPARE(form->styleSheet(), store.styleSheet(PresentationExtras::startingSkin));
        QCOMPARE(child<SkinData>(form.get(), "SkinData1")->skinName(), QStringLiteral("SkinItem3"));
        unlock(*form);

        // Start from a look the entry does not choose, so a change shows.
        child<SkinData>(form.get(), "SkinData1")->loadFromStore(store, skin == 0 ? 1 : 0);
        auto* action = child<QMenu>(form.get(), "PopupMenu1")->findChild<QAction*>(entry);
        QVERIFY(action);
        // Created before the trigger so any message box the entry raises is recorded; none is
        // expected.
        BoxAnswerer answerer;
        action->trigger();
        QVERIFY(answerer.boxes().isEmpty());
        QCOMPARE(form->styleSheet(), store.styleSheet(skin));
        QCOMPARE(child<SkinData>(form.get(), "SkinData1")->skinName(), store.name(skin));
        // The member grid's title stays fuchsia whatever the look.
        QTest::mouseClick(child<QPushButton>(form.get(), "Button7"), Qt::LeftButton);
        QHeaderView* title = child<DBGrid>(form.get(), "DBGrid1")->horizontalHeader();
        const QImage drawn = title->grab().toImage();
        // Sampled 4 pixels into the first section and 3 down, clear of its edges, so the colour is
        // the header's fill.
        const int left = title->sectionViewportPosition(0);
        QCOMPARE(drawn.pixelColor(left + 4, 3), QColor(0xFF, 0x00, 0xFF));
    }

    // Right after start "风格4" draws the window exactly as it was drawn.
    void styleFourAfterStartChangesNothing() {
        TestInstall install;
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                           QStringLiteral("12.5"), QStringLiteral("买菜"), QStringLiteral("早市"));
        auto form = shownForm();
        unlock(*form);
        QTest::mouseClick(child<QPushButton>(form.get(), "Button7"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(form.get(), "Button6"), Qt::LeftButton);
        // Waiting for exposure before the first grab means both grabs compare fully painted
        // states.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto fonts = [&] {
            QStringList all{form->font().toString()};
            for (QWidget* widget : form->findChildren<QWidget*>())
                all << widget->objectName() + QLatin1Char('=') + widget->font().toString();
            return all;
        };
        const QStringList fontsBefore = fonts();
        const QImage before = form->grab().toImage();
        child<QAction>(form.get(), "N41")->trigger();
        QCOMPARE(fonts(), fontsBefore);
        // A pixel-for-pixel comparison of the whole window.
        QVERIFY(form->grab().toImage() == before);
        // The window's text keeps the size the labels were laid out for.
        QCOMPARE(child<QLabel>(form.get(), "Label12")->font().pixelSize(), 12);
    }

    // Each look's pairs of text (or picture) and the background it is drawn on
    // reach the contrast of 4.5:1 that keeps them legible.
    void everyLookIsLegible_data() {
        // Rows come from SkinPalette while the test reads the palette through SkinStore, so the
        // two must agree on the count.
        QTest::addColumn<int>("skin");
        for (int i = 0; i < SkinPalette::count(); ++i)
            QTest::newRow(qPrintable(SkinPalette(i).title())) << i;
    }
    void everyLookIsLegible() {
        QFETCH(int, skin);
        SkinStore store;
        const SkinPalette palette = store.palette(skin);
        QVERIFY(palette.isValid());
        // Every placeholder of the template has its colour.
        const QString sheet = store.styleSheet(skin);
        // A leftover '@' marks a placeholder that the palette did not fill.
        QVERIFY2(!sheet.contains(QLatin1Char('@')), qPrintable(sheet));
        auto colour = [&](const QString& role) {
            // A role that starts with '#' is a literal colour rather than a palette name, as the
            // gate's teal is; an unknown role gives an invalid QColor and a warning naming it.
            const QColor c(role.startsWith(QLatin1Char('#')) ? role : palette.value(role));
            if (!c.isValid())
                qWarning("no colour for %s", qPrintable(role));
            return c;
        };
        QList<std::pair<QString, QString>> pairs{
            {"text", "window"},
            {"text", "panel"},
            {"text", "memberPanel"},
            {"newMemberText", "memberPanel"},
            {"gateText", "#008080"}, // the gate keeps its teal
            {"buttonText", "buttonTop"},
            {"buttonText", "buttonBottom"},
            {"buttonText", "hoverTop"},
            {"buttonText", "hoverBottom"},
            {"pressedText", "pressed"},
            {"disabledText", "panel"}, // a disabled button is flat
            {"disabledText", "memberPanel"},
            {"disabledText", "gridBase"}, // a calendar's days out of range
            {"entryText", "entryBase"},
            {"disabledEntryText", "disabledEntryBase"},
            {"selectionText", "selection"},
            {"gridText", "gridBase"},
            {"gridText", "gridAlternate"},
            {"headerText", "headerTop"},
            {"headerText", "headerBottom"},
            {"menuText", "menuBase"},
        };
        // Each of the five icon roles is paired with six grounds, adding 30 pairs to the 21
        // listed.
        for (const QString picture :
             {"iconAdd", "iconEdit", "iconDelete", "iconSearch", "iconQuery"}) {
            for (const QString ground : {"buttonTop", "buttonBottom", "hoverTop", "hoverBottom",
                                         "pressed", "disabledEntryBase"})
                pairs.append({picture, ground});
        }
        for (const auto& [text, ground] : pairs) {
            const double ratio = contrast(colour(text), colour(ground));
            QVERIFY2(ratio >= 4.5,
                     qPrintable(
                         QStringLiteral("%1 on %2: %3:1").arg(text, ground).arg(ratio, 0, 'f', 2)));
        }
        // The pictures the sheet names: the drop-down arrow, the menu's check
        // mark, and the check on a selected menu entry.
        const QString tone = palette.value(QStringLiteral("tone"));
        // The arrow and the check take the palette's tone in their file names; the check on a
        // selected entry is always the white one.
        const QList<std::tuple<QString, QString>> pictures{
            {QStringLiteral(":/skins/arrow-%1.png").arg(tone), "dropDown"},
            {QStringLiteral(":/skins/check-%1.png").arg(tone), "menuBase"},
            {QStringLiteral(":/skins/check-white.png"), "selection"},
        };
        for (const auto& [path, ground] : pictures) {
            // mid(1) drops the leading colon, so the check passes whether the sheet writes the
            // path with or without it.
            QVERIFY2(sheet.contains(path.mid(1)), qPrintable(path));
            // The picture's colour is its dominant opaque pixel colour, found by ink.
            const double ratio = contrast(ink(QImage(path)), colour(ground));
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("%1 on %2: %3:1").arg(path, ground).arg(ratio)));
        }
    }

    // The same, as the window draws it: labels, a disabled button, the boxes
    // "修改" disables, and the buttons' pictures, in every look.
    void everyLookDrawsLegibly_data() {
        // Rows are named by the store's names, SkinItem0 and on.
        QTest::addColumn<int>("skin");
        SkinStore store;
        for (int i = 0; i < store.count(); ++i)
            QTest::newRow(qPrintable(store.name(i))) << i;
    }
    void everyLookDrawsLegibly() {
        QFETCH(int, skin);
        TestInstall install;
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-12-01"),
                           QStringLiteral("12.5"), QStringLiteral("买菜"), QStringLiteral("早市"));
        auto form = shownForm();
        SkinStore store;
        // The look is loaded before unlocking, so Label17 below is measured as it is drawn while
        // still locked.
        child<SkinData>(form.get(), "SkinData1")->loadFromStore(store, skin);
        // A widget must be visible to be measured; otherwise the grab would measure whatever lies
        // beneath it.
        auto legible = [](QWidget* widget) {
            QVERIFY2(widget->isVisible(), qPrintable(widget->objectName()));
            const double ratio = drawn(widget).textContrast;
            QVERIFY2(
                ratio >= 4.5,
                qPrintable(
                    QStringLiteral("%1: %2:1").arg(widget->objectName()).arg(ratio, 0, 'f', 2)));
        };
        legible(child<QLabel>(form.get(), "Label17"));
        unlock(*form);
        LedgerView& bar = *child<LedgerView>(form.get(), "Panel1");
        QTest::mouseClick(child<QPushButton>(&bar, "Button7"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&bar, "Button6"), Qt::LeftButton);
        // After these three clicks Edit3 and Button17 must be disabled, so the loop below measures
        // disabled widgets.
        QTest::mouseClick(child<QPushButton>(&bar, "BitBtn8"), Qt::LeftButton);
        RecordEditor& editor = *child<RecordEditor>(form.get(), "Panel2");
        QVERIFY(!child<QLineEdit>(&editor, "Edit3")->isEnabled());
        QVERIFY(!child<QPushButton>(form.get(), "Button17")->isEnabled());
        for (QWidget* widget : QList<QWidget*>{
                 child<QLabel>(&bar, "Label12"), child<QLabel>(form.get(), "Label15"),
                 child<QPushButton>(form.get(), "Button17"), child<QPushButton>(&bar, "BitBtn7"),
                 child<QLineEdit>(&editor, "Edit3"), child<QComboBox>(&editor, "ComboBox1")})
            legible(widget);
        // A box the user cannot change does not look like one they can.
        QVERIFY(child<QLineEdit>(&editor, "Edit5")->isEnabled());
        // Edit5 is checked enabled first, so differing backgrounds show that the disabled state
        // alone changes the fill; ComboBox1 and ComboBox3 make the same comparison for drop-downs.
        QVERIFY(drawn(child<QLineEdit>(&editor, "Edit3")).background !=
                drawn(child<QLineEdit>(&editor, "Edit5")).background);
        QVERIFY(drawn(child<QComboBox>(&editor, "ComboBox1")).background !=
                drawn(child<QComboBox>(&editor, "ComboBox3")).background);
        // Four picture buttons sit on the ledger bar and BitBtn5 sits on the window; each icon
        // must reach 4.5:1 down its left column.
        for (QPushButton* button :
             {child<QPushButton>(&bar, "BitBtn7"), child<QPushButton>(&bar, "BitBtn8"),
              child<QPushButton>(&bar, "BitBtn9"), child<QPushButton>(&bar, "BitBtn4"),
              child<QPushButton>(form.get(), "BitBtn5")}) {
            const double ratio = pictureContrast(button);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("picture of %1: %2:1")
                                                  .arg(button->objectName())
                                                  .arg(ratio, 0, 'f', 2)));
        }
    }

    // The pop-up menu marks the look in use; the window starts with "风格4"'s.
    void menuMarksTheLookInUse() {
        TestInstall install;
        auto form = shownForm();
        unlock(*form);
        LedgerView& bar = *child<LedgerView>(form.get(), "Panel1");
        // The four look entries; exactly one of them should be checked at any time.
        const QList<QAction*> entries{
            child<QAction>(bar.window(), "N11"), child<QAction>(bar.window(), "N21"),
            child<QAction>(bar.window(), "N31"), child<QAction>(bar.window(), "N41")};
        auto marked = [&] {
            QList<QAction*> checked;
            for (QAction* entry : entries) {
                if (entry->isChecked())
                    checked << entry;
            }
            return checked;
        };
        QCOMPARE(marked(), QList<QAction*>{child<QAction>(bar.window(), "N41")});
        child<QAction>(bar.window(), "N21")->trigger();
        QCOMPARE(marked(), QList<QAction*>{child<QAction>(bar.window(), "N21")});
        // A second trigger of the checked entry must not toggle it off.
        child<QAction>(bar.window(), "N21")->trigger(); // choosing it again keeps its mark
        QCOMPARE(marked(), QList<QAction*>{child<QAction>(bar.window(), "N21")});
        // N3 and N2 are plain entries that can never carry a mark; N3's row gives an unmarked
        // reference below.
        QVERIFY(!child<QAction>(bar.window(), "N3")->isCheckable());
        QVERIFY(!child<QAction>(bar.window(), "N2")->isCheckable());

        // The mark is drawn: something left of the chosen entry's text, nothing
        // left of the others'.
        child<QMenu>(bar.window(), "PopupMenu1")->popup(form->mapToGlobal(QPoint(100, 100)));
        QVERIFY(QTest::qWaitForWindowExposed(child<QMenu>(bar.window(), "PopupMenu1")));
        const QImage menu = child<QMenu>(bar.window(), "PopupMenu1")->grab().toImage();
        // The reference colour is taken at x = 3 on N3's middle row, where no mark can be drawn,
        // so it is the menu's plain background.
        const QColor ground =
            menu.pixelColor(3, child<QMenu>(bar.window(), "PopupMenu1")
                                   ->actionGeometry(child<QAction>(bar.window(), "N3"))
                                   .center()
                                   .y());
        // Columns 2 to 21 of each entry's row are where a check mark would sit. Any pixel there
        // that differs from the reference counts as drawn, and only N21 may have one.
        for (QAction* entry : entries) {
            const QRect row = child<QMenu>(bar.window(), "PopupMenu1")->actionGeometry(entry);
            int drawnPixels = 0;
            for (int y = row.top(); y <= row.bottom(); ++y) {
                for (int x = 2; x < 22; ++x)
                    drawnPixels += menu.pixelColor(x, y) != ground;
            }
            QCOMPARE(drawnPixels > 0, entry == child<QAction>(bar.window(), "N21"));
        }
        // Hidden so the pop-up does not outlive the window.
        child<QMenu>(bar.window(), "PopupMenu1")->hide();
    }

    // Runs without an install: a bare window and a SkinData bound to it.
    void entryOutsideTheStoreDoesNothing() {
        QWidget window;
        SkinStore store;
        SkinData skins(window);
        skins.loadFromStore(store, 2);
        // 5 is one past the last of the five looks, 6 is further out and −1 is below; each must
        // leave look 2's sheet and name in place.
        for (int index : {5, 6, -1}) {
            skins.loadFromStore(store, index);
            QCOMPARE(window.styleSheet(), store.styleSheet(2));
            QCOMPARE(skins.skinName(), QStringLiteral("SkinItem2"));
        }
    }

    void aboutBox_data() { TestInstall::addBackendRows(); }
    // The about entry must raise exactly one box with the credit line, the title and no icon; the
    // version check pins the text itself as well as the Branding source.
    void aboutBox() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        auto form = shownForm();
        unlock(*form);
        BoxAnswerer answerer;
        child<QAction>(form.get(), "N2")->trigger();
        const BoxAnswerer::Box box = answerer.only();
        QCOMPARE(box.text, Branding::creditLine());
        QVERIFY(box.text.contains(QStringLiteral("ver: 1.5")));
        QCOMPARE(box.title, QStringLiteral("Quillmere"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
    }

    void muteEntry_data() { TestInstall::addBackendRows(); }
    void muteEntry() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        auto form = shownForm();
        // Unlocked first so the menu and its entries can be reached.
        unlock(*form); // the entry sits in the ledger grid's menu
        QAction* mute = child<QAction>(form.get(), "N4");
        const QList<QAction*> entries = child<QMenu>(form.get(), "PopupMenu1")->actions();
        // It closes the first part of the menu, after a separator; later
        // features follow below a separator of their own.
        QCOMPARE(entries.indexOf(mute), 8);
        QVERIFY(entries[7]->isSeparator());
        // Short-circuiting reads entries[9] only when the menu has more than nine entries.
        QVERIFY(entries.size() == 9 || entries[9]->isSeparator());
        // The seven entries keep their order ahead of it.
        QCOMPARE(entries.indexOf(child<QAction>(form.get(), "N2")), 6);
        QCOMPARE(mute->text(), QStringLiteral("静音"));
        QVERIFY(mute->isCheckable());
        QVERIFY(!mute->isChecked());
        QVERIFY(!child<TunePlayer>(form.get(), "MediaPlayer1")->isMuted());
        // Muting must also stop the sound, not just set a flag; the second trigger clears the
        // mute.
        mute->trigger();
        QVERIFY(mute->isChecked());
        QVERIFY(child<TunePlayer>(form.get(), "MediaPlayer1")->isMuted());
        QVERIFY(!child<TunePlayer>(form.get(), "MediaPlayer1")->isSounding());
        mute->trigger();
        QVERIFY(!child<TunePlayer>(form.get(), "MediaPlayer1")->isMuted());
    }

    void startsWithoutSoundQuietly_data() { TestInstall::addBackendRows(); }
    void startsWithoutSoundQuietly() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        BoxAnswerer answerer;
        auto form = shownForm();
        // The 100 ms wait lets startup finish trying to play before the checks run.
        QTest::qWait(100);
        QVERIFY2(answerer.boxes().isEmpty(), qPrintable(answerer.texts().join(u'|')));
        // Either it sounds, or it knows why it does not.
        QVERIFY(child<TunePlayer>(form.get(), "MediaPlayer1")->isSounding() ||
                !child<TunePlayer>(form.get(), "MediaPlayer1")->lastError().isEmpty());
        // The player is never shown, though it keeps its object name.
        QVERIFY(child<TunePlayer>(form.get(), "MediaPlayer1")->isHidden());
        QCOMPARE(child<TunePlayer>(form.get(), "MediaPlayer1")->objectName(),
                 QStringLiteral("MediaPlayer1"));
    }

    void unusableTuneStopsStartup_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("error");
        for (const QString& backend : TestInstall::backends()) {
            // Returns the row after filling backend and damage, so each call below appends only
            // the expected error.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(
                           qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend << QString::fromLatin1(name);
            };
            // %1 is filled with the tune's path in the test. The "folder" text ends at the colon
            // because the test only checks the start, leaving the system's reason free.
            row("missing") << QStringLiteral("Cannot open the tune %1: No such file or directory "
                                             "(run quillmere-setup to write it)");
            row("folder") << QStringLiteral("Cannot open the tune %1: ");
            row("text") << QStringLiteral(
                "The tune %1 is not a playable MIDI file: it does not start with a MIDI header");
            row("cut short") << QStringLiteral(
                "The tune %1 is not a playable MIDI file: a track is cut off");
        }
    }
    void unusableTuneStopsStartup() {
        QFETCH(QString, backend);
        QFETCH(QString, damage);
        QFETCH(QString, error);
        TestInstall install(backend);
        const QString tune = InstallFolder::tuneFile();
        // Removing first leaves the "missing" case with no file. Every other case writes a
        // replacement: a directory at the path, text that is not MIDI, or the real tune minus its
        // last 10 bytes.
        QVERIFY(QFile::remove(tune));
        if (damage == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(tune));
        else if (damage == QLatin1String("text"))
            writeFile(tune, "do re mi");
        else if (damage == QLatin1String("cut short"))
            writeFile(tune, BackgroundTune::midi().chopped(10));
        BoxAnswerer answerer;
        QString message;
        // Constructing the window must throw StartupError. If it does not, message stays empty and
        // the startsWith check fails, since every expected error is non-empty.
        try {
            MainWindow form;
        } catch (const StartupError& failure) {
            message = failure.message();
        }
        QVERIFY2(message.startsWith(error.arg(tune)), qPrintable(message));
        // The failure must come only as the exception, with no message box from the window.
        QVERIFY(answerer.boxes().isEmpty()); // the program entry reports it
    }

    void setupWritesTheTuneOnce() {
        TestInstall install;
        const QString tune = InstallFolder::tuneFile();
        QFile written(tune);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // A fresh install holds exactly the compiled-in tune.
        QCOMPARE(written.readAll(), BackgroundTune::midi());
        written.close();

        // A tune the flatmates put there themselves stays.
        writeFile(tune, BackgroundTune::midi() + QByteArray("MTrk\0\0\0\0", 8));
        // An existing tune is reported under found and left untouched.
        const Installer::Report report = Installer::run({});
        QVERIFY(report.found.contains(tune));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().size(), BackgroundTune::midi().size() + 8);
        written.close();

        QVERIFY(QFile::remove(tune));
        // With the file gone, the same run reports it under created and writes it again.
        QVERIFY(Installer::run({}).created.contains(tune));
        QVERIFY(QFile::exists(tune));
    }
};

// Generates main, which creates the Qt application and runs every private slot, with each _data
// slot supplying rows to its test.
QTEST_MAIN(TestPresentation)
#include "test_presentation.moc"
