#ifndef DATE_DEMO_STUDENT_H
#define DATE_DEMO_STUDENT_H

#include "date.h"

// A number and a date, set together. It writes nothing of its own: every line
// comes from the Date operations it causes.
class Student {
  public:
    // Writes the address of the date member, through Date::setDate. None of
    // the program's five lines comes from this one; it is part of Student all
    // the same.
    void setInfo(float newValue, int year, int month, int day);
    // Takes the Date by value, so the call itself writes "OK ... ".
    void setInfo(float newValue, Date newDate);

  private:
    // Zero until set, as Date's fields are.
    float value = 0.0F;
    Date date;
};

#endif
