#pragma once

#include "Find.h"
#include "app/MainWindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Types the code into the authorisation panel and clicks "OK", as a person would.
inline void typeCodeAndConfirm(MainWindow& form, const QString& code) {
    child<QLineEdit>(&form, "Edit6")->clear();
    QTest::keyClicks(child<QLineEdit>(&form, "Edit6"), code);
    QTest::mouseClick(child<QPushButton>(&form, "Button22"), Qt::LeftButton);
}

// Opens the gate with the test install's code.
inline void unlock(MainWindow& form, const QString& code = QStringLiteral("1234")) {
    typeCodeAndConfirm(form, code);
    QVERIFY(form.isUnlocked());
}
