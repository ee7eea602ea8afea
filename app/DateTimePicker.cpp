/*
 * A calendar-popup date editor that keeps the time of a QDateTime it is given and joins that time
 * back in value().
 */
#include "app/DateTimePicker.h"

#include "core/TextRules.h"

DateTimePicker::DateTimePicker(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QString::fromLatin1(TextRules::dateFormat));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
}

void DateTimePicker::setValue(const QDateTime& value) {
    timeOfDay = value.time();
    setDate(value.date());
}

bool DateTimePicker::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}
