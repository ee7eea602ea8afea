/*
 * Applies one stored skin to the main window: its style sheet to the whole window and its colours
 * to the button pictures. loadFromStore does both and then records the skin's name, which skinName
 * reports.
 */
#include "presentation/SkinData.h"

#include "app/Widgets.h"
#include "presentation/SkinStore.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

// The picture in one ink: every pixel takes the colour and keeps its
// opacity, except the white of the picture itself (a calendar's page).
QIcon inked(const QString& path, const QColor& ink) {
    QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Fully transparent pixels and near-white ones, with every channel above 0xF0, keep
            // their colour. Every other pixel takes the ink's colour with its own alpha, so soft
            // edges stay soft.
            if (qAlpha(pixel) == 0 ||
                (qRed(pixel) > 0xF0 && qGreen(pixel) > 0xF0 && qBlue(pixel) > 0xF0))
                continue;
            image.setPixel(x, y, qRgba(ink.red(), ink.green(), ink.blue(), qAlpha(pixel)));
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

SkinData::SkinData(QWidget& target, QObject* parent) : QObject(parent), window(target) {}

void SkinData::loadFromStore(const SkinStore& store, int index) {
    if (index < 0 || index >= store.count())
        return;
    const QString sheet = store.styleSheet(index);
    // An entry without a sheet leaves the window, its pictures and the skin name as they were.
    if (sheet.isEmpty())
        return;
    window.setStyleSheet(sheet);
    drawPictures(store.palette(index));
    current = store.name(index);
}

void SkinData::drawPictures(const SkinPalette& palette) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        // A button is inked only when it carries a picture path and its file name maps to a valid
        // colour; otherwise its icon stays.
        const QString path = button->property(picturePathProperty).toString();
        const QColor ink(palette.value(SkinPalette::pictureRole(path)));
        if (!path.isEmpty() && ink.isValid())
            button->setIcon(inked(path, ink));
    }
}
