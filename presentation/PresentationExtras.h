#pragma once

#include "app/EventBoundary.h"

#include <QList>
#include <QObject>

class QAction;
class QActionGroup;
class SkinData;
class SkinStore;
class QMenu;
class QWidget;

// The touches that leave the ledger alone: the window's skin, the pop-up
// menu's style entries, the mute entry and the about box.
class PresentationExtras : public QObject {
    Q_OBJECT

public:
    // The skin the window starts with, and "风格4" chooses again.
    static constexpr int startingSkin = 3;

    // Draws `window` in its looks; `lookEntries` choose them, and the mute
    // entry joins `menu`. `gate` keeps the entry from acting while locked.
    PresentationExtras(QWidget& window, QMenu& menu, const QList<QAction*>& lookEntries,
                       const EventBoundary::GatedGuard& gate, QObject* parent);

    void showAbout();

    // Loads entry `index` and marks its style entry in the pop-up menu.
    void chooseSkin(int index);

signals:
    // "静音" was ticked (true) or cleared.
    void muteChosen(bool muted);

private:
    // The stored looks, and the one the window is drawn in.
    SkinStore* skins = nullptr;
    SkinData* skinData = nullptr;
    // "静音": mutes and unmutes the background tune for the rest of the run.
    QAction* muteEntry = nullptr;
    QActionGroup* styleEntries = nullptr;
};
