#ifndef LESSON_CHECK_DIFF_H
#define LESSON_CHECK_DIFF_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "edit.h"

namespace check {

// The code's tokens: each word or number, each string or character literal,
// each comment (its blanks made one) and each other character but a blank.
// Two texts with the same tokens differ only in where their lines break.
std::vector<std::string> tokensOf(std::string_view code);

// How far two copies of src/ are apart: the tokens that one has and the
// other lacks, in all their files, the fewest that a diff of tokens finds.
// It finds which of the lesson's texts a learner's src/ is nearest.
std::size_t tokenDistance(Texts const& a, Texts const& b);

// How many tokens one copy of src/ holds more of, or fewer of, than the
// other, wherever they stand: a line moved costs nothing.
std::size_t tokensApart(Texts const& a, Texts const& b);

// Whether the edits that make a and b from start meet: whether, in some file,
// an edit of each replaces or adds lines at the same line of start's, or at
// lines that touch, or adds a word that the other adds too. An edit that
// changes no more than comments and layout counts as none. A learner's src/
// whose edits meet none of a change's is not that change in other words.
bool editsMeet(Texts const& start, Texts const& a, Texts const& b);

// A diff of the files that differ between the lesson's texts and src/ as it
// stands, by lines, without the blank lines and the blanks at a line's end,
// which the lesson does not count: for each such file, its name and line
// numbers in src/, each line that the lesson has and src/ lacks after "- ",
// each that src/ has and the lesson lacks after "+ ", and a line about them
// as it is. Empty where none differ so.
std::string linesDiff(Texts const& lesson, Texts const& own);

// The files that such a diff names.
std::vector<std::string> filesThatDiffer(Texts const& lesson, Texts const& own);

} // namespace check

#endif
