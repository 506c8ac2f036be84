#ifndef LESSON_CHECK_TABLE_H
#define LESSON_CHECK_TABLE_H

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace check {

// The table is not in the form that the tests read; the message says where.
class TableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An edit of a change, on the file that it names ("src/date.cpp"). Each but
// Top finds its text in the file, where it must stand just once; the lines
// that it adds take the indentation of the line with that text.
struct Edit {
    enum class Kind {
        Top,     // adds lines at the top of the file
        Replace, // writes lines in place of the text
        After,   // adds lines after the line with the text
        Before,  // adds lines before it
        Delete,  // deletes the line with the text, the comment right above it,
                 // and the block that it opens
    };
    std::string file;
    Kind kind = Kind::Top;
    std::string text;
    std::string lines;
    // The texts that the lesson must quote: the file, the text and the lines.
    std::vector<std::string> quoted;
};

// For each compiler of the lesson ("GNU", "Clang", "MSVC"), its texts.
using ByCompiler = std::map<std::string, std::vector<std::string>>;

// A step of a change: its edits, made after those of the steps before it, and
// what the lesson predicts of it.
struct Step {
    std::vector<Edit> edits;
    // Options for this step alone, by compiler; a step whose options are for
    // other compilers is for them alone.
    std::optional<ByCompiler> flags;
    // Present where the step does not compile: the words that each compiler
    // writes then.
    std::optional<ByCompiler> fails;
    // The words of a warning that each compiler writes.
    ByCompiler warns;
    // The compilers that write no warning.
    std::vector<std::string> quiet;
};

// A change of the lesson: its name, the changes that it is made with, whose
// edits come first, and its steps.
struct Change {
    std::string name;
    std::vector<std::string> with;
    std::vector<Step> steps;
};

// The changes of a table, changes.json's text, in the lesson's order.
std::vector<Change> readTable(std::string const& json);

} // namespace check

#endif
