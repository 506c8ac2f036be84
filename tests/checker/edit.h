#ifndef LESSON_CHECK_EDIT_H
#define LESSON_CHECK_EDIT_H

#include <map>
#include <stdexcept>
#include <string>

#include "table.h"

namespace check {

// An edit that no longer fits the code; the message says how.
class EditError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The texts of a copy's files, by the name that the edits give them
// ("src/date.cpp").
using Texts = std::map<std::string, std::string>;

// Makes the edit on the text of the file that it names. change names the
// change in a message.
void makeEdit(Texts& texts, Edit const& edit, std::string const& change);

// The text without its blank lines and the blanks at the end of its lines: a
// learner who deletes what a change says takes the blank line below it too,
// or leaves it, and either is the change as the lesson words it.
std::string layoutFree(std::string const& text);

} // namespace check

#endif
