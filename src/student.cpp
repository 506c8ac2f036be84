/*
 * Both overloads overwrite value and date, without range checks.
 */
#include "student.h"

void Student::setInfo(float newValue, int year, int month, int day) {
    value = newValue;
    date.setDate(year, month, day);
}

void Student::setInfo(float newValue, Date newDate) {
    value = newValue;
    // Assignment prints no address, unlike setDate.
    date = newDate;
}
