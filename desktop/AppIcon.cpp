#include "desktop/AppIcon.h"

static void initIconResource() {
    // Outside any namespace, as Q_INIT_RESOURCE requires; the resource lives
    // in a static library, so nothing would pull it in otherwise.
    Q_INIT_RESOURCE(quillmere_icons);
}

namespace AppIcon {

QIcon icon() {
    initIconResource();
    // PNGs rather than the SVG: Qt then needs no SVG plugin to draw them.
    QIcon icon;
    for (const int size : {16, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/quillmere-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace AppIcon
