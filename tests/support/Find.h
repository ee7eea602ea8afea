#pragma once

#include <QObject>
#include <QString>

// The descendant of `root` with this object name and type; a test that asks
// for one that is not there stops at once with its name.
template <class T> T* child(const QObject* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}
