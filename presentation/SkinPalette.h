#pragma once

#include <QString>
#include <QStringList>

// The colours and shapes of one stored look, by role ("text", "panel",
// "iconSearch", ...). All looks share one style sheet template, whose
// placeholders ("@text@") name these roles, so a look differs from another
// only in this table.
class SkinPalette {
public:
    // The looks, entries 0 to count() - 1.
    static int count();
    // Entry `index`; an index outside the table gives an empty palette.
    explicit SkinPalette(int index);

    bool isValid() const { return look >= 0; }
    // The look's name, as the first line of its style sheet gives it.
    QString title() const { return value(QStringLiteral("title")); }
    // The value of a role, empty for a role the table does not know.
    QString value(const QString& role) const;
    // Every role, in table order.
    static QStringList roles();

    // The template with every "@role@" replaced by its value. A placeholder
    // the table does not know is left as it is.
    QString fill(const QString& styleSheetTemplate) const;

    // The role that colours a button picture: ":/ledger/images/search.png"
    // is drawn in "iconSearch".
    static QString pictureRole(const QString& picturePath);

private:
    int look = -1;
};
