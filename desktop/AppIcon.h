#pragma once

#include <QIcon>

// Quillmere's own icon, the same picture as the menu entry's, built into the
// program so that no installed file is needed to find it.
namespace AppIcon {

QIcon icon();

} // namespace AppIcon
