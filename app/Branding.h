#pragma once

#include <QCoreApplication>
#include <QString>

namespace Branding {

// The product's name, the same in every language: the application's name
// and the caption of its boxes.
inline const QString applicationTitle = QStringLiteral("Quillmere");
// Translated where they are shown, not when the program is loaded.
inline QString creditLine() {
    return QCoreApplication::translate("Branding",
                                       "Quillmere 合租记账 · Quillmere 开发组 出品  ver: 1.5");
}
inline QString windowCaption() {
    return applicationTitle + QStringLiteral(" [") + creditLine() + QStringLiteral("]");
}

} // namespace Branding
