#ifndef LESSON_CHECK_LESSON_H
#define LESSON_CHECK_LESSON_H

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace check {

// The lesson's text is not in the form that the tests read; the message says
// where.
class LessonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The lesson's files: the chapters that readme links in its lesson/ folder, in
// the order in which it first links them; or readme itself where it links
// none, as the checks' own small lessons.
std::vector<std::filesystem::path> lessonFiles(std::filesystem::path const& readme);

// The text of the lesson that readme starts, its files one after the other,
// each after a line end.
std::string readLesson(std::filesystem::path const& readme);

// How many changes the lesson numbers: its lines that start with a number,
// a full stop and a blank.
int changeCount(std::string_view lesson);

// Change number's item: its line and the lines after it that are indented or
// blank, up to the first that is neither. Nothing where the lesson has none.
std::optional<std::string> changeItem(std::string_view lesson, int number);

// The item's answers, one for each step of the change: the folds
// "What happens", in order, each up to the </details> that closes it, past
// those of the folds inside it.
std::vector<std::string> answersOf(std::string_view item, int number);

// The lines of the answer's first text block, a run as the lesson shows it,
// without the indentation that its list item gives it.
std::vector<std::string> runShown(std::string_view answer);

// Whether the item quotes the line: inline, as `line`, or as a line of its own
// in a code block. Inline code may be wrapped, and a code block indented.
bool quotesLine(std::string_view item, std::string_view line);

// The first line of text, stripped of blanks around it, that the item does not
// quote; nothing where it quotes them all.
std::optional<std::string> firstUnquoted(std::string_view item, std::string_view text);

// Whether the item's text holds the words, its lines taken as one: for a
// compiler's words, which the lesson may wrap.
bool mentions(std::string_view item, std::string_view words);

// The changes that the item says to keep, or to make with it: "Keep change 8",
// "Make changes 4, 5 and 14 together".
std::vector<int> keptChanges(std::string_view item);

} // namespace check

#endif
