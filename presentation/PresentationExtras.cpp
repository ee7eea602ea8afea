#include "presentation/PresentationExtras.h"

#include "app/Branding.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "app/MainWindow.h"
#include "ledger/LedgerView.h"
#include "presentation/SkinData.h"
#include "presentation/SkinStore.h"
#include "presentation/TunePlayer.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

PresentationExtras::PresentationExtras(MainWindow& owner) : QObject(&owner), form(owner) {
    setObjectName(QStringLiteral("PresentationExtras"));
    SkinStore1 = new SkinStore(this);
    SkinStore1->setObjectName(QStringLiteral("SkinStore1"));
    SkinData1 = new SkinData(form, this);
    SkinData1->setObjectName(QStringLiteral("SkinData1"));

    // The style entries mark the look in use, one at a time.
    styleEntries = new QActionGroup(this);
    for (QAction* entry : form.ledger->lookEntries()) {
        entry->setCheckable(true);
        styleEntries->addAction(entry);
    }
    chooseSkin(startingSkin);

    QMenu* menu = form.ledger->popupMenu();
    menu->addSeparator();
    N4 = menu->addAction(QStringLiteral("静音"));
    N4->setObjectName(QStringLiteral("N4"));
    N4->setCheckable(true);
}

void PresentationExtras::wire() {
    const auto guard = form.behindGate();
    connect(N4, &QAction::triggered, this, guard(this, &PresentationExtras::setMuted));
}

void PresentationExtras::chooseSkin(int index) {
    SkinData1->loadFromStore(*SkinStore1, index);
    const QList<QAction*> entries = styleEntries->actions();
    if (index >= 0 && index < entries.size() && SkinData1->skinName() == SkinStore1->name(index))
        entries[index]->setChecked(true);
}

void PresentationExtras::showAbout() {
    Dialogs::info(Branding::creditLine);
}

void PresentationExtras::setMuted() {
    form.tunePlayer->setMuted(N4->isChecked());
}
