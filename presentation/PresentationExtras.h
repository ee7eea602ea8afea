#pragma once

#include <QObject>

class QAction;
class QActionGroup;
class SkinData;
class SkinStore;
class MainWindow;

// The touches that leave the ledger alone: the window's skin, the pop-up
// menu's style entries, the mute entry and the about box.
class PresentationExtras : public QObject {
    Q_OBJECT

public:
    // The skin the window starts with, and "风格4" chooses again.
    static constexpr int startingSkin = 3;

    explicit PresentationExtras(MainWindow& form);
    void wire();

    SkinStore* SkinStore1 = nullptr;
    SkinData* SkinData1 = nullptr;
    // "静音": mutes and unmutes the background tune for the rest of the run.
    QAction* N4 = nullptr;

    void showAbout();
    void setMuted();

    // Loads entry `index` and marks its style entry in the pop-up menu.
    void chooseSkin(int index);

private:
    MainWindow& form;
    QActionGroup* styleEntries = nullptr;
};
