#ifndef LESSON_CHECK_CHANGE_H
#define LESSON_CHECK_CHANGE_H

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "copies.h"
#include "demo.h"
#include "settings.h"

namespace check {

// What a lesson test needs beside the plan: how the build's programs meet
// pause, and how they end their lines.
struct ChangeCheck {
    LessonPlace place;
    Build build;
    Pause pause = Pause::StandIn;
    std::filesystem::path standIn;
    LineEnd newline = LineEnd::LF;
    // The build's src/, and its copy of src/ as it last compiled it, where
    // the build keeps one: with them a test names a build left stale.
    std::filesystem::path src;
    std::filesystem::path srcBuilt;
    // Says the reader what the copies' build did and what each program wrote,
    // on a pass too.
    bool verbose = false;
};

// The lessons that the settings name ("lesson", "fixture"), and where each is.
std::vector<std::string> lessonsOf(Settings const& settings);
LessonPlace placeOf(Settings const& settings, std::string const& lesson);
Build buildOf(Settings const& settings);
ChangeCheck changeCheckOf(Settings const& settings, std::string const& lesson);

// The lesson test of change number: makes nothing, but checks that the copies
// that the build made and built are what src/, the lesson and the table make
// of it now, then judges what the compiler said and what each program wrote
// against the lesson's answer. Writes its report, its verdict last, and gives
// 0 where the lesson holds, 1 where it does not, 77 where the test is skipped.
int checkChange(ChangeCheck const& check, int number, std::ostream& out);

// What a lesson test says first where src/ holds held of the change's steps
// (0: only the changes that it is made with), so that a learner knows that
// the test checks their own src/.
std::string heldWords(int held, std::size_t steps);

// What a lesson test says first where src/ holds the change in words of its
// own, nearest to the lesson's words of step of steps.
std::string ownWords(int step, std::size_t steps);

// The verdict of a change whose steps held, in words: what src/ holds, and
// so which copy was checked, then what held of each step.
std::string passedVerdict(ChangePlan const& plan, std::vector<std::string> const& held,
                          Build const& build);

// The folder that holds the copies of the change's steps that ran, which a
// pass names: a step skipped has no copy. Empty where none ran.
fs::path folderOfSteps(ChangePlan const& plan);

// The fault of a change's test of src/ in words of its own, from the first
// fault of its steps (empty where none failed): with how src/ differs from
// the lesson's words, and the changes to keep that it seems to lack, which
// fail it even where its steps pass, for without them its program may write
// what the change's does. Empty where the test passes.
std::string ownFault(ChangePlan const& plan, std::string const& firstFault);

// The fault where the lesson numbers more changes than the table has entries:
// those after them would be checked by nothing. Empty where there is none.
std::string countFault(int numbered, std::size_t entries, std::string const& tableName);

// Makes the copies of every change of the settings' lessons, for the copies'
// build; a change whose copies cannot be made is left for its test to name.
// Keeps the build's copy of src/ as the lesson starts while src/ is so, and
// removes the copies of changes that are gone. Writes what it did to log.
void prepareCopies(Settings const& settings, std::ostream& log);

// Makes the copies of src/ as it stands that the lesson tests judge where it
// is not as the lesson starts, as they run, for the build stops before its
// copies where src/ does not compile; and removes those that are not needed.
void prepareOwnCopies(Settings const& settings, std::ostream& log);

} // namespace check

#endif
