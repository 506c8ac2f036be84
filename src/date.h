#ifndef DATE_DEMO_DATE_H
#define DATE_DEMO_DATE_H

#include <iostream>

// A calendar date held as three plain integers. It knows no calendar rules:
// whatever it is given is stored and printed as it is.
class Date {
  public:
    Date();
    // Writes "OK ... " each time a Date is copied into a new object.
    Date(Date const& other);
    // Member-wise and silent. Declared because the implicit one is deprecated
    // in a class that declares its own copy constructor or destructor.
    Date& operator=(Date const& other) = default;
    ~Date();

    // Writes this object's address, then stores the three fields.
    void setDate(int newYear, int newMonth, int newDay);

    // Writes day/month/year.
    void display() { std::cout << day << '/' << month << '/' << year << std::endl; }

  private:
    // Zero until set, so that no Date, however made, holds a value that was
    // never written: the fields are read by every copy and every assignment.
    int year = 0;
    int month = 0;
    int day = 0;
};

#endif
