#include <cstdlib>

#include "date.h"
#include "student.h"

int main() {
    Student student;
    Date first;
    first.setDate(1376, 11, 25);
    Date second(first);
    second.setDate(1396, 10, 15);
    second.display();
    student.setInfo(19.86F, first);

    // On Windows this waits for a key. What the host makes of the command,
    // and what it returns, does not change this program's result. The result
    // is kept in a name that is never read: glibc marks system's result as one
    // to use, and g++ warns about a plain cast to void all the same.
    [[maybe_unused]] int const ignored = std::system("pause");
    return 0;
}
