#pragma once

#include "presentation/SkinPalette.h"

#include <QObject>
#include <QString>

// The stored skins, entries 0 to count() - 1, named "SkinItem0", "SkinItem1",
// ...: one Qt style sheet template compiled into the program, filled from
// each entry's palette.
class SkinStore : public QObject {
    Q_OBJECT

public:
    explicit SkinStore(QObject* parent = nullptr);

    int count() const;
    // The entry's name, or empty for a number outside the store.
    QString name(int index) const;
    // The entry's style sheet, or empty for a number outside the store.
    QString styleSheet(int index) const;
    // The entry's palette (an invalid one for a number outside the store).
    SkinPalette palette(int index) const { return SkinPalette(index); }
};
