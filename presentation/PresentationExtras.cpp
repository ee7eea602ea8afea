#include "presentation/PresentationExtras.h"

#include "app/Branding.h"
#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "presentation/SkinData.h"
#include "presentation/SkinStore.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

PresentationExtras::PresentationExtras(QWidget& window, QMenu& menu,
                                       const QList<QAction*>& lookEntries,
                                       const EventBoundary::GatedGuard& gate, QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("PresentationExtras"));
    SkinStore1 = new SkinStore(this);
    SkinStore1->setObjectName(QStringLiteral("SkinStore1"));
    SkinData1 = new SkinData(window, this);
    SkinData1->setObjectName(QStringLiteral("SkinData1"));

    // The style entries mark the look in use, one at a time.
    styleEntries = new QActionGroup(this);
    for (QAction* entry : lookEntries) {
        entry->setCheckable(true);
        styleEntries->addAction(entry);
    }
    chooseSkin(startingSkin);

    menu.addSeparator();
    N4 = menu.addAction(QStringLiteral("静音"));
    N4->setObjectName(QStringLiteral("N4"));
    N4->setCheckable(true);
    connect(N4, &QAction::triggered, this, gate([this] { emit muteChosen(N4->isChecked()); }));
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
