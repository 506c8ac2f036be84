#ifndef LESSON_CHECK_COPIES_H
#define LESSON_CHECK_COPIES_H

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler.h"
#include "edit.h"
#include "table.h"

namespace check {

namespace fs = std::filesystem;

// What makes a change's test fail before anything is built or run: the
// lesson, the table or the code is not as the test needs it. The message
// names the change.
class CheckError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where a lesson is: its README (or a small lesson's one file), its table,
// the src/ that its changes are made on and start.json, which records src/ as
// the lesson starts; what its copies' folders start with, and its table's
// name for a message.
struct LessonPlace {
    fs::path readme;
    fs::path table;
    fs::path sources;
    fs::path start;
    std::string prefix;
    std::string tableName;
    // The checker's own lesson, whose changes are made on src/ as the lesson
    // starts: its tests are skipped, not failed, while src/ holds a learner's.
    bool startOnly = false;
};

// What the checker knows of the build that runs it.
struct Build {
    Compiler compiler = Compiler::Other;
    std::string compilerId;
    // The build's objects of src/, which a copy links where it leaves a source
    // as it is.
    std::vector<fs::path> objects;
    fs::path folder;
    // Where the copies are made, and the build's copy of src/ as the lesson
    // starts.
    fs::path copies;
    fs::path startCopy;
    bool visualStudio = false;
    std::string executableSuffix;
};

// The lesson's text, its table and its code, read once for all its changes.
struct LessonTexts {
    std::string lesson;
    std::vector<Change> table;
    // src/ as it stands, and as the lesson starts: start.json's SHA-256 of
    // each file's text, by name; and the build's copy of it, where there is one.
    Texts sources;
    std::map<std::string, std::string> start;
    std::optional<Texts> startCopy;
};

// The text with each character that a C identifier cannot hold as _: a
// target's name in the copies' build.
std::string identifier(std::string text);

// A folder's files as texts, by "src/<name>".
Texts readSources(fs::path const& folder);
// start.json's hashes, by file name.
std::map<std::string, std::string> readStart(std::string const& json);
LessonTexts readLessonTexts(LessonPlace const& place, Build const& build);

// The files of src/ that are not as the lesson starts, as "src/<name>":
// changed, added or gone.
std::vector<std::string> notAsItStarts(Texts const& sources,
                                       std::map<std::string, std::string> const& start);
// What a message that finds src/ not as the lesson starts tells the learner.
inline constexpr char undoYourChanges[] =
    "undo your changes there (`git checkout -- src`, or as chapter 1 says), build, then test";

// The items, the separator between each two, as a message names files.
std::string joined(std::vector<std::string> const& items, std::string const& separator);
// A CMake set() of the values, each a bracket argument, as a copy's
// copy.cmake holds them.
std::string bracketed(std::string const& name, std::vector<std::string> const& values);

// The .cpp file and the headers of texts that it includes, directly or not,
// by name.
std::vector<std::string> includedBy(Texts const& texts, std::string const& file);

// One step's copy: its files, what it compiles itself and what it links of
// the build's, its own options, and where it is made.
struct StepPlan {
    int number = 0;
    Step step;
    // Why the step is not checked here; empty where it is.
    std::string skipped;
    Texts texts;
    // The names of the files that the change has edited up to this step.
    std::vector<std::string> edited;
    // The sources that the copy compiles: those that are edited or include,
    // directly or not, a header that is ("src/date.cpp").
    std::vector<std::string> sources;
    // The build's objects of the others, and the name of the source of each;
    // and their copies in the copy's folder, which it links.
    std::vector<fs::path> objects;
    std::vector<std::string> objectSources;
    std::vector<fs::path> linked;
    std::vector<std::string> flags;
    // Whether its test reads what the compiler says of it, which Visual
    // Studio's generator keeps of no source apart: there it is built afresh
    // for its test.
    bool afresh = false;
    fs::path folder;
    std::string target;
    // copy.cmake, which describes the copy to the copies' build.
    std::string description;
};

// A change's copies, as src/, the lesson and the table make them now.
struct ChangePlan {
    int number = 0;
    std::string title; // "change 4 (this)"
    Change change;
    std::vector<std::string> answers;
    // Why no copy can be made: src/ holds what is neither the lesson's start
    // nor this change. Empty where the copies are made.
    std::string problem;
    // Where the problem skips the test rather than failing it.
    bool skip = false;
    // Where src/ holds this change, or its first steps, as the lesson words
    // them: how many steps it holds (0 for the changes that it is made with
    // alone); the test then checks src/ as it stands.
    std::optional<int> held;
    // Where src/ holds this change in words of its own: the step whose words
    // it is nearest, which the test judges by what src/ as it stands does.
    std::optional<int> ownStep;
    // How src/ differs from the lesson's words of that step, and the files
    // that differ, where it is neither the start nor the change as worded.
    std::string diff;
    std::vector<std::string> differ;
    // Where src/ seems to hold the change without those that it is made with,
    // which the lesson says to keep: the words that say so.
    std::string lacking;
    std::vector<StepPlan> steps;
};

// The folder of a step's copy: the change's number and name, after the
// lesson's prefix, then the step's number.
fs::path copyFolder(Build const& build, LessonPlace const& place, int number,
                    std::string const& name, int step);

// The plan of the lesson's change number. Throws CheckError where the lesson,
// the table or the code does not fit it.
ChangePlan planChange(LessonTexts const& texts, LessonPlace const& place, Build const& build,
                      int number);

// The copies of src/ as it stands, where it is not as the lesson starts: one
// built with no options of a step's own, and one with each step's options
// for the build's compiler. Every change whose words src/ does not hold is
// judged on them; none where src/ is as it starts.
std::vector<StepPlan> ownCopies(LessonTexts const& texts, LessonPlace const& place,
                                Build const& build);

// Writes a plan's copies, each file only where its content changed, and
// removes the files of a copy's src/ that it no longer has.
void writeCopies(ChangePlan const& plan);
void writeCopy(StepPlan const& step);

// What the copies' build recorded of its last run, in the folder of the
// copies: an empty problem where it built them; otherwise what went wrong,
// in words, with what it wrote.
struct CopiesState {
    std::string problem;
    std::string log;
};
CopiesState readCopiesState(fs::path const& copies);
// The same, from the record's text and the log's.
CopiesState copiesStateOf(std::optional<std::string> const& record, std::string const& log);

// Whether a is as new as b, or newer, as make and ninja compare them; true
// where either is missing.
bool asNewAs(fs::path const& a, fs::path const& b);

// The fault where the build's object of file is older than file or a header
// that it includes as src/ has them, or missing; empty where it is current.
std::string staleObject(fs::path const& object, std::string const& file, Texts const& sources,
                        fs::path const& sourcesFolder, fs::path const& buildFolder);

// Whether the copy on disk is what the plan makes of it: its files, and no
// others, and its description.
bool isAsMade(StepPlan const& step);

// Whether the copy's program is built: there, not empty, and as new as
// everything it is made of, the copies of the build's objects among it. A
// program older than a source is an earlier build's; an empty one stands where
// an object did not compile.
bool programIsBuilt(StepPlan const& step, fs::path const& program);

// What the compiler and the linker wrote of the copy when the copies' build
// last ran them, or the fault where that build has not run on the copy as it
// is now.
struct CompilerWords {
    std::string log;
    std::string fault;
};
CompilerWords readCompilerWords(StepPlan const& step, bool visualStudio,
                                std::string const& buildAgain);

// What is wrong with the step's build against what the lesson predicts for
// the compiler: that it built or did not, the words that it quotes, a warning
// where it predicts none.
std::vector<std::string> judgeBuild(Step const& step, Compiler compiler, bool built,
                                    std::string const& log);

} // namespace check

#endif
