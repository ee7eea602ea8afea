/*
 * Sets up the window's skin engine and the pop-up menu's style and mute entries. The constructor
 * creates the store and the engine and makes the style entries exclusive. It applies the starting
 * skin before the mute entry is added. chooseSkin then loads a skin and ticks the style entry that
 * belongs to it.
 */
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
    skins = new SkinStore(this);
    skins->setObjectName(QStringLiteral("SkinStore1"));
    skinData = new SkinData(window, this);
    skinData->setObjectName(QStringLiteral("SkinData1"));

    // The style entries mark the look in use, one at a time.
    styleEntries = new QActionGroup(this);
    for (QAction* entry : lookEntries) {
        entry->setCheckable(true);
        styleEntries->addAction(entry);
    }
    // Runs after the group is filled, so the starting skin's entry can be ticked.
    chooseSkin(startingSkin);

    menu.addSeparator();
    muteEntry = menu.addAction(tr("静音"));
    muteEntry->setObjectName(QStringLiteral("N4"));
    muteEntry->setCheckable(true);
    connect(muteEntry, &QAction::triggered, this,
            gate([this] { emit muteChosen(muteEntry->isChecked()); }));
}

void PresentationExtras::chooseSkin(int index) {
    skinData->loadFromStore(*skins, index);
    const QList<QAction*> entries = styleEntries->actions();
    // The entry is ticked only when the engine's skin name matches the store's name for that
    // index. An index outside the store or an entry with an empty sheet leaves the earlier tick in
    // place.
    if (index >= 0 && index < entries.size() && skinData->skinName() == skins->name(index))
        entries[index]->setChecked(true);
}

void PresentationExtras::showAbout() {
    Dialogs::info(Branding::creditLine());
}
