#include "presentation/SkinStore.h"

#include <QFile>

// The template and its pictures live in this static library; register them
// before the first one is read.
static void loadSkinResources() {
    Q_INIT_RESOURCE(skins);
}

SkinStore::SkinStore(QObject* parent) : QObject(parent) {
    loadSkinResources();
}

int SkinStore::count() const {
    return SkinPalette::count();
}

QString SkinStore::name(int index) const {
    if (index < 0 || index >= count())
        return {};
    return QStringLiteral("SkinItem%1").arg(index);
}

QString SkinStore::styleSheet(int index) const {
    if (index < 0 || index >= count())
        return {};
    QFile file(QStringLiteral(":/skins/Skin.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SkinPalette(index).fill(QString::fromUtf8(file.readAll()));
}
