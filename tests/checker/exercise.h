#ifndef LESSON_CHECK_EXERCISE_H
#define LESSON_CHECK_EXERCISE_H

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "command.h"
#include "settings.h"

namespace check {

// Chapter 5's exercise: the learner's Owner in exercise/owner.h, built into
// the suite's programs (tests/exercise/programs), which run the chapter's
// copy, assignments and chained assignment, plainly, with the sanitizers and
// under valgrind, where each is to be had.

// What the test prints, and skips, where the file is as the project ships it.
std::string asItComesWords(std::string const& shown);

// Whether the text (LF line ends) is the file as it comes, whose SHA-256 the
// project records in tests/exercise/owner-as-it-comes.sha256.
bool isAsItComes(std::string const& text, std::string const& shippedDigest);

// A run of one of the programs: runs (the chapter's task) or chain (d = c =
// a;), built plainly, with the sanitizers, or run under valgrind.
enum class Tool { Plain, Sanitizers, Valgrind };
struct ExerciseRun {
    std::string program;
    Tool tool = Tool::Plain;
    Finished finished;
};

// What a run must write on stdout, where the Owner is right.
std::string expectedOutput(std::string const& program);

// The mistakes that the chapter teaches, each with its own sentence, and in
// the order in which the verdict names them: a mistake that makes others
// show (an assignment that does not return *this, a shared block) first.
enum class Mistake {
    DoesNotCompile,
    ReturnsACopy,
    NoReturn,
    CopySharesBlock,
    AssignmentSharesBlock,
    FreedTwice,
    FreesFirst,
    CopyWithoutValues,
    AssignmentWithoutValues,
    Leak,
    OtherwiseWrong,
};
std::string sentenceOf(Mistake mistake);

// The mistake of an Owner that does not compile with the suite's programs,
// from the compiler's words: an operator= that returns a copy, whose address
// the chain cannot take, or any other.
Mistake compileMistakeOf(std::string const& words);

// The mistakes that the compiler's words and the runs show, in that order;
// none where every run is as it is with a right Owner. Where the programs did
// not compile, the one mistake that the words show.
std::vector<Mistake> judgeExercise(bool compiled, std::string const& compilerWords,
                                   std::vector<ExerciseRun> const& runs);

// Where the test is: the header, as it is named in messages, the digest file,
// and the folder where build.cmake built the programs.
struct ExercisePlace {
    std::filesystem::path owner;
    std::string shown;
    std::filesystem::path shipped;
    std::filesystem::path folder;
    // Whether valgrind is left out where it runs: for the checker's own
    // fixtures, whose mistakes the other tools show, for it runs a program
    // some twenty times slower.
    bool withoutValgrind = false;
};

// The test: 77 where the file is as it comes, saying so; otherwise runs the
// programs that build.cmake built, and gives 0 where the Owner is right, 1
// where it is not, each mistake in its sentence and the verdict last, and 2
// where it could not grade it.
int checkExercise(Settings const& settings, ExercisePlace const& place, std::ostream& out);

} // namespace check

#endif
