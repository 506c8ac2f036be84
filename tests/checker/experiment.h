#ifndef LESSON_CHECK_EXPERIMENT_H
#define LESSON_CHECK_EXPERIMENT_H

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "settings.h"

namespace check {

// The lesson's experiments with a class that owns memory, which it gives as
// programs and the commands that build and run them, not as changes of src/:
// each a test that runs them as the lesson does, on programs built as its
// commands build them.
struct ExperimentTest {
    std::string name;     // the test's name after readme.
    std::string check;    // owner-copy, owner-assignment, self-assignment, answer,
                          // stack, ends or undo
    std::string answer;   // for answer: the summary of the fold that holds it
    std::string tool;     // for answer: sanitizers or valgrind
    std::string optimise; // for answer: options after -g, such as -O2
};
std::vector<ExperimentTest> const& experimentTests();
std::optional<ExperimentTest> experimentNamed(std::string const& name);

// A run of an experiment, as the lesson gives it: the program's text and name,
// the options of the compiler's command (but -o and the file that it
// compiles), and the command that runs it, after the lesson's && or |.
struct Experiment {
    std::string source;
    std::string name;
    std::vector<std::string> flags;
    std::string run;
};

// The lesson's text does not hold what an experiment needs; the message says
// what.
class ExperimentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The tools that an experiment's runs use, one after the other: address,
// sanitizers or valgrind; for ends, the targets windows-msvc and linux-gnu.
std::vector<std::string> toolsOf(ExperimentTest const& test);

// The run of the experiment with the tool, read from the lesson, for the
// compiler (CMake's id): the lesson gives its commands for g++, and for
// clang++ under valgrind asks for DWARF 4, which valgrind 3.19 reads.
Experiment experimentOf(std::string_view lesson, ExperimentTest const& test,
                        std::string const& tool, std::string const& compilerId);

// The lesson's first C++ code block after the text, without the indentation
// that a list item gives it; and its compiler command split, as above.
std::string programAfter(std::string_view lesson, std::string const& text);
void splitCommand(std::string const& command, Experiment& experiment);

// Why the experiment is not run on this build, or nothing where it is.
std::optional<std::string> whyNotRun(ExperimentTest const& test, std::string const& host,
                                     bool crossCompiling, std::string const& compilerId,
                                     bool hasValgrind);

// What is wrong with a run of the experiment with the tool against what the
// lesson says of it: a sentence each, none where it holds.
std::vector<std::string> judgeExperiment(ExperimentTest const& test, std::string const& tool,
                                         Finished const& run);
// The lines of a text, without their line ends.
std::vector<std::string> linesOf(std::string const& code);

// For ends: what is wrong with the code that clang++ wrote for Windows and
// for Linux against which function, the lesson says, ends setInfo's parameter.
std::vector<std::string> judgeEnds(std::string const& forWindows, std::string const& forLinux);

// The options that the test claims its run is built with, whatever the
// lesson's command says: the test's own optimisation, and for clang++ under
// valgrind DWARF 4.
std::vector<std::string> claimedFlags(ExperimentTest const& test, std::string const& tool,
                                      std::string const& compilerId);

// Where an experiment's run is built: its program, its source, and what the
// copies' build built it with (built-with, an option a line).
struct BuiltRun {
    std::filesystem::path folder;
    std::filesystem::path built;
};
// The fault where the run's program is not built from the lesson's text as
// it stands, with the options of its command and those that the test claims
// to give; empty where it is.
std::string builtFault(Experiment const& experiment, BuiltRun const& where,
                       std::vector<std::string> const& claimed);

// The copy that the copies' build builds an experiment's run from, in folder:
// its source and its copy.cmake.
void writeExperimentCopy(Experiment const& experiment, std::string const& target, bool ir,
                         std::filesystem::path const& folder);

// Makes the copies of every experiment that runs on this build; gives their
// folders.
std::vector<std::filesystem::path> prepareExperiments(Settings const& settings, std::ostream& log);

// The test readme.<name>: builds nothing, but runs the experiment's programs
// as the lesson does, once they are seen to be built as it builds them, and
// judges what they wrote. Gives 0 where the lesson holds, 1 where it does
// not, and 77 where the test does not run here, saying why.
int checkExperiment(Settings const& settings, std::string const& name, std::ostream& out);

// The undo without Git, as the lesson gives it: its commands that save src/
// (a copy that keeps the files' times), copy it back, and rebuild.
struct UndoCommands {
    std::string save;
    std::string restore;
    std::string rebuild;
};
UndoCommands undoCommands(std::string_view lesson);

// Where the undo is tried: the project, whose CMakeLists.txt and src/ are
// copied, and the undo's own folder, which holds two copies of it, stale/ and
// rebuilt/, and copy-back/ for the test's own try; the cmake and the C++
// compiler of the build, the stand-in pause, the checker that makes the
// copies, whose own build makes them anew, and the digests of src/'s files as
// the lesson starts.
struct UndoPlace {
    std::filesystem::path project;
    std::filesystem::path work;
    std::filesystem::path cmake;
    std::string cxx;
    std::filesystem::path standIn;
    std::filesystem::path checker;
    std::filesystem::path start;
};

// Where the settings put the undo's copies of the project.
UndoPlace undoPlaceOf(Settings const& settings);

// Why the undo is not tried, where the project's src/ is not as the lesson
// starts: it is tried on what the lesson starts from, and made again on that
// alone, so that an undo after a change builds no copy anew.
std::optional<std::string> whyUndoNotTried(UndoPlace const& place);

// Makes the undo's two copies of the project, for the build: in each, src/ is
// saved as the lesson saves it, change 1 made and built; in rebuilt/, src/ is
// then copied back and rebuilt with the lesson's rebuild. A copy made of what
// it is made of already is left alone, so that a rerun builds nothing. Gives
// what went wrong, where anything did.
std::vector<std::string> prepareUndo(std::string_view lesson, UndoPlace const& place,
                                     std::ostream& log);

// The undo's test: in copy-back/, the copy back puts each file back; in
// stale/, after the copy back a plain build finds nothing to do, and runs
// change 1's program; rebuilt/'s program, which the lesson's rebuild built
// after the copy back, writes the five lines. Gives what does not hold.
std::vector<std::string> checkUndo(std::string_view lesson, UndoPlace const& place,
                                   std::ostream& out);

} // namespace check

#endif
