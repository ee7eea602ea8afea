#pragma once

#include <QDateEdit>
#include <QDateTime>

// A date picker that shows and edits only the date but holds a time of day as
// well; setting the date, by the user or from code, keeps the time of day.
class DateTimePicker : public QDateEdit {
    Q_OBJECT

public:
    explicit DateTimePicker(QWidget* parent = nullptr);

    QDateTime value() const { return QDateTime(date(), timeOfDay); }
    void setValue(const QDateTime& value);
    QTime heldTime() const { return timeOfDay; }

protected:
    // Tab moves to the next control, not to the next part of the date (the
    // arrow keys reach those).
    bool focusNextPrevChild(bool next) override;

private:
    QTime timeOfDay{0, 0};
};
